#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/cp437.h"
#include "platform/crash_restore.h"
#include "platform/fatal_error.h"
#include "platform/screen_fit.h"
#include "platform/terminfo_probe.h"
#include "platform/text_screen.h"

namespace stackard {

namespace {

// Set by the signal handlers, acted on by ReadKey and Present.
volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_stop_signal = 0;  // which signal asked the run to end
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_continued = 0;
// A byte written here wakes a ReadKey that waits in poll().
int g_wake[2] = {-1, -1};
// The terminal to give back when the program dies of an uncaught exception.
NcursesTerminal* g_active = nullptr;
bool g_handlers_installed = false;

constexpr const char* kEnlarge = "Please make this terminal at least 80 x 24 for Stackard.";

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

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DrainWake() {
  char buf[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

chtype AcsChar(cp437::Acs a) {
  using cp437::Acs;
  switch (a) {
    case Acs::kUlCorner:
      return ACS_ULCORNER;
    case Acs::kUrCorner:
      return ACS_URCORNER;
    case Acs::kLlCorner:
      return ACS_LLCORNER;
    case Acs::kLrCorner:
      return ACS_LRCORNER;
    case Acs::kHLine:
      return ACS_HLINE;
    case Acs::kVLine:
      return ACS_VLINE;
    case Acs::kLTee:
      return ACS_LTEE;
    case Acs::kRTee:
      return ACS_RTEE;
    case Acs::kTTee:
      return ACS_TTEE;
    case Acs::kBTee:
      return ACS_BTEE;
    case Acs::kPlus:
      return ACS_PLUS;
    case Acs::kBoard:
      return ACS_BOARD;
    case Acs::kCkBoard:
      return ACS_CKBOARD;
    case Acs::kBlock:
      return ACS_BLOCK;
    case Acs::kDiamond:
      return ACS_DIAMOND;
    case Acs::kBullet:
      return ACS_BULLET;
    case Acs::kDegree:
      return ACS_DEGREE;
    case Acs::kPlMinus:
      return ACS_PLMINUS;
    case Acs::kLessEq:
      return ACS_LEQUAL;
    case Acs::kGreaterEq:
      return ACS_GEQUAL;
    case Acs::kPi:
      return ACS_PI;
    case Acs::kSterling:
      return ACS_STERLING;
    case Acs::kLArrow:
      return ACS_LARROW;
    case Acs::kRArrow:
      return ACS_RARROW;
    case Acs::kUArrow:
      return ACS_UARROW;
    case Acs::kDArrow:
      return ACS_DARROW;
    case Acs::kNone:
      break;
  }
  return ' ';
}

const char* TermString(const char* cap) {
  char* s = tigetstr(const_cast<char*>(cap));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

// putp() writes through stdio, not through ncurses' own output: flushed at
// once, or the string would wait in the buffer until the program ends.
void SendNow(const char* s) {
  putp(s);
  std::fflush(stdout);
}

// The terminal description's own key strings, where they are escape sequences.
std::vector<std::pair<std::string, RawKey>> TerminfoKeys() {
  struct Cap {
    const char* name;
    std::uint8_t scan;
  };
  static constexpr Cap kCaps[] = {
      {"kf1", scan::kF1},   {"kf2", scan::kF2},     {"kf3", scan::kF3},     {"kf4", scan::kF4},
      {"kf5", scan::kF5},   {"kf6", scan::kF6},     {"kf7", scan::kF7},     {"kf8", scan::kF8},
      {"kf9", scan::kF9},   {"kf10", scan::kF10},   {"khome", scan::kHome}, {"kend", scan::kEnd},
      {"kcuu1", scan::kUp}, {"kcud1", scan::kDown}, {"kcub1", scan::kLeft}, {"kcuf1", scan::kRight},
      {"kpp", scan::kPgUp}, {"knp", scan::kPgDn},   {"kich1", scan::kIns},  {"kdch1", scan::kDel},
  };
  std::vector<std::pair<std::string, RawKey>> keys;
  for (const Cap& c : kCaps) {
    const char* s = TermString(c.name);
    if (s != nullptr && s[0] == '\x1b' && s[1] != '\0') keys.emplace_back(s, ExtKey(c.scan));
  }
  return keys;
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

void NcursesTerminal::CheckUsable() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw FatalError("standard input and output must be a terminal");
  }
  const char* term = std::getenv("TERM");
  int err = 0;
  bool usable = setupterm(nullptr, STDOUT_FILENO, &err) == OK;
  // A terminal that cannot place the cursor would run blind.
  if (usable) usable = TermString("cup") != nullptr;
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
  if (!usable) {
    throw FatalError(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
  }
}

NcursesTerminal::NcursesTerminal() = default;

NcursesTerminal::~NcursesTerminal() {
  Shutdown();
}

void NcursesTerminal::Start() {
  InstallProcessHandlers();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw FatalError("standard input and output must be a terminal");
  }
  KeyDecoderOptions keys;
  termios tio{};
  if (tcgetattr(STDIN_FILENO, &tio) == 0) keys.erase = tio.c_cc[VERASE];
  shell_modes_ = tio;
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  // Eight colours described, sixteen shown: draw through the description
  // that has the bright codes, so that bright colours are not bold alone.
  std::optional<std::string> bright =
      BrightDescription(term ? term : "", colorterm ? colorterm : "");
  SCREEN* sp = newterm(bright ? bright->c_str() : nullptr, stdout, stdin);
  if (sp == nullptr) {
    throw FatalError(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
  }
  screen_ = sp;
  set_term(sp);
  started_ = true;
  g_active = this;

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  def_prog_mode();

  unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  keys.utf8 = unicode_;
  keys.extra = TerminfoKeys();
  for (auto& k : FamilyKeys(term ? term : "")) keys.extra.push_back(std::move(k));
  decoder_ = KeyDecoder(std::move(keys));

  int colors = 0;
  if (has_colors() && start_color() == OK) colors = bright ? 16 : COLORS;
  mode_ = DetectColorMode(term ? term : "", colorterm ? colorterm : "", colors);
  SetColors();

  set_shape_ = TermString("Ss");
  reset_shape_ = TermString("Se");
  ArmCrashRestore();
  Resize();
}

// What a crash handler sends to give the terminal back: the shell's tty
// modes from before the start, and the strings that leave our screen modes.
void NcursesTerminal::ArmCrashRestore() {
  std::string leave;
  for (const char* cap : {"sgr0", "cnorm", "Se", "rmcup"}) {
    if (const char* s = TermString(cap)) leave += s;
  }
  crash::Arm(shell_modes_, leave);
}

// Pair n is foreground n / 8 on background n % 8. Black on black has no pair
// of its own (pair 0 is the terminal's default colours): it is drawn as a
// blank in light grey on black, which looks the same.
void NcursesTerminal::SetColors() {
  if (mode_ == ColorMode::kMono) return;
  if (mode_ != ColorMode::kAnsi8 && (COLORS < 16 || COLOR_PAIRS < 16 * 8)) {
    mode_ = ColorMode::kAnsi8;
  }
  if (mode_ == ColorMode::kAnsi8 && COLOR_PAIRS < 8 * 8) {
    mode_ = ColorMode::kMono;
    return;
  }
  // Otherwise ncurses takes light grey on black for the terminal's default
  // colours and sends "default" for it, which is dark text on a light theme.
  use_default_colors();
  const int foregrounds = mode_ == ColorMode::kAnsi8 ? 8 : 16;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      if (fg == 0 && bg == 0) continue;
      init_extended_pair(PairFor(fg, bg), MapDosColor(mode_, fg).index,
                         MapDosColor(mode_, bg).index);
    }
  }
}

int NcursesTerminal::PairFor(int fg, int bg) const {
  int f = mode_ == ColorMode::kAnsi8 ? (fg & 7) : (fg & 15);
  return f * 8 + (bg & 7);
}

bool NcursesTerminal::TooSmall() const {
  return !FitScreen(LINES, COLS).fits;
}

void NcursesTerminal::Resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  clear();  // margins and a reflowed terminal are repainted whole
}

void NcursesTerminal::Present(const TextScreen& screen) {
  if (!last_) last_ = std::make_unique<TextScreen>();
  *last_ = screen;
  if (!started_) Start();
  HandleSignals();
  Draw();
}

void NcursesTerminal::Draw() {
  if (!started_ || !last_ || suspended_) return;
  if (TooSmall()) {
    erase();
    mvaddnstr(0, 0, kEnlarge, COLS);
    if (cursor_state_ != 0) curs_set(0);
    cursor_state_ = 0;
    refresh();
    return;
  }
  const ScreenFit fit = FitScreen(LINES, COLS);
  const int ox = fit.left;
  const TextScreen& s = *last_;
  const bool insert = s.CursorVisible() && s.Shape() == CursorShape::kHalfBlock;
  // A terminal that can neither shape its cursor nor make it very visible
  // shows the insert-mode cursor as a blinking reversed cell of our own.
  const bool stand_in = insert && set_shape_ == nullptr && TermString("cvvis") == nullptr;
  for (int r = 1; r <= kRows; ++r) {
    const int y = fit.TermRow(r);
    if (y < 0) continue;
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = s.At(r, c);
      const int fg = cell.attr & 15;
      const int bg = (cell.attr >> 4) & 7;
      attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
      int pair = 0;
      if (mode_ == ColorMode::kMono) {
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
      } else {
        pair = PairFor(fg, bg);
        if (MapDosColor(mode_, fg).bold) attrs |= A_BOLD;
      }
      std::uint8_t byte = cell.ch;
      if (pair == 0 && mode_ != ColorMode::kMono) {  // black on black
        byte = ' ';
        pair = PairFor(7, 0);
        attrs = A_NORMAL;
      }
      if (stand_in && r == s.CursorRow() && c == s.CursorCol()) {
        attrs = (attrs ^ A_REVERSE) | A_BLINK;
      }
      if (unicode_) {
        wchar_t wc[2] = {static_cast<wchar_t>(cp437::ToUnicode(byte)), L'\0'};
        cchar_t cc;
        setcchar(&cc, wc, attrs, static_cast<short>(pair), nullptr);
        mvadd_wch(y, ox + c - 1, &cc);
      } else {
        cp437::Fallback f = cp437::NonUnicode(byte);
        chtype ch = f.acs != cp437::Acs::kNone
                        ? AcsChar(f.acs)
                        : static_cast<chtype>(static_cast<unsigned char>(f.ascii));
        mvaddch(y, ox + c - 1, ch | attrs | COLOR_PAIR(pair));
      }
    }
  }
  // Visible cursor: 1 normal, 2 the larger insert-mode cursor; hidden over
  // the stand-in, where the terminal can hide it.
  int want = !s.CursorVisible() || stand_in ? 0 : (insert ? 2 : 1);
  if (want != cursor_state_) {
    if (curs_set(want) == ERR && want == 2) curs_set(1);
    cursor_state_ = want;
  }
  if (want != 0 && set_shape_ != nullptr) {
    int shape = want == 2 ? 1 : 3;  // blinking block, blinking underline
    if (shape != shape_state_) {
      SendNow(tiparm(set_shape_, shape));
      shape_state_ = shape;
    }
  }
  move(fit.CursorTermRow(s.CursorRow()), ox + s.CursorCol() - 1);
  refresh();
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
    Resize();
    Draw();
  }
  if (g_resized) {
    g_resized = 0;
    Resize();
    Draw();
  }
}

