/*
 * Runs the print function against a printer that keeps its bytes in memory and compares the paper,
 * tones and message line with expected values. Lower-level tests use ChannelTest to call the
 * header, card and channel code directly, while the dialogs and whole jobs go through PrintTest,
 * whose Run works through keys queued beforehand. When a script runs out at a prompt, Run ends
 * with InputClosed, which several tests use to stop and look at the screen. Faults are set on the
 * printer before Run, and their key for the problem message must be in the script too.
 */
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/printer_channel.h"
#include "print/printer_dialogs.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "support/bare_ui.h"
#include "support/capture_printer.h"
#include "support/expected_paper.h"
#include "support/fakes.h"
#include "support/golden.h"
#include "support/print_fixture.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tui/ui.h"

namespace stackard::testing {
namespace {

// The order of the members matters: ui is built from term, tones and clock, and channel from ui
// and printer, and C++ initialises members in the order they are declared.
struct ChannelTest {
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui{term, tones, clock};
  CapturePrinter printer;
  PrinterChannel channel{ui, printer};
};

// ---- The print function on its own, with a capturing printer ---------------

const Tone kClick{4000, 1};
// Expected once for a page that starts printing, so the number of these groups in the tone log
// tells how many pages got past the printer probe.
const std::vector<Tone> kPrintingTones = {{3000, 64}, {2000, 64}, {1000, 64}};
const std::vector<Tone>& kBuzz = kErrorBuzzTones;

// Joins the parts in the order given; an empty part adds nothing, which lets a caller leave out
// the tones of a second page with a conditional.
std::vector<Tone> Concat(std::initializer_list<std::vector<Tone>> parts) {
  std::vector<Tone> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The heading counts the cards listed, which a search makes fewer than
// those on file.
TEST(PrintJob, AllPrintsThreeCardsToAPage) {
  // on_file takes the value of cards unless a third number is given, so Case{4, 2} has 4 cards on
  // file and all 4 listed, while Case{2, 1, 5} lists 2 out of 5.
  struct Case {
    int cards;
    int form_feeds;
    int on_file = cards;
  };
  for (Case c : {Case{3, 1}, Case{4, 2}, Case{6, 2}, Case{2, 1, 5}}) {
    SCOPED_TRACE(::testing::Message() << c.cards << " of " << c.on_file);
    PrintTest t(c.on_file, c.cards);
    // The browser's place in the listing must survive the job, which goes through all the cards;
    // the check after Run expects 2 again.
    t.listing.pos = 2;
    t.term.Press(key::kEnter).Press(key::kEnter);
    EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
    const std::string heading = TeamListingHeading(c.cards);
    EXPECT_EQ(t.printer.bytes, JobPaper(heading, Reverse(c.cards)));
    EXPECT_EQ(std::count(t.printer.bytes.begin(), t.printer.bytes.end(), '\f'), c.form_feeds);
    EXPECT_EQ(t.printer.jobs_ended, 1);
    EXPECT_EQ(t.printer.jobs_aborted, 0);
    EXPECT_FALSE(t.printer.job_open);
    EXPECT_EQ(t.printer.ready_calls, c.form_feeds);  // one probe per page
    EXPECT_EQ(t.listing.pos, 2);
    // Two clicks for the two Enter keys, then one group of printing tones per page: 3 cards give
    // one group, 4 cards give two.
    EXPECT_EQ(t.tones.tones, Concat({{kClick, kClick},
                                     kPrintingTones,
                                     c.form_feeds == 2 ? kPrintingTones : std::vector<Tone>{}}));
  }
}

// The terminal, not just the screen in memory, shows "Printing in progress"
// by the time the page goes to a printer that may be slow to take it.
TEST(PrintJob, ProgressMessageIsOnTheTerminalBeforeEachPageIsSent) {
  // Looks at the terminal at the moment a write arrives, before taking the bytes, because a check
  // after Run could not tell whether the message came before the page or after it.
  struct WatchingPrinter : CapturePrinter {
    explicit WatchingPrinter(const ScriptedTerminal& t) : term(t) {}
    bool Write(std::string_view b) override {
      std::string row;
      // Columns 2 to 44 are the 43 characters of the message. The cells lie row after row counted
      // from 0, so row 25 starts at 24 * kCols and column c is c - 1 further on.
      for (int c = 2; c <= 44; ++c)
        row.push_back(static_cast<char>(term.shown[24 * kCols + c - 1].ch));
      // A write without the heading text adds an empty string, dropped after the run. The heading
      // has to arrive within a single write to be noticed here.
      rows_at_header.push_back(b.find("Baseball Card Listing") != std::string_view::npos ? row
                                                                                         : "");
      return CapturePrinter::Write(b);
    }
    const ScriptedTerminal& term;
    std::vector<std::string> rows_at_header;
  };
  PrintTest t(4);
  WatchingPrinter watching(t.term);
  t.port = &watching;
  t.term.Press(key::kEnter).Press(key::kEnter);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  std::vector<std::string> shown;
  for (const std::string& r : watching.rows_at_header)
    if (!r.empty()) shown.push_back(r);
  const std::string message = "Printing in progress--   Please stand by...";
  // Four cards make two pages, so the message must have been on the terminal at two headings.
  EXPECT_EQ(shown, (std::vector<std::string>{message, message}));
}

TEST(PrintJob, FourCardsSecondPageStartsWithEmptyLineAndPage2) {
  PrintTest t(4);
  t.term.Press(key::kEnter).Press(key::kEnter);
  t.Run();
  const std::string& b = t.printer.bytes;
  std::size_t ff = b.find('\f');
  ASSERT_NE(ff, std::string::npos);
  // A page after the first opens with a line end of its own right behind the form feed, before the
  // header's first byte.
  EXPECT_EQ(b.substr(ff + 1, 3), "\r\n\xC4");
  EXPECT_NE(b.find("Page 2 \r\n", ff), std::string::npos);
  EXPECT_NE(b.find(TeamListingHeading(4) + "\r\n"), std::string::npos);
  // The tail is 24 bytes: the asterisk and two line ends make 5, the closing words with their two
  // blanks 18, and the form feed 1.
  EXPECT_EQ(b.substr(b.size() - 24), "*\r\n\r\nEnd of Listing--  \f");
}

TEST(PrintJob, JustPrintsTheCardOnScreenWithTheFileCount) {
  PrintTest t(15, 12);
  // The listing runs backwards through the records, so with 12 cards listed position 5 holds
  // record 12 - 5 + 1 = 8.
  t.listing.pos = 5;  // record 8
  t.term.Press(key::kRight).Press(key::kEnter).Press(key::kEnter);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.printer.bytes,
            JobPaper("Single Item Listing--   1 of 15 items currently on file", {8}));
  EXPECT_EQ(t.choice, kPrintJust);
  EXPECT_EQ(t.listing.pos, 5);
}

// A number takes a leading blank, or a minus sign in its place, and a trailing blank: 3 prints as
// " 3 " and -2 as "-2 ".
TEST(PrintJob, QuantityInNumberForm) {
  struct Case {
    int quantity;
    std::string line;
  };
  for (const Case& c : {Case{3, Printed(Field::kQuantity) + " 3 \r\n"},
                        Case{-2, Printed(Field::kQuantity) + "-2 \r\n"},
                        Case{0, Printed(Field::kQuantity) + " 0 \r\n"}}) {
    ChannelTest t;
    CardValues v;
    v.quantity = c.quantity;
    PrintCard(t.channel, MakeCard(v));
    // The line ends on both sides pin down the whole line, so extra characters before or after the
    // number make the search fail.
    EXPECT_NE(t.printer.bytes.find("\r\n" + c.line + "\r\n"), std::string::npos) << c.quantity;
  }
}

// ---- Page header and channel -----------------------------------------------

TEST(PageHeader, PageOneAndPageThousand) {
  // Covers page numbers of one, three and four digits; 3333 is the last page of a full file, 9999
  // cards at three to a page.
  for (int page : {1, 7, 999, 1000, 3333}) {
    ChannelTest t;
    PrintPageHeader(t.ui, t.channel, page);
    EXPECT_EQ(t.printer.bytes, Header(page)) << page;
  }
  ChannelTest t;
  PrintPageHeader(t.ui, t.channel, 1);
  std::size_t start = t.printer.bytes.find("Stackard");
  EXPECT_EQ(t.printer.bytes.find("\r\n", start) - start, 77u);
  ChannelTest k;
  PrintPageHeader(k.ui, k.channel, 1000);
  EXPECT_NE(k.printer.bytes.find("Page 1000 \r\n\r\n\xC4"), std::string::npos);
}

TEST(PageHeader, DateAndTimeRoundedToTheSecond) {
  struct Case {
    DateTime now;
    std::string date, time;
  };
  // The last two fields are seconds and hundredths. The paper shows no seconds, so rounding is
  // seen only when it carries: 09:07:59.60 becomes 09:08, 09:07:59.49 stays 09:07, and exactly .50
  // goes up.
  const Case cases[] = {
      {{1990, 3, 5, 14, 5, 0, 0}, "03-05-1990", "14:05"},
      {{1990, 3, 5, 9, 7, 59, 60}, "03-05-1990", "09:08"},
      {{1990, 3, 5, 9, 7, 59, 49}, "03-05-1990", "09:07"},
      {{2024, 12, 31, 9, 59, 59, 50}, "12-31-2024", "10:00"},
      // One instant: the carry past midnight reaches the date, the month, the year.
      {{2024, 12, 31, 23, 59, 59, 99}, "01-01-2025", "00:00"},
      {{1999, 12, 31, 23, 59, 59, 70}, "01-01-2000", "00:00"},
      {{2024, 2, 28, 23, 59, 59, 50}, "02-29-2024", "00:00"},
      {{2023, 2, 28, 23, 59, 59, 50}, "03-01-2023", "00:00"},
      {{2024, 4, 30, 23, 59, 59, 49}, "04-30-2024", "23:59"},
  };
  for (const Case& c : cases) {
    ChannelTest t;
    t.clock.now = c.now;
    PrintPageHeader(t.ui, t.channel, 1);
    EXPECT_NE(t.printer.bytes.find("\r\nDate: " + c.date + "\r\nTime: " + c.time + " hrs.\r\n"),
              std::string::npos)
        << c.time;
  }
}

TEST(PrinterChannel, KeepsLinesWithinEightyColumns) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // "\n" stands for LineEnd, "\f" for FormFeed
    std::string bytes;
  };
  const std::string a79(79, 'a'), a80(80, 'a'), a85(85, 'a');
  // A piece that would pass column 80 moves whole to the next line: 79 + 2 is 81, so "bc" starts
  // afresh. Reaching 80 exactly ends the line at once, so a LineEnd after it gives an empty line.
  // A piece longer than a line is cut: 85 becomes 80 and 5.
  const Case cases[] = {
      {"fits", {"ab", "cd", "\n"}, "abcd\r\n"},
      {"79 then a piece of 2 starts a new line", {a79, "bc", "\n"}, a79 + "\r\nbc\r\n"},
      {"79 then one more fills and ends the line", {a79, "b", "\n"}, a79 + "b\r\n\r\n"},
      {"exactly 80 in one piece", {a80}, a80 + "\r\n"},
      {"longer than a line", {a85}, a80 + "\r\naaaaa"},
      {"control characters do not count", {a79, "\x1b", "b"}, a79 + "\x1b" + "b\r\n"},
      {"line end resets the count", {a79, "\n", a79}, a79 + "\r\n" + a79},
      {"form feed alone", {"x", "\f"}, "x\f"},
  };
  for (const Case& c : cases) {
    ChannelTest t;
    for (const std::string& p : c.pieces) {
      if (p == "\n") {
        t.channel.LineEnd();
      } else if (p == "\f") {
        t.channel.FormFeed();
      } else {
        t.channel.Print(p);
      }
    }
    EXPECT_EQ(t.printer.bytes, c.bytes) << c.name;
    EXPECT_TRUE(t.channel.Ok());
  }
}

