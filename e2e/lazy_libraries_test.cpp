// The real program loads the sound and print libraries at their first use:
// the title page is up without either, a key click brings in the sound
// library and a print job the print library.

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "session.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

using e2e::Session;
namespace fs = std::filesystem;

// The program started by this process (the session's child).
pid_t ProgramPid() {
  const fs::path binary = fs::canonical(STACKARD_BINARY);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long ppid = 0;
    if (!(stat >> pid >> comm >> state >> ppid) || ppid != getpid()) continue;
    std::error_code ec;
    if (fs::read_symlink(entry.path() / "exe", ec) == binary)
      return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

bool Mapped(pid_t pid, const std::string& library) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  const std::string maps{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return maps.find("/" + library) != std::string::npos;
}

TEST(LazyLibraries, LoadedAtTheirFirstUseNotAtStartUp) {
  // No spooler to reach, no sound card to open: the libraries load all the same.
  Session s(80, 25, {{"CUPS_SERVER", "/nonexistent/cups.sock"}}, {},
            {{"Stackard.Dat", FileOf({MakeCard({.player = "Pena"})})}});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  const pid_t pid = ProgramPid();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(Mapped(pid, "libcups.so"));
  EXPECT_FALSE(Mapped(pid, "libasound.so"));

  // The title page's key is silent; the main menu's Enter clicks.
  s.Type("x");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Certain items"); }));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Sort by:"); }));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Pena"); })) << [&] {
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += s.Text(r, 1, 80) + "\n";
    return screen;
  }();
  EXPECT_TRUE(s.WaitUntil([&] { return Mapped(pid, "libasound.so"); }));
  EXPECT_FALSE(Mapped(pid, "libcups.so"));

  s.Type(e2e::kF2);
  ASSERT_TRUE(s.WaitForText(25, 2, "Print "));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitForText(25, 2, "Ready your printer and press "));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitForText(25, 15, "There's a problem with the printer--  "));
  EXPECT_TRUE(Mapped(pid, "libcups.so"));
}

}  // namespace
}  // namespace stackard::testing
