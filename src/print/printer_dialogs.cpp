#include "print/printer_dialogs.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard {

namespace {
constexpr char kRule196 = static_cast<char>(196);

// The moment rounded to the whole second; a carry past midnight reaches the
// date, so that date and time on a page are one instant.
DateTime RoundedToSecond(DateTime d) {
  d.hundredths = d.hundredths > 49 ? 100 : 0;
  if (d.hundredths == 0) return d;
  using namespace std::chrono;
  sys_days day = year{d.year} / month{static_cast<unsigned>(d.month)} /
                 std::chrono::day{static_cast<unsigned>(d.day)};
  sys_seconds t = day + hours{d.hour} + minutes{d.minute} + seconds{d.second + 1};
  sys_days new_day = floor<days>(t);
  year_month_day ymd{new_day};
  hh_mm_ss<seconds> hms{t - new_day};
  return DateTime{static_cast<int>(ymd.year()),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()),
                  0};
}

std::string DateText(const DateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

// Hours and minutes.
std::string TimeText(const DateTime& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", d.hour, d.minute);
  return buf;
}
}  // namespace

void PromptPrinterReady(Ui& ui) {
  ClearMessageLine(ui);
  Message(ui, {{"Ready your printer and press ", Role::kLabel}, {" ENTER ", Role::kKeyCap}});
  MessageHint(ui, 68, " Esc ", " Return");
}

void ReportPrinterProblem(Ui& ui) {
  ClearMessageLine(ui);
  ErrorBuzz(ui);
  // F1 here opens the help on choosing and checking the printer; the screen
  // below keeps its own topic for afterwards.
  struct TopicWhileWaiting {
    Ui& ui;
    int before = ui.help_topic_line;
    ~TopicWhileWaiting() { ui.help_topic_line = before; }
  } topic{ui};
  ui.help_topic_line = HelpLineOf(HelpTopic::kPrinterProblems);
  MessageWaitAnyKey(ui, "There's a problem with the printer--  ", Role::kRefusal, 15);
}

void ShowPrintingMessage(Ui& ui) {
  ClearMessageLine(ui);
  ui.speaker.Play(MakeTone(3000, 2));
  ui.speaker.Play(MakeTone(2000, 2));
  ui.speaker.Play(MakeTone(1000, 2));
  Message(ui, {{"Printing in progress--   ", Role::kNotice}, {"Please stand by...", Role::kHint}});
  // The spooler may take its time over the page: show the message now, not
  // at the next frame.
  ui.keyboard.Present();
}

void PrintPageHeader(Ui& ui, PrinterChannel& printer, int page) {
  const DateTime now = RoundedToSecond(ui.clock.Now());
  const std::string rule79(79, kRule196);
  printer.Line(rule79);
  printer.Print(kProgramName);
  printer.Print(", ");
  printer.Print(kVersionText);
  printer.Print("                 Baseball Card Listing                 Page");
  printer.Print(NumberForm(page));
  printer.LineEnd();
  printer.Line(rule79);
  printer.Print("Date: ");
  printer.Line(DateText(now));
  printer.Print("Time: ");
  printer.Print(TimeText(now));
  printer.Line(" hrs.");
  printer.Line(std::string(16, kRule196));
}

}  // namespace stackard
