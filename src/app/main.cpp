#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/application.h"
#include "platform/alsa_speaker.h"
#include "platform/clock.h"
#include "platform/cups_printer.h"
#include "platform/fatal_error.h"
#include "platform/ncurses_terminal.h"
#include "store/inventory_file.h"
#include "tui/primitives.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "Usage: stackard [--help | --version]\n";

constexpr const char* kHelp =
    "A full-screen, keyboard-driven inventory of baseball cards.\n"
    "\n"
    "Run it without arguments in the directory where your cards are kept: the\n"
    "inventory is the file Stackard.Dat there. F1 in the program opens its help.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

enum class Command { kRun, kShowHelp, kShowVersion, kUsageError };

Command ParseArguments(int argc, char** argv) {
  if (argc <= 1) return Command::kRun;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Command::kShowHelp;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return Command::kShowVersion;
  return Command::kUsageError;
}

// The argument as it may be shown on a terminal: control bytes become '?'.
std::string Shown(const char* arg) {
  std::string s(arg);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// Where the help is looked for after the current directory: for the
// program run where it was built, in the source tree it was built from; for
// an installed one, next to the executable's own directory, so that a
// relocated install still finds it, then where the build said it would be
// installed.
std::vector<fs::path> HelpDirs() {
  std::vector<fs::path> dirs = {"."};
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::error_code differs;
    if (fs::equivalent(exe.parent_path(), STACKARD_BUILD_DIR, differs))
      dirs.emplace_back(STACKARD_SOURCE_DIR);
    dirs.push_back(exe.parent_path().parent_path() / "share" / "stackard");
  }
  dirs.emplace_back(STACKARD_DATA_DIR);
  return dirs;
}

int Run() {
  using namespace stackard;
  // Before the screen is taken over: a stop request or an uncaught exception
  // must still give the terminal back.
  NcursesTerminal::InstallProcessHandlers();
  // The data file is resolved once, before the screen is taken over: the
  // lock belongs on the directory that really holds it.
  fs::path data_file;
  try {
    // Refused before any file is touched.
    NcursesTerminal::CheckUsable();
    data_file = LocateInventory(".");
  } catch (const FatalError& e) {
    std::fprintf(stderr, "stackard: %s\n", e.what());
    return 1;
  }
  const fs::path data_dir = data_file.parent_path();
  std::string where = "this directory";
  if (data_dir != ".") {  // built up: GCC 12's -Wrestrict misfires on "\"" + string
    where = '"';
    where += data_dir.string();
    where += '"';
  }
  InstanceLock lock(data_dir);
  if (!lock.Acquired()) {
    if (lock.Error() != 0) {
      std::fprintf(stderr, "stackard: cannot lock %s: %s\n", where.c_str(),
                   std::strerror(lock.Error()));
    } else {
      std::fprintf(stderr, "stackard: another Stackard is already working in %s\n", where.c_str());
    }
    return 1;
  }
  NcursesTerminal terminal;
  AlsaSpeaker speaker;
  SystemClock clock;
  CupsPrinterPort printer;
  AppConfig config;
  config.help_dirs = HelpDirs();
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

}  // namespace

int main(int argc, char** argv) {
  using stackard::kProgramName;
  using stackard::kVersionText;
  // Answered before anything else: no file, no terminal, no library is
  // touched for a question about the program itself.
  switch (ParseArguments(argc, argv)) {
    case Command::kRun:
      break;
    case Command::kShowHelp:
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Command::kShowVersion:
      std::printf("%s %s\n", kProgramName, kVersionText);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Command::kUsageError:
      std::fprintf(stderr, "stackard: unexpected argument '%s'\n%s", Shown(argv[1]).c_str(),
                   kUsage);
      return 2;
  }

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