TEST(PrinterChannel, SendsNothingAfterAFault) {
  ChannelTest t;
  // The printer takes three bytes and then fails, so "abcd" gets through as "abc". The fault
  // sticks: the later line and form feed must add nothing.
  t.printer.fail_at_byte = 3;
  t.channel.Line("abcd");
  EXPECT_FALSE(t.channel.Ok());
  t.channel.Line("more");
  t.channel.FormFeed();
  EXPECT_EQ(t.printer.bytes, "abc");
}

// ---- Dialogs on the message line -------------------------------------------

TEST(PrintDialogs, ChoiceLineKeepsTheBrowsersEnd) {
  PrintTest t(12);
  // Fills columns 2 to 80 with a visible letter, so the picture shows exactly which columns the
  // choice line overwrites.
  t.ui.screen.Print(25, 2, std::string(79, 'X'), 7, 0);
  EXPECT_THROW(t.Run(), InputClosed);  // stops at the choice
  // "All" highlighted; the last 17 columns of the line are left as they were.
  EXPECT_SCREEN(t.screen(), "print_choice_line");
  // Showing the choice line is enough to set the default; no key was pressed.
  EXPECT_EQ(t.choice, kPrintAll);
}

TEST(PrintDialogs, ReadyPromptAndPrintingMessage) {
  PrintTest t(1);
  t.term.Press(key::kEnter);
  EXPECT_THROW(t.Run(), InputClosed);  // stops at the ready prompt
  EXPECT_SCREEN(t.screen(), "print_ready_prompt");

  PrintTest p(1);
  // The first Enter takes the choice, the second answers the ready prompt. The progress message is
  // still on the line when Run returns, so it can be compared afterwards.
  p.term.Press(key::kEnter).Press(key::kEnter);
  p.Run();
  EXPECT_SCREEN(p.screen(), "print_in_progress");
}

