#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/crash_restore.h"
#include "platform/fatal_error.h"
#include "platform/ncurses_detail.h"
#include "platform/paste_mode.h"
#include "platform/screen_fit.h"
#include "platform/terminfo_probe.h"
#include "platform/text_screen.h"

namespace stackard {

using namespace ncurses_detail;

namespace {

// Drawing: the glyphs of code page 437, terminfo strings sent at once.

constexpr const char* kEnlarge = "Please make this terminal at least 80 x 24 for Stackard.";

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

// putp() writes through stdio, not through ncurses' own output: flushed at
// once, or the string would wait in the buffer until the program ends.
void SendNow(const char* s) {
  putp(s);
  std::fflush(stdout);
}

}  // namespace

const char* ncurses_detail::TermString(const char* cap) {
  char* s = tigetstr(const_cast<char*>(cap));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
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
  if (std::optional<PasteMode> paste =
          PasteModeFor(term ? term : "",
                       {TermString("BE"), TermString("BD"), TermString("PS"), TermString("PE")})) {
    paste_on_ = paste->on;
    paste_off_ = paste->off;
    keys.paste_start = paste->start;
    keys.paste_end = paste->end;
  }
  decoder_ = KeyDecoder(std::move(keys));

  int colors = 0;
  if (has_colors() && start_color() == OK) colors = bright ? 16 : COLORS;
  mode_ = DetectColorMode(term ? term : "", colorterm ? colorterm : "", colors);
  SetColors();

  set_shape_ = TermString("Ss");
  reset_shape_ = TermString("Se");
  very_visible_ = TermString("cvvis") != nullptr;
  can_hide_cursor_ = TermString("civis") != nullptr;
  ArmCrashRestore();
  SetPasteMode(true);
  Resize();
  // Keys typed before the program could read the terminal were typed
  // before any wait for a key began: the first screen must not take them.
  tcflush(STDIN_FILENO, TCIFLUSH);
}

// What a crash handler sends to give the terminal back: the shell's tty
// modes from before the start, and the strings that leave our screen modes.
void NcursesTerminal::ArmCrashRestore() {
  std::string leave;
  for (const char* cap : {"sgr0", "cnorm", "Se", "rmcup"}) {
    if (const char* s = TermString(cap)) leave += s;
  }
  crash::Arm(shell_modes_, paste_off_ + leave);
}

void NcursesTerminal::SetPasteMode(bool on) {
  const std::string& s = on ? paste_on_ : paste_off_;
  if (!s.empty()) SendNow(s.c_str());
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
  const bool stand_in = insert && set_shape_ == nullptr && !very_visible_;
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
  // A hidden cursor stays wherever the drawing left it: no move to send.
  leaveok(stdscr, want == 0 && can_hide_cursor_ ? TRUE : FALSE);
  move(fit.CursorTermRow(s.CursorRow()), ox + s.CursorCol() - 1);
  refresh();
}

// The terminal's own cursor shape, once one of ours has been sent.
void NcursesTerminal::RestoreCursorShape() {
  if (shape_state_ >= 0 && reset_shape_ != nullptr) SendNow(reset_shape_);
  shape_state_ = -1;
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
    SetPasteMode(false);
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