// The real spooler: a private cupsd of the test's own, with raw queues whose
// device is a small capture backend, driven through CupsPrinterPort.

#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/expected_paper.h"
#include "support/print_fixture.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls `done` until it holds or the generous limit passes.
template <typename F>
bool Eventually(F done) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < limit) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A cupsd with its own configuration, spool, logs and socket, stopped and
// removed with the object.
class PrivateCups {
 public:
  PrivateCups() {
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const char* d :
         {"conf", "spool", "tmp", "log", "cache", "state", "bin/backend", "out", "home"}) {
      fs::create_directories(root_ / d);
    }
    // The scheduler's helper programs come from the system; the backends
    // directory holds only the capture backend.
    for (const char* d : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"}) {
      if (fs::exists(fs::path("/usr/lib/cups") / d))
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
    }
    // Run without arguments it lists its device; otherwise it stores the job
    // (a file in argv[6] or standard input) at the path of its device URI.
    const fs::path backend = root_ / "bin/backend/capture";
    WriteFile(backend,
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; fi\n"
              "out=\"${DEVICE_URI#capture:}\"\n"
              "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
              "mv \"$out.part\" \"$out\"\n");
    // Mode 0700 and owned by root: cupsd runs it as root, so it may write here.
    chmod(backend.c_str(), 0700);
    socket_ = (root_ / "cups.sock").string();
    const std::string r = root_.string();
    WriteFile(root_ / "conf/cupsd.conf",
              "LogLevel warn\n"
              "Listen " +
                  socket_ +
                  "\n"
                  "Browsing No\n"
                  "WebInterface No\n"
                  "DefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                  "  </Limit>\n</Policy>\n");
    WriteFile(root_ / "conf/cups-files.conf", "ServerRoot " + r +
                                                  "/conf\n"
                                                  "ServerBin " +
                                                  r +
                                                  "/bin\n"
                                                  "RequestRoot " +
                                                  r +
                                                  "/spool\n"
                                                  "TempDir " +
                                                  r +
                                                  "/tmp\n"
                                                  "CacheDir " +
                                                  r +
                                                  "/cache\n"
                                                  "StateDir " +
                                                  r +
                                                  "/state\n"
                                                  "AccessLog " +
                                                  r +
                                                  "/log/access_log\n"
                                                  "ErrorLog " +
                                                  r +
                                                  "/log/error_log\n"
                                                  "PageLog " +
                                                  r +
                                                  "/log/page_log\n"
                                                  "SystemGroup root\n");

    // Every CUPS call of this process and of the tools goes to this server;
    // no user or system default of the machine gets in the way.
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    setenv("CUPS_SERVERROOT", (root_ / "conf").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");

    pid_ = fork();
    if (pid_ == 0) {
      std::string log = r + "/log/cupsd.out";
      freopen(log.c_str(), "w", stdout);
      freopen(log.c_str(), "a", stderr);
      execlp("cupsd", "cupsd", "-f", "-c", (r + "/conf/cupsd.conf").c_str(), "-s",
             (r + "/conf/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("fork failed");
  }

  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  // True once the scheduler answers; false if it died or never came up.
  bool WaitUntilRunning() {
    return Eventually([&] {
             int status = 0;
             if (waitpid(pid_, &status, WNOHANG) == pid_) {
               pid_ = -1;
               return true;  // ended: reported below
             }
             return Run("LC_ALL=C lpstat -r 2>/dev/null | grep -q '^scheduler is running'");
           }) &&
           pid_ > 0;
  }

  // Runs a command of the CUPS tools against this server.
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

  std::string Log() const {
    return ReadFile(root_ / "log/cupsd.out") + ReadFile(root_ / "log/error_log");
  }
  fs::path Out(const std::string& name) const { return root_ / "out" / name; }
  // Adds a raw queue (no model: bytes go to the device unchanged).
  bool AddQueue(const std::string& name) const {
    return Run("lpadmin -p " + name + " -E -v capture:" + Out(name).string());
  }

 private:
  TempDir dir_{"cups", "/tmp"};  // short: the socket path has a length limit
  fs::path root_ = dir_.path();
  std::string socket_;
  pid_t pid_ = -1;
};

// Jobs of `queue` not yet completed.
int ActiveJobs(const std::string& queue) {
  FILE* p = popen(("lpstat -o " + queue + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) return -1;
  int lines = 0;
  for (int c; (c = fgetc(p)) != EOF;) lines += c == '\n' ? 1 : 0;
  pclose(p);
  return lines;
}

TEST(CupsPrinter, PrintsRawBytesToTheDefaultQueueAndSeesItsFaults) {
  ASSERT_EQ(geteuid(), 0u) << "the capture backend must be owned by root: run as root";
  PrivateCups cups;
  ASSERT_TRUE(cups.WaitUntilRunning()) << "cupsd did not start:\n" << cups.Log();
  ASSERT_TRUE(cups.AddQueue("q")) << cups.Log();
  ASSERT_TRUE(cups.AddQueue("other")) << cups.Log();

  CupsPrinterPort port;
  // No default destination at all: a fault.
  EXPECT_FALSE(port.Ready());

  // The server's default is "other"; the user's LPDEST picks "q".
  ASSERT_TRUE(PrivateCups::Run("lpadmin -d other"));
  setenv("LPDEST", "q", 1);
  EXPECT_TRUE(port.Ready());

  // A whole listing of 4 cards, two pages, through the print code.
  {
    PrintTest t(4);
    t.port = &port;
    t.term.Press(key::kEnter).Press(key::kEnter);
    EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
    EXPECT_EQ(t.Row(2, 26), "Printing in progress--   ");
    const std::string expected =
        JobPaper("All items, sorted by Team:  --      4 items listed", Reverse(4));
    ASSERT_TRUE(Eventually([&] { return fs::exists(cups.Out("q")); })) << cups.Log();
    EXPECT_EQ(ReadFile(cups.Out("q")), expected);
    EXPECT_FALSE(fs::exists(cups.Out("other")));
    EXPECT_TRUE(Eventually([] { return ActiveJobs("q") == 0; }));
    fs::remove(cups.Out("q"));
  }

  // A stopped queue and one that rejects jobs are faults; the job leaves
  // nothing behind.
  for (const char* stop : {"cupsdisable q", "cupsreject q"}) {
    SCOPED_TRACE(stop);
    ASSERT_TRUE(PrivateCups::Run(stop));
    EXPECT_FALSE(port.Ready());
    PrintTest t(2);
    t.port = &port;
    t.term.Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
    EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
    EXPECT_EQ(t.Row(15, 52), "There's a problem with the printer--  ");
    EXPECT_EQ(ActiveJobs("q"), 0);
    ASSERT_TRUE(PrivateCups::Run("cupsenable q && cupsaccept q"));
    EXPECT_TRUE(port.Ready());
  }

  // Stopped between pages: the page already sent is kept and prints once
  // the queue runs again.
  {
    ASSERT_TRUE(port.Ready());
    ASSERT_TRUE(port.Write("page 1\r\n\f"));
    ASSERT_TRUE(PrivateCups::Run("cupsdisable q"));
    EXPECT_FALSE(port.Ready());
    port.AbortJob();
    // Held in the stopped queue, whole, under the program's name.
    {
      cups_job_t* jobs = nullptr;
      int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "q", 0, CUPS_WHICHJOBS_ACTIVE);
      ASSERT_EQ(n, 1);
      EXPECT_STREQ(jobs[0].title, "Stackard");
      EXPECT_STREQ(jobs[0].format, "application/vnd.cups-raw");
      EXPECT_EQ(jobs[0].state, IPP_JSTATE_PENDING);
      cupsFreeJobs(n, jobs);
    }
    ASSERT_TRUE(PrivateCups::Run("cupsenable q"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(cups.Out("q")); })) << cups.Log();
    EXPECT_EQ(ReadFile(cups.Out("q")), "page 1\r\n\f");
    EXPECT_TRUE(Eventually([] { return ActiveJobs("q") == 0; }));
  }

  // The user's choice of default, in the ways CUPS itself reads it.
  fs::remove(cups.Out("q"));
  auto job_lands_in = [&](const std::string& queue) {
    if (!port.Ready() || !port.Write("x\f") || !port.EndJob()) return false;
    bool landed = Eventually([&] { return fs::exists(cups.Out(queue)); });
    fs::remove(cups.Out("q"));
    fs::remove(cups.Out("other"));
    return landed;
  };
  unsetenv("LPDEST");
  EXPECT_TRUE(job_lands_in("other"));  // the server's default
  setenv("PRINTER", "q", 1);
  EXPECT_TRUE(job_lands_in("q"));
  unsetenv("PRINTER");
  ASSERT_TRUE(PrivateCups::Run("lpoptions -d q >/dev/null"));
  EXPECT_TRUE(job_lands_in("q"));

  // No default destination left: a fault again.
  ASSERT_TRUE(PrivateCups::Run("lpadmin -x q && lpadmin -x other"));
  EXPECT_FALSE(port.Ready());
  EXPECT_FALSE(port.Write("x"));
}

}  // namespace
}  // namespace stackard::testing