TEST(PrintDialogs, ReadyPromptIgnoresOtherKeysWithAClick) {
  PrintTest t(1);
  t.term.Press(key::kEnter).Press(key::Char('x')).Press(key::kSpace).Press(key::kEnter);
  t.Run();
  EXPECT_EQ(t.printer.bytes, JobPaper(TeamListingHeading(1), {1}));
  // Four keys give four clicks, the two ignored ones included, and the job still prints once.
  EXPECT_EQ(t.tones.tones, Concat({{kClick, kClick, kClick, kClick}, kPrintingTones}));
}

// ---- The remembered choice and cancelling ----------------------------------

TEST(PrintChoice, RememberedForTheRunAndEscPrintsNothing) {
  PrintTest t(4);
  // Zero means that no choice has been made yet; the first showing turns it into kPrintAll, from
  // where Right moves to "Just".
  EXPECT_EQ(t.choice, 0);
  // Right to "Just", Enter, Esc at the ready prompt.
  t.term.Press(key::kRight).Press(key::kEnter).Press(key::kEsc);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.choice, kPrintJust);
  EXPECT_TRUE(t.printer.bytes.empty());
  // Esc at the ready prompt leaves before the printer is probed at all.
  EXPECT_EQ(t.printer.ready_calls, 0);

  // Next F2: "Just" is highlighted; Space, Down, Up and Left all toggle, other keys do not.
  t.ui.screen.Print(25, 2, std::string(78, ' '), 6, 0);
  // The script ends after the ignored key, so Run stops with the choice line still up and its
  // highlight can be read: column 27 lies in "Just", column 8 in "All".
  t.term.Press(key::Char('q'));
  EXPECT_THROW(t.Run(), InputClosed);
  EXPECT_EQ(t.Bg(27), kLightGray);
  EXPECT_EQ(t.Bg(8), kBlack);
  // Four toggles, an even number, come back to "Just"; the single Down in the next run ends on
  // "All".
  t.term.Press(key::kSpace).Press(key::kDown).Press(key::kUp).Press(key::kLeft).Press(key::kEsc);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.choice, kPrintJust);
  t.term.Press(key::kDown).Press(key::kEsc);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.choice, kPrintAll);  // Esc leaves the choice as it was highlighted
  EXPECT_TRUE(t.printer.bytes.empty());
  EXPECT_EQ(t.printer.jobs_ended + t.printer.jobs_aborted, 0);
}

