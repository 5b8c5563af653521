#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/crash_restore.h"
#include "platform/ncurses_detail.h"
#include "platform/ncurses_terminal.h"

namespace stackard {

// The ncurses backend's signal handling: the handlers only set flags and
// wake ReadKey; the flags are acted on here, between keys and draws. Also the
// terminate handler that gives the terminal back.

namespace ncurses_detail {

volatile sig_atomic_t g_stop = 0;
int g_wake[2] = {-1, -1};
NcursesTerminal* g_active = nullptr;

}  // namespace ncurses_detail

using namespace ncurses_detail;

namespace {

// Set by the signal handlers, acted on by ReadKey and Present.
volatile sig_atomic_t g_stop_signal = 0;  // which signal asked the run to end
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_continued = 0;
bool g_handlers_installed = false;

void Wake() {
  if (g_wake[1] >= 0) {
    int saved = errno;
    char b = 0;
    [[maybe_unused]] ssize_t n = write(g_wake[1], &b, 1);
    errno = saved;
  }
}

extern "C" void OnStop(int sig) {
  if (!g_stop) g_stop_signal = sig;
  g_stop = 1;
  Wake();
}
extern "C" void OnResize(int) {
  g_resized = 1;
  Wake();
}
extern "C" void OnSuspend(int) {
  g_suspend = 1;
  Wake();
}
extern "C" void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void Handle(int sig, void (*fn)(int)) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

[[noreturn]] void OnTerminate() {
  if (g_active) g_active->Shutdown();
  std::fputs("stackard: internal error", stderr);
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, ": %s", ex.what());
    } catch (...) {
    }
  }
  std::fputs("\n", stderr);
  std::abort();
}

void DrainWake() {
  char buf[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace

void NcursesTerminal::InstallProcessHandlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  if (pipe(g_wake) == 0) {
    for (int fd : g_wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  } else {
    g_wake[0] = g_wake[1] = -1;
  }
  Handle(SIGTERM, OnStop);
  Handle(SIGHUP, OnStop);
  Handle(SIGINT, OnStop);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnSuspend);
  Handle(SIGCONT, OnContinue);
  crash::InstallHandlers();
  std::set_terminate(OnTerminate);
}

int NcursesTerminal::StopSignal() {
  return g_stop_signal;
}

void NcursesTerminal::HandleSignals() {
  if (!started_ || suspended_) return;
  DrainWake();
  if (g_suspend) {
    g_suspend = 0;
    Suspend();
  }
  if (g_continued && !g_stop) {
    // Stopped from outside: the shell may have reset the tty modes.
    g_continued = 0;
    reset_prog_mode();
    SetPasteMode(true);
    Resize();
    Draw();
  }
  if (g_resized) {
    g_resized = 0;
    Resize();
    Draw();
  }
}

void NcursesTerminal::Suspend() {
  crash::Disarm();
  SetPasteMode(false);
  RestoreCursorShape();
  endwin();
  Handle(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Running again.
  Handle(SIGTSTP, OnSuspend);
  g_continued = 0;
  g_suspend = 0;
  if (g_stop) {
    // Ended while stopped (the shell's kill sends SIGCONT too): the terminal
    // is the shell's again and was given back already. Taking it from the
    // background would only stop us again for tty output, for good.
    suspended_ = true;
    return;
  }
  reset_prog_mode();
  ArmCrashRestore();
  SetPasteMode(true);
  cursor_state_ = -1;
  Resize();
  Draw();
}

}  // namespace stackard
