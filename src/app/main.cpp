#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/application.h"
#include "platform/alsa_speaker.h"
#include "platform/clock.h"
#include "platform/cups_printer.h"
#include "platform/fatal_error.h"
#include "platform/ncurses_terminal.h"
#include "store/inventory_file.h"

namespace {

namespace fs = std::filesystem;

// Where an installed program keeps its help: next to the executable's own
// directory, so that a relocated install still finds it, then where the
// build said it would be installed.
std::vector<fs::path> HelpDirs() {
  std::vector<fs::path> dirs = {"."};
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) dirs.push_back(exe.parent_path().parent_path() / "share" / "stackard");
  dirs.emplace_back(STACKARD_DATA_DIR);
  return dirs;
}

int Run() {
  using namespace stackard;
  // Before the screen is taken over: a stop request or an uncaught exception
  // must still give the terminal back.
  NcursesTerminal::InstallProcessHandlers();
  try {
    // Refused before any file is touched.
    NcursesTerminal::CheckUsable();
  } catch (const FatalError& e) {
    std::fprintf(stderr, "stackard: %s\n", e.what());
    return 1;
  }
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
  config.help_dirs = HelpDirs();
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

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  int status = Run();
  // Everything is closed and the terminal given back: a run ended by a
  // signal now ends as that signal's default would, so that the shell or a
  // service manager sees why.
  if (int sig = stackard::NcursesTerminal::StopSignal()) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
  }
  return status;
}