// ---- Printer faults ----------------------------------------------------------

TEST(PrinterFault, AtTheFirstPagePrintsNothingAndReportsTheProblem) {
  PrintTest t(4);
  t.printer.ready = false;
  t.term.Press(key::kEnter).Press(key::kEnter).Press(key::Char('z'));
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_TRUE(t.term.Empty());  // the problem message took its key
  EXPECT_TRUE(t.printer.bytes.empty());
  EXPECT_FALSE(t.printer.job_open);
  // No printing tones: the probe comes before them, so a printer that is not ready goes straight
  // from the two clicks to the error buzz, sounded twice.
  EXPECT_EQ(t.tones.tones, Concat({{kClick, kClick}, kBuzz, kBuzz}));
  EXPECT_EQ(t.Row(1, 80), std::string(14, ' ') +
                              "There's a problem with the printer--  Press any key..." +
                              std::string(12, ' '));
  // The message fills columns 15 to 68. Its first 38 characters, up to column 52, are light red
  // and the request for a key is brown from column 53.
  EXPECT_EQ(t.Fg(15), kLightRed);
  EXPECT_EQ(t.Fg(52), kLightRed);
  EXPECT_EQ(t.Fg(53), kBrown);
  EXPECT_EQ(t.Fg(68), kBrown);
}

