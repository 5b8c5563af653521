#pragma once
// The whole application with test doubles, in a directory of its own.

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "store/card_record.h"
#include "support/capture_printer.h"
#include "support/cards.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "tui/help_topics.h"

namespace stackard::testing {

class TestApp {
 public:
  TestApp();

  // Writes the data file before the run.
  void WriteCards(const std::vector<CardRecord>& cards) const;
  // A help file whose line n reads "Line n".
  void WriteNumberedHelp() const;

  // Builds the application and runs it until the script runs dry or the user quits.
  RunResult Run();
  Application& app() { return *app_; }
  const TextScreen& screen() const { return app_->ui.screen; }

  // Row text, columns from..to.
  std::string Row(int row, int from = 1, int to = kCols) const;
  int Fg(int row, int col) const { return AttrFg(screen().At(row, col).attr); }
  int Bg(int row, int col) const { return AttrBg(screen().At(row, col).attr); }
  std::string DataFile() const { return dir.Read("Stackard.Dat"); }

  TempDir dir;
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  CapturePrinter printer;
  AppConfig config;

 private:
  std::unique_ptr<Application> app_;
};

// Line n of the numbered help as the help window's top row shows it
// (row 6, columns 12 to 69).
inline std::string NumberedLine(int n) {
  std::string s = "Line " + std::to_string(n);
  s.resize(58, ' ');
  return s;
}

}  // namespace stackard::testing
