#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/key_table.h"
#include "platform/ncurses_detail.h"
#include "platform/ncurses_terminal.h"

namespace stackard {

// The ncurses backend's keyboard: raw bytes from standard input through the
// key decoder, woken by the signal handlers.

using namespace ncurses_detail;

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace ncurses_detail {

// The terminal description's own key strings, where they are escape sequences.
std::vector<std::pair<std::string, RawKey>> TerminfoKeys() {
  std::vector<std::pair<std::string, RawKey>> keys;
  for (const NamedKey& k : kKeyTable) {
    if (k.terminfo == nullptr) continue;
    const char* s = TermString(k.terminfo);
    if (s != nullptr && s[0] == '\x1b' && s[1] != '\0') keys.emplace_back(s, k.key);
  }
  return keys;
}

}  // namespace ncurses_detail

std::optional<RawKey> NcursesTerminal::NextKey(std::int64_t now) {
  while (std::optional<RawKey> key = decoder_.Next(now)) {
    if (*key == key::kCtrlZ) {
      Suspend();
      if (g_stop) return std::nullopt;
      now = NowMs();
      continue;
    }
    // Keys typed while the screen cannot be seen would act blind.
    if (TooSmall()) continue;
    return key;
  }
  return std::nullopt;
}

std::optional<RawKey> NcursesTerminal::ReadKey(int timeout_ms) {
  if (g_stop) throw InputClosed();
  if (!started_) {
    if (timeout_ms == 0) return std::nullopt;
    Start();
  }
  const std::int64_t until = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
  // Even a read that may not wait looks at the terminal once: what was typed
  // meanwhile is still in the tty's buffer, not yet in the decoder.
  bool looked = false;
  for (;;) {
    HandleSignals();
    if (g_stop) throw InputClosed();
    std::int64_t now = NowMs();
    if (std::optional<RawKey> key = NextKey(now)) return key;
    // An unfinished ESC stays for the next call to decide.
    if (looked && until >= 0 && now >= until) return std::nullopt;

    int wait = until < 0 ? -1 : static_cast<int>(until > now ? until - now : 0);
    if (std::optional<std::int64_t> d = decoder_.Deadline()) {
      int to_deadline = static_cast<int>(*d > now ? *d - now : 0);
      if (wait < 0 || to_deadline < wait) wait = to_deadline;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    int n = poll(fds, g_wake[0] >= 0 ? 2 : 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw InputClosed();
    }
    if (n == 0 || !(fds[0].revents & POLLIN)) looked = true;
    if (fds[0].revents & POLLIN) {
      char buf[4096];
      ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
      if (got == 0) throw InputClosed();
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        throw InputClosed();
      }
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(got)), NowMs());
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      throw InputClosed();
    }
  }
}

}  // namespace stackard