TEST(PrinterFault, AtALaterPageKeepsThePagesBefore) {
  const std::string heading = TeamListingHeading(7);
  const std::string full = JobPaper(heading, Reverse(7));
  // Offset of the first byte after a form feed, so substr(0, page2) is exactly the first page.
  // Seven cards make three pages of 3, 3 and 1.
  const std::size_t page2 = full.find('\f') + 1;
  const std::size_t page3 = full.find('\f', page2) + 1;
  struct Case {
    const char* name;
    // Counts probes, one per page, from 1; the cases put -1 in whichever of the two fault settings
    // they do not use.
    int fail_at_ready;
    long fail_at_byte;
    std::string kept;
    int printing_tones;
  };
  // A page that fails at its probe has not sounded its tones, so a stop at page 2 leaves one
  // group. A write failing 500 bytes into page 2 comes after that page's tones and leaves two.
  const Case cases[] = {
      {"printer stopped at page 2", 2, -1, full.substr(0, page2), 1},
      {"printer stopped at page 3", 3, -1, full.substr(0, page3), 2},
      {"write fails inside page 2", -1, static_cast<long>(page2 + 500), full.substr(0, page2 + 500),
       2},
      {"write fails at the probe of page 3", -1, static_cast<long>(page3), full.substr(0, page3),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintTest t(7);
    t.printer.fail_at_ready = c.fail_at_ready;
    t.printer.fail_at_byte = c.fail_at_byte;
    // The third Enter answers the problem message; without it Run would end in InputClosed.
    t.term.Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
    EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
    EXPECT_EQ(t.printer.bytes, c.kept);
    EXPECT_EQ(t.printer.jobs_aborted, 1);
    EXPECT_EQ(t.printer.jobs_ended, 0);
    EXPECT_FALSE(t.printer.job_open);
    std::vector<Tone> expected = {kClick, kClick};
    for (int i = 0; i < c.printing_tones; ++i) expected = Concat({expected, kPrintingTones});
    EXPECT_EQ(t.tones.tones, Concat({expected, kBuzz, kBuzz}));
    EXPECT_EQ(t.Row(15, 52), "There's a problem with the printer--  ");
  }
}

// Both cards reach the printer without trouble and closing the job fails, so the printing tones
// come first and the fault is then reported like one inside a page.
TEST(PrinterFault, AJobThatCannotBeCompletedIsReported) {
  PrintTest t(2);
  t.printer.fail_end = true;
  t.term.Press(key::kEnter).Press(key::kEnter).Press(key::kEnter);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(t.Row(15, 68), "There's a problem with the printer--  Press any key...");
  EXPECT_EQ(t.tones.tones, Concat({{kClick, kClick}, kPrintingTones, kBuzz, kBuzz}));
}

// ---- F1 during the job -----------------------------------------------------

TEST(PrintJob, HelpKeyDuringTheJobOpensHelpAndTheJobGoesOn) {
  PrintTest t(5);
  std::vector<std::size_t> help_at;  // bytes printed when help opened
  t.ui.keyboard.BindHelp([&] { help_at.push_back(t.printer.bytes.size()); });
  // Ahead queues F1 as a key struck while the job runs, not as an answer to a dialog. The two
  // bounds on help_at below prove that help opened after printing began and before it ended.
  t.term.Press(key::kEnter).Press(key::kEnter).Ahead(key::kF1);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  const std::string full = JobPaper(TeamListingHeading(5), Reverse(5));
  ASSERT_EQ(help_at.size(), 1u);
  EXPECT_GT(help_at[0], 0u);
  EXPECT_LT(help_at[0], full.size());
  EXPECT_EQ(t.printer.bytes, full);
  EXPECT_EQ(t.printer.jobs_ended, 1);
}

// A full file of 9999 cards: F1 struck at any moment is served within a few
// pieces of the job, and the job then prints on to its end.
TEST(PrintJob, HelpKeyIsServedAfterThePieceInFlightOfALongJob) {
  struct TypingPrinter : CapturePrinter {
    bool Write(std::string_view b) override {
      bool ok = CapturePrinter::Write(b);
      // Once the threshold is passed it stays passed for all later writes; the flag keeps F1 from
      // being queued again.
      if (!typed && static_cast<long>(bytes.size()) >= type_at) {
        typed_at = bytes.size();
        term->Ahead(key::kF1);
        typed = true;
      }
      return ok;
    }
    ScriptedTerminal* term = nullptr;
    long type_at = 0;
    bool typed = false;
    std::size_t typed_at = 0;
  };
  PrintTest t(kMaxRecords);
  TypingPrinter typing;
  std::vector<std::size_t> help_at;  // bytes printed when help opened
  t.ui.keyboard.BindHelp([&] { help_at.push_back(typing.bytes.size()); });
  t.port = &typing;
  for (long at : {1000L, 3'000'000L}) {
    SCOPED_TRACE(at);
    help_at.clear();
    // Assigning a fresh object clears the bytes and counters of the run before but keeps the
    // address, so t.port and the help callback stay valid. It also resets term to null, so term
    // and type_at must be set after it and before Run.
    typing = TypingPrinter{};
    typing.term = &t.term;
    typing.type_at = at;
    t.term.Press(key::kEnter).Press(key::kEnter);
    t.Run();
    ASSERT_TRUE(typing.typed);
    ASSERT_EQ(help_at.size(), 1u);
    EXPECT_GE(help_at[0], typing.typed_at);
    // The bound is well below the length of a page, so this fails if the keyboard were looked at
    // just once per page.
    EXPECT_LT(help_at[0], typing.typed_at + 400);  // a few lines later
    const std::string& b = typing.bytes;
    EXPECT_EQ(std::count(b.begin(), b.end(), '\f'), 3333);
    EXPECT_NE(b.find("Page 3333 \r\n"), std::string::npos);
    EXPECT_TRUE(b.ends_with("*\r\n\r\nEnd of Listing--  \f"));
    EXPECT_EQ(typing.jobs_ended, 1);
  }
}

// F1 must not count as an answer: after the help each prompt still waits for its own Enter, and
// the paper is the same as without it.
TEST(PrintJob, HelpKeyAtTheChoiceAndTheReadyPrompt) {
  PrintTest t(1);
  int helps = 0;
  t.ui.keyboard.BindHelp([&] { ++helps; });
  t.term.Press(key::kF1).Press(key::kEnter).Press(key::kF1).Press(key::kEnter);
  EXPECT_EQ(t.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(helps, 2);
  EXPECT_EQ(t.printer.bytes, JobPaper(TeamListingHeading(1), {1}));
}

}  // namespace
}  // namespace stackard::testing
