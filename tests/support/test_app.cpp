/*
 * Points the application at a temporary directory and shares one clock between it and the scripted
 * terminal. Files are written first, then Run builds the application.
 */
#include "support/test_app.h"

namespace stackard::testing {

TestApp::TestApp() {
  config.dir = dir.path();
  config.help_dirs = {dir.path()};
  term.clock = &clock;
  clock.ms_per_reading = 1;  // work takes time, so that polls look at the keys
}

void TestApp::WriteCards(const std::vector<CardRecord>& cards) const {
  dir.Write("Stackard.Dat", FileOf(cards));
}

void TestApp::WriteNumberedHelp() const {
  std::string s;
  for (int i = 1; i <= 220; ++i) s += "Line " + std::to_string(i) + "\r\n";
  dir.Write("Stackard.Hlp", s);
}

RunResult TestApp::Run() {
  // Held in a member so that the screen can still be read after the run.
  app_ = std::make_unique<Application>(term, tones, clock, printer, config);
  return app_->Run();
}

std::string TestApp::Row(int row, int from, int to) const {
  return screen().RowText(row, from, to);
}

}  // namespace stackard::testing