// The terminal's own cursor shape, once one of ours has been sent.
void NcursesTerminal::RestoreCursorShape() {
  if (shape_state_ >= 0 && reset_shape_ != nullptr) SendNow(reset_shape_);
  shape_state_ = -1;
}

void NcursesTerminal::Suspend() {
  crash::Disarm();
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
  cursor_state_ = -1;
  Resize();
  Draw();
}

std::optional<RawKey> NcursesTerminal::NextKey(std::int64_t now) {
  while (std::optional<RawKey> key = decoder_.Next(now)) {
    if (!key->extended && key->code == 26 && key->mods == 0) {  // Ctrl+Z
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
      char buf[256];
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

void NcursesTerminal::Bell() {
  if (started_) {
    beep();
  } else {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, "\a", 1);
  }
}

void NcursesTerminal::Shutdown() {
  if (!started_) return;
  started_ = false;
  crash::Disarm();
  if (!suspended_) {
    // From the background (stopped from outside, then ended) the terminal
    // is still given back, instead of stopping the program for tty output.
    struct sigaction ttou {};
    ttou.sa_handler = SIG_IGN;
    sigemptyset(&ttou.sa_mask);
    struct sigaction old_ttou {};
    sigaction(SIGTTOU, &ttou, &old_ttou);
    RestoreCursorShape();
    curs_set(1);
    endwin();
    // Without an alternate screen the program's last picture would stay
    // under the shell's prompt.
    const char* clear = TermString("clear");
    if (TermString("rmcup") == nullptr && clear != nullptr) {
      SendNow(clear);
    }
    sigaction(SIGTTOU, &old_ttou, nullptr);
  }
  suspended_ = false;
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  if (g_active == this) g_active = nullptr;
}

}  // namespace stackard
