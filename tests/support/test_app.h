#pragma once
// The whole application with test doubles, in a directory of its own.

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "store/card_record.h"
#include "support/capture_printer.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace stackard::testing {

// The ten fields of a card as texts; Quantity as a number.
struct CardValues {
  std::string year = "1989", company = "Topps", type_set = "Standard Issue", number = "1";
  int quantity = 1;
  std::string player = "Smith, John", team = "Atlanta Braves", position = "Pitcher";
  std::string phrases = "", comments = "";
};

CardRecord MakeCard(const CardValues& v);
// The bytes of a data file holding these cards.
std::string FileOf(const std::vector<CardRecord>& cards);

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

}  // namespace stackard::testing
