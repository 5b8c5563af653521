#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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
  // The data file is resolved once, before the screen is taken over: the
  // lock belongs on the directory that really holds it.
  std::filesystem::path data_file;
  try {
    data_file = LocateInventory(".");
  } catch (const FatalError& e) {
    std::fprintf(stderr, "stackard: %s\n", e.what());
    return 1;
  }
  const std::filesystem::path data_dir = data_file.parent_path();
  const std::string where =
      data_dir == "." ? std::string("this directory") : "\"" + data_dir.string() + "\"";
  InstanceLock lock(data_dir);
  if (!lock.Acquired()) {
    if (lock.Error() != 0) {
      std::fprintf(stderr, "stackard: cannot lock %s: %s\n", where.c_str(),
                   std::strerror(lock.Error()));
    } else {
      std::fprintf(stderr, "stackard: another Stackard is already working in %s\n",
                   where.c_str());
    }
    return 1;
  }
  NcursesTerminal terminal;
  AlsaSpeaker speaker;
  SystemClock clock;
  CupsPrinterPort printer;
  AppConfig config;
  config.help_dirs = {".", STACKARD_DATA_DIR};
  config.data_file = data_file;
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
