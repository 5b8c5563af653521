// The ALSA speaker on devices of the tests' own making. ALSA reads its
// configuration once per process, so each run with a configuration of its
// own happens in a child process: the helper program
// tests/platform/alsa_speaker_child.cpp.

#include "platform/alsa_speaker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

// Runs the helper program in `mode` with the ALSA configuration `asoundrc`;
// returns its exit status. Its notes ("result") and its stderr ("stderr")
// land in `dir`.
int RunChild(const std::string& mode, const TempDir& dir, const std::string& asoundrc) {
  const std::string conf = (dir / "asoundrc").string();
  dir.Write("asoundrc", asoundrc);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    if (v.starts_with("ALSA_CONFIG_PATH=")) continue;
    env.push_back(v);
  }
  env.push_back("ALSA_CONFIG_PATH=" + conf);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string exe = STACKARD_ALSA_CHILD;
  std::string mode_arg = mode;
  std::string dir_arg = dir.path().string();
  std::vector<char*> argv{exe.data(), mode_arg.data(), dir_arg.data(), nullptr};
  const std::string err = (dir / "stderr").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;

  // A child that hangs is a failure, not a hung test run.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// A 16-bit mono capture split into tones (runs of sound) and the silent
// gaps between them.
struct Stretch {
  long start = 0;
  long frames = 0;
  bool sound = false;
  double hz = 0;  // measured from the zero crossings
};

std::vector<Stretch> Split(const std::string& raw) {
  std::vector<std::int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  std::vector<Stretch> runs;
  for (long i = 0; i < static_cast<long>(s.size());) {
    Stretch r{i, 0, s[static_cast<std::size_t>(i)] != 0, 0};
    long first_cross = -1, last_cross = -1, crossings = 0;
    long j = i;
    while (j < static_cast<long>(s.size()) && (s[static_cast<std::size_t>(j)] != 0) == r.sound) {
      if (j > i && r.sound &&
          (s[static_cast<std::size_t>(j)] > 0) != (s[static_cast<std::size_t>(j - 1)] > 0)) {
        if (first_cross < 0) first_cross = j;
        last_cross = j;
        ++crossings;
      }
      ++j;
    }
    r.frames = j - i;
    if (crossings > 1)
      r.hz = static_cast<double>(crossings - 1) * static_cast<double>(AlsaSpeaker::kRate) /
             (2.0 * static_cast<double>(last_cross - first_cross));
    runs.push_back(r);
    i = j;
  }
  return runs;
}

// Frames of `ticks` clock ticks at the capture's rate.
double TickFrames(double ticks) {
  return ticks / kTicksPerSecond * AlsaSpeaker::kRate;
}

TEST(AlsaSpeaker, PlaysTonesThroughTheDefaultDeviceBackToBack) {
  TempDir dir;
  const std::string out = (dir / "out.raw").string();
  ASSERT_EQ(RunChild("play", dir,
                     "pcm.!default {\n"
                     "  type file\n"
                     "  slave.pcm { type null }\n"
                     "  file \"" +
                         out +
                         "\"\n"
                         "  format \"raw\"\n"
                         "}\n"),
            0);
  EXPECT_EQ(dir.Read("result"), "opened\nbells 0\n");
  EXPECT_EQ(dir.Read("stderr"), "");

  std::vector<Stretch> runs = Split(dir.Read("out.raw"));
  // Leading and trailing silence aside, the capture is: 150 Hz, pause,
  // 110 Hz, whatever pause lay between the sequences, 800 Hz, pause, 800 Hz,
  // a pause, two key clicks back to back.
  if (!runs.empty() && !runs.front().sound) runs.erase(runs.begin());
  if (!runs.empty() && !runs.back().sound) runs.pop_back();
  ASSERT_EQ(runs.size(), 9u);
  EXPECT_TRUE(runs[8].sound);
  EXPECT_EQ(runs[8].frames, 2 * AlsaSpeaker::Frames({4000, 1}, AlsaSpeaker::kRate));
  EXPECT_NEAR(runs[8].hz, 4000, 400);  // the second click starts afresh
  runs.resize(7);
  struct Expect {
    bool sound;
    double hz;
    double ticks;  // 0: any length
  };
  const Expect expect[] = {{true, 150, 1},   {false, 0, 2},   {true, 110, 4},  {false, 0, 0},
                           {true, 800, 4.5}, {false, 0, 3.5}, {true, 800, 4.5}};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].sound, expect[i].sound);
    if (expect[i].ticks > 0) {
      EXPECT_NEAR(static_cast<double>(runs[i].frames), TickFrames(expect[i].ticks), 1.0);
    }
    if (expect[i].sound) {
      EXPECT_NEAR(runs[i].hz, expect[i].hz, expect[i].hz * 0.01);
    }
  }
}

struct Missing {
  const char* name;
  std::string asoundrc;
};

TEST(AlsaSpeaker, GoesOnSilentlyAndRingsTheBellWithoutADevice) {
  const Missing cases[] = {
      {"no default device", "pcm.other { type null }\n"},
      {"no such card", "pcm.!default { type hw card 31 }\n"},
      {"unknown kind of device", "pcm.!default { type no_such_plugin }\n"},
      {"plug into nothing", "pcm.!default { type plug slave.pcm \"nowhere\" }\n"},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(RunChild("no-device", dir, c.asoundrc), 0);
    EXPECT_EQ(dir.Read("result"), "missing\nbells 2\n");
    EXPECT_EQ(dir.Read("stderr"), "");  // nothing over the screen
  }
}

}  // namespace
}  // namespace stackard::testing
