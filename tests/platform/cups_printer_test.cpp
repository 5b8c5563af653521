// The real spooler: a private cupsd of the test's own, with raw queues whose
// device is a small capture backend, driven through CupsPrinterPort.

#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/expected_paper.h"
#include "support/print_fixture.h"
#include "support/private_cups.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

TEST(CupsPrinter, PrintsRawBytesToTheDefaultQueueAndSeesItsFaults) {
  ASSERT_EQ(PrivateCups::Unavailable(), "");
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
    const std::string expected = JobPaper(TeamListingHeading(4), Reverse(4));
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
