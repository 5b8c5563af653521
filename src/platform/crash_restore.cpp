#include "platform/crash_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace stackard::crash {

namespace {

// Read by the handler: written only while no handler can be running with
// them half written (Arm and Disarm flip `g_armed` last and first).
volatile sig_atomic_t g_armed = 0;
termios g_saved{};
char g_bytes[256];
std::size_t g_length = 0;

constexpr int kSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,  SIGSYS,
                            SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM};

// Big enough for the handler after a stack overflow.
alignas(16) char g_alt_stack[64 * 1024];

extern "C" void OnFatalSignal(int sig) {
  if (g_armed) {
    g_armed = 0;
    std::size_t done = 0;
    while (done < g_length) {
      ssize_t n = write(STDOUT_FILENO, g_bytes + done, g_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  }
  // The handler was installed to reset itself: the default action follows,
  // so a crash still dumps core and the parent sees the signal.
  raise(sig);
}

}  // namespace

void InstallHandlers() {
  stack_t ss{};
  ss.ss_sp = g_alt_stack;
  ss.ss_size = sizeof g_alt_stack;
  sigaltstack(&ss, nullptr);
  for (int sig : kSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal ignored by whoever started us (SIGPIPE, say) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigaction(sig, &sa, nullptr);
  }
}

void Arm(const termios& saved, std::string_view leave_bytes) {
  g_armed = 0;
  g_saved = saved;
  g_length = std::min(leave_bytes.size(), sizeof g_bytes);
  std::memcpy(g_bytes, leave_bytes.data(), g_length);
  g_armed = 1;
}

void Disarm() {
  g_armed = 0;
}

}  // namespace stackard::crash
