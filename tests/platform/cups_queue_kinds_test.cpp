// What each kind of queue receives from a print job, on a private cupsd: a
// raw queue the page bytes exactly, a queue with a driver (the Generic PDF
// Printer model of cups-filters) the pages as text, rendered by the
// spooler's own filters into one sheet per printed page.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/cups_printer.h"
#include "support/expected_paper.h"
#include "support/print_fixture.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kPdfModel = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// The value of `key` in pdfinfo's report of `pdf` ("Pages", "Page size").
std::string PdfInfo(const fs::path& pdf, const std::string& key) {
  const std::string info = ShellOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  std::size_t at = info.find(key + ":");
  if (at == std::string::npos) return "";
  at = info.find_first_not_of(' ', at + key.size() + 1);
  return info.substr(at, info.find('\n', at) - at);
}

// Pixels darker than mid-grey on page `page` of `pdf`, rendered in grey.
long InkedPixels(const fs::path& pdf, int page) {
  const std::string p = std::to_string(page);
  const std::string pgm = ShellOutput("pdftoppm -gray -r 30 -f " + p + " -l " + p + " '" +
                                      pdf.string() + "' 2>/dev/null");
  // P5, width, height, maximum, then one byte a pixel.
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return -1;
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (pgm.size() < start + static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return -1;
  long inked = 0;
  for (std::size_t i = start; i < pgm.size(); ++i)
    inked += static_cast<unsigned char>(pgm[i]) < 128;
  return inked;
}

// The document format of the last job the queue completed.
std::string LastJobFormat(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
  std::string format;
  int last = -1;
  for (int i = 0; i < n; ++i)
    if (last < 0 || jobs[i].id > jobs[last].id) last = i;
  if (last >= 0) format = jobs[last].format;
  cupsFreeJobs(n, jobs);
  return format;
}

class CupsQueueKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = PrivateCups::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists(kPdfModel)) GTEST_SKIP() << "cups-filters' Generic PDF Printer is missing";
    if (!PrivateCups::Run("command -v pdftoppm >/dev/null && command -v pdfinfo >/dev/null"))
      GTEST_SKIP() << "poppler-utils are missing";
    cups_.emplace();
    if (!cups_->WaitUntilRunning()) GTEST_SKIP() << "cupsd cannot run here:\n" << cups_->Log();
    ASSERT_TRUE(cups_->AddQueue("raw")) << cups_->Log();
    ASSERT_TRUE(cups_->AddModelQueue("pdf", kPdfModel)) << cups_->Log();
  }

  // Prints a listing of `cards` (or, with `just`, its first card) through
  // the print screens to `queue`; returns what the queue's device received.
  std::string PrintTo(const std::string& queue, int cards, bool just) {
    setenv("LPDEST", queue.c_str(), 1);
    fs::remove(cups_->Out(queue));
    PrintTest t(cards);
    t.port = &port_;
    if (just) t.term.Press(key::kDown);
    t.term.Press(key::kEnter).Press(key::kEnter);
    EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
    EXPECT_EQ(t.Row(2, 26), "Printing in progress--   ");
    EXPECT_TRUE(Eventually([&] { return fs::exists(cups_->Out(queue)); })) << cups_->Log();
    EXPECT_TRUE(Eventually([&] { return ActiveJobs(queue) == 0; }));
    return ReadFile(cups_->Out(queue));
  }

  std::optional<PrivateCups> cups_;
  CupsPrinterPort port_;
};

TEST_F(CupsQueueKinds, ARawQueueGetsThePageBytesExactly) {
  EXPECT_EQ(PrintTo("raw", 4, false), JobPaper(TeamListingHeading(4), Reverse(4)));
  EXPECT_EQ(LastJobFormat("raw"), "application/vnd.cups-raw");
}

// Listings of one to three pages on both paper sizes: one sheet per page,
// none left blank, whatever the spooler's default paper.
TEST_F(CupsQueueKinds, AQueueWithADriverGetsTextAndPrintsOneSheetPerPage) {
  struct Case {
    int cards;
    bool just;
    int pages;
  };
  const Case cases[] = {{7, false, 3}, {6, false, 2}, {3, false, 1}, {5, true, 1}};
  const struct {
    const char* page_size;
    const char* pdfinfo_size;
  } papers[] = {{"Letter", "612 x 792 pts (letter)"}, {"A4", "595 x 842 pts (A4)"}};
  for (const auto& paper : papers) {
    ASSERT_TRUE(PrivateCups::Run(std::string("lpadmin -p pdf -o PageSize=") + paper.page_size));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(paper.page_size) + ", " + std::to_string(c.cards) + " cards" +
                   (c.just ? ", just one" : ""));
      const std::string pdf = PrintTo("pdf", c.cards, c.just);
      // The model wraps its PDF in printer job language.
      ASSERT_NE(pdf.find("%PDF-"), std::string::npos) << pdf.substr(0, 300) << cups_->Log();
      EXPECT_EQ(LastJobFormat("pdf"), "text/plain");
      const fs::path file = cups_->Out("pdf");
      EXPECT_EQ(PdfInfo(file, "Pages"), std::to_string(c.pages));
      EXPECT_EQ(PdfInfo(file, "Page size"), paper.pdfinfo_size);
      // The sheets carry the pages: the first and the last are not blank (a
      // page of one card inks about 150 pixels at this resolution).
      EXPECT_GT(InkedPixels(file, 1), 50);
      EXPECT_GT(InkedPixels(file, c.pages), 50);
    }
  }
}

}  // namespace
}  // namespace stackard::testing
