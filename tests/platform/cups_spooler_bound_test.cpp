// A spooler that takes the connection and never answers: every request is
// given up after the bound, F1 is served while the program waits, and the
// printer-problem message follows.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cups_printer.h"
#include "support/print_fixture.h"
#include "support/private_cups.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBound{1000};

// A socket that is listened on and never accepted from: connecting works
// (the kernel queues the connection), no request is ever answered. The
// process's CUPS settings point at it while the object lives.
class FrozenSpooler {
 public:
  FrozenSpooler() {
    const std::string path = (dir_ / "cups.sock").string();
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ok_ = fd_ >= 0 && path.size() < sizeof addr.sun_path &&
          bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd_, 16) == 0;
    Set("CUPS_SERVER", path);
    Set("CUPS_SERVERROOT", dir_.path().string());  // no client.conf of the machine
    Set("HOME", dir_.path().string());             // no lpoptions of the user
    Set("LPDEST", std::nullopt);
    Set("PRINTER", std::nullopt);
  }
  ~FrozenSpooler() {
    if (fd_ >= 0) close(fd_);
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  bool Ok() const { return ok_; }

 private:
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* was = getenv(name.c_str());
    saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }

  TempDir dir_;
  int fd_ = -1;
  bool ok_ = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SpoolerBound, AProbeOfASpoolerThatNeverAnswersIsGivenUpAfterTheBound) {
  FrozenSpooler spooler;
  ASSERT_TRUE(spooler.Ok());
  CupsPrinterPort::Options options;
  options.bound = kBound;
  CupsPrinterPort port(options);
  int waits = 0;
  port.SetWaitHook([&] { ++waits; });
  EXPECT_FALSE(port.Ready());
  // The caller was called back all along, not once at the end.
  EXPECT_GT(waits, 1);
  // No job was started, and none can be while the spooler stays silent.
  EXPECT_FALSE(port.Write("x"));
  EXPECT_TRUE(port.EndJob());
}

TEST(SpoolerBound, HelpIsServedWhileTheJobWaitsAndThenThePrinterProblemShows) {
  FrozenSpooler spooler;
  ASSERT_TRUE(spooler.Ok());
  CupsPrinterPort::Options options;
  options.bound = kBound;
  CupsPrinterPort port(options);
  PrintTest t(2);
  t.port = &port;
  // What the message line showed each time help was served.
  std::vector<std::string> help_over;
  t.ui.keyboard.BindHelp([&] { help_over.push_back(t.Row(2, 44)); });
  // F1 is struck once "Ready your printer" has been answered, while the
  // spooler keeps silent; any key ends the problem message.
  t.term.Press(key::kEnter).Press(key::kEnter).Ahead(key::kF1).Press(key::kSpace);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  // Served while the probe waited on the spooler, before it was given up on
  // and the problem shown.
  EXPECT_EQ(help_over, (std::vector<std::string>{"Ready your printer and press  ENTER        "}));
  EXPECT_EQ(t.Row(15, 68), "There's a problem with the printer--  Press any key...");
  EXPECT_TRUE(t.term.Empty());
}

// The spooler stops answering in the middle of a job: the next probe is
// given up after the bound, the job is ended without waiting on the silent
// spooler, and once the spooler answers again the job is gone and the next
// one prints.
TEST(SpoolerBound, ASpoolerThatFallsSilentMidJobIsGivenUpAndLaterPrintsAgain) {
  if (std::string why = PrivateCups::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  PrivateCups cups;
  if (!cups.WaitUntilRunning()) GTEST_SKIP() << "cupsd cannot run here:\n" << cups.Log();
  ASSERT_TRUE(cups.AddQueue("q")) << cups.Log();
  setenv("LPDEST", "q", 1);
  CupsPrinterPort::Options options;
  options.bound = kBound;
  CupsPrinterPort port(options);

  int waits = 0;
  port.SetWaitHook([&] { ++waits; });
  ASSERT_TRUE(port.Ready());
  ASSERT_TRUE(port.Write("page 1\r\n\f"));
  cups.Freeze();
  EXPECT_FALSE(port.Ready());
  EXPECT_GT(waits, 1);
  // One bound, not one per request: ending the job waits no more.
  waits = 0;
  port.AbortJob();
  EXPECT_EQ(waits, 0);
  cups.Thaw();

  EXPECT_TRUE(Eventually([] { return ActiveJobs("q") == 0; }));
  EXPECT_FALSE(cups_fs::exists(cups.Out("q")));  // the broken job printed nothing
  EXPECT_TRUE(Eventually([&] { return port.Ready(); }));
  ASSERT_TRUE(port.Write("page 2\r\n\f"));
  ASSERT_TRUE(port.EndJob());
  ASSERT_TRUE(Eventually([&] { return cups_fs::exists(cups.Out("q")); })) << cups.Log();
  EXPECT_EQ(ReadFile(cups.Out("q")), "page 2\r\n\f");
}

}  // namespace
}  // namespace stackard::testing
