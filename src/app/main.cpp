#include <clocale>
#include <cstdio>

#include "app/application.h"
#include "store/inventory_file.h"
#include "platform/alsa_speaker.h"
#include "platform/clock.h"
#include "platform/cups_printer.h"
#include "platform/fatal_error.h"
#include "platform/ncurses_terminal.h"

int main() {
  using namespace stackard;
  std::setlocale(LC_ALL, "");
  // Before the screen is taken over: a stop request or an uncaught exception
  // must still give the terminal back.
  NcursesTerminal::InstallProcessHandlers();
  InstanceLock lock(".");
  if (!lock.Acquired()) {
    std::fprintf(stderr, "stackard: another Stackard is already working in this directory\n");
    return 1;
  }
  NcursesTerminal terminal;
  AlsaSpeaker speaker;
  SystemClock clock;
  CupsPrinterPort printer;
  AppConfig config;
  config.help_dirs = {".", STACKARD_DATA_DIR};
  try {
    Application app(terminal, speaker, clock, printer, config);
    app.Run();
    terminal.Shutdown();
  } catch (const FatalError& e) {
    speaker.Shutdown();
    terminal.Shutdown();
    std::fprintf(stderr, "stackard: %s\n", e.what());
    return 1;
  }
  return 0;
}
