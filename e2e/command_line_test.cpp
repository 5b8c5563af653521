// Asking the program about itself: --help, --version and wrong arguments are
// answered on stdout or stderr before the terminal or any file is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The defaults are what an early return hands back when the pty or a pipe cannot be made: status
// -1 and modes_kept false, which fail the tests' expectations.
struct Outcome {
  int status = -1;  // exit status; -1 when it did not end by itself
  std::string out, err;
  std::string terminal;  // what reached the terminal
  bool modes_kept = false;
};

// Needs a non-blocking descriptor: reading stops at end of file or at any error, including the one
// that means nothing is waiting right now. On a blocking one it would hang while a writer stays
// open.
void Drain(int fd, std::string& into) {
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) into.append(buf, static_cast<size_t>(n));
}

// Runs the program in `dir` with `args`, its controlling terminal a pty,
// stdout and stderr pipes of their own.
Outcome RunProgram(const fs::path& dir, const std::vector<std::string>& args) {
  Outcome o;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return o;
  termios before{};
  tcgetattr(slave, &before);
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return o;
  pid_t pid = fork();
  if (pid == 0) {
    // The order matters: only a session leader without a controlling terminal can take one, so
    // setsid comes before TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(master);
    // 126 and 127 mark a failed chdir or exec, apart from the 0 and 2 the tests expect. _exit
    // skips the parent's exit handlers and buffered output, copied by fork.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(STACKARD_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(STACKARD_BINARY, argv.data());
    _exit(127);
  }
  // The parent gives up the write ends so the pipes can reach end of file, but keeps the slave
  // open to read its modes after the child has gone.
  close(out[1]);
  close(err[1]);
  for (int fd : {master, out[0], err[0]}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int st = 0;
  bool ended = false;
  // Emptying all three on each pass keeps the child from blocking on a full pipe. Bytes written
  // between the last drain and the exit are picked up by the drains after the loop.
  while (!ended && std::chrono::steady_clock::now() < give_up) {
    pollfd p[3] = {{master, POLLIN, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    poll(p, 3, 20);
    Drain(master, o.terminal);
    Drain(out[0], o.out);
    Drain(err[0], o.err);
    ended = waitpid(pid, &st, WNOHANG) == pid;
  }
  // Past the 20 seconds the child is killed and reaped; ended stays false, so status remains -1.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
  }
  Drain(master, o.terminal);
  Drain(out[0], o.out);
  Drain(err[0], o.err);
  termios after{};
  tcgetattr(slave, &after);
  o.modes_kept = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                 before.c_lflag == after.c_lflag && before.c_cflag == after.c_cflag &&
                 std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  if (ended && WIFEXITED(st)) o.status = WEXITSTATUS(st);
  for (int fd : {master, slave, out[0], err[0]}) close(fd);
  return o;
}

// A card file and a help text the program must leave as they are.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_ / "Stackard.Dat", std::ios::binary) << std::string(300, 'x');
    // Dated a day back, so that even a rewrite with identical bytes shows as a newer time. The
    // stamp is read back because the file system may round it.
    fs::last_write_time(dir_ / "Stackard.Dat",
                        fs::file_time_type::clock::now() - std::chrono::hours(24));
    stamp_ = fs::last_write_time(dir_ / "Stackard.Dat");
  }

  void ExpectNothingTouched(const Outcome& o) {
    EXPECT_EQ(o.terminal, "");
    EXPECT_TRUE(o.modes_kept);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Stackard.Dat"});
    EXPECT_EQ(fs::last_write_time(dir_ / "Stackard.Dat"), stamp_);
    EXPECT_EQ(fs::file_size(dir_ / "Stackard.Dat"), 300u);
  }

  stackard::testing::TempDir temp_{"args"};
  // Initialised from temp_, so it must stay declared after it.
  fs::path dir_ = temp_.path();
  fs::file_time_type stamp_;
};

constexpr const char* kUsageLine = "Usage: stackard [--help | --version]\n";

TEST_F(CommandLine, HelpAndVersionPrintAndSucceed) {
  Outcome help = RunProgram(dir_, {"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind from position 0 can match only at the start, so this asks for a prefix.
  EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find("Stackard.Dat"), std::string::npos);
  EXPECT_EQ(help.err, "");
  ExpectNothingTouched(help);

  Outcome version = RunProgram(dir_, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "Stackard v" STACKARD_VERSION "\n");
  EXPECT_EQ(version.err, "");
  ExpectNothingTouched(version);
}

TEST_F(CommandLine, AnyOtherArgumentIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"-h"}, {"--verbose"}, {"Stackard.Dat"}, {""}, {"--help", "--version"}, {"--version", "x"},
      {"--"}, {"--HELP"},    {"\x1b[2J"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Outcome o = RunProgram(dir_, args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // Guards the subtraction below: the usage line has 37 characters, and a shorter stderr would
    // wrap the unsigned start and make substr throw. With 60 bytes the comparison starts at 23, so
    // a reason may come first.
    ASSERT_GE(o.err.size(), std::strlen(kUsageLine));
    EXPECT_EQ(o.err.substr(o.err.size() - std::strlen(kUsageLine)), kUsageLine);
    // A control sequence in an argument is not passed on to the terminal.
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    ExpectNothingTouched(o);
  }
}

}  // namespace
