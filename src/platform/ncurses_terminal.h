#pragma once
// The terminal backend over ncursesw. Keys are decoded from the raw bytes
// here (ncurses' own key translation is off), cells are drawn as glyphs.
// ncurses_terminal.cpp starts, draws and gives back the terminal;
// ncurses_input.cpp reads keys, ncurses_signals.cpp handles the signals.

#include <termios.h>

#include <memory>
#include <string>

#include "platform/color_mode.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

namespace stackard {

class TextScreen;

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Handlers for SIGTERM, SIGHUP and SIGINT (end the run: ReadKey throws
  // InputClosed), SIGWINCH, SIGTSTP and SIGCONT, and a terminate handler
  // that gives the terminal back. They only set flags. Call early in main;
  // the first Present calls it too. Safe to call more than once.
  static void InstallProcessHandlers();
  // The signal that ended the run, 0 when none did.
  static int StopSignal();
  // Throws FatalError unless standard input and output are a terminal whose
  // type is known and can place the cursor. Touches nothing.
  static void CheckUsable();

  // The screen is taken over at the first Present, so that a failure before
  // it leaves the terminal untouched.
  void Present(const TextScreen& screen) override;
  std::optional<RawKey> ReadKey(int timeout_ms) override;
  void Bell() override;
  std::string TakePaste() override { return decoder_.TakePaste(); }

  // Gives the terminal back as it was; safe to call more than once.
  void Shutdown();

 private:
  void Start();
  void Draw();
  void HandleSignals();
  void Resize();
  void Suspend();
  void RestoreCursorShape();
  // Bracketed paste on while the program has the terminal, off when not.
  void SetPasteMode(bool on);
  void ArmCrashRestore();
  void SetColors();
  int PairFor(int fg, int bg) const;
  bool TooSmall() const;
  std::optional<RawKey> NextKey(std::int64_t now);

  bool started_ = false;
  termios shell_modes_{};   // the tty modes before the start
  bool suspended_ = false;  // given back at a Ctrl+Z and not taken again
  void* screen_ = nullptr;  // ncurses' SCREEN
  std::unique_ptr<TextScreen> last_;
  KeyDecoder decoder_;
  ColorMode mode_ = ColorMode::kMono;
  bool unicode_ = true;
  int cursor_state_ = -1;              // what curs_set was last given
  int shape_state_ = -1;               // the DECSCUSR shape last sent
  const char* set_shape_ = nullptr;    // terminfo Ss
  const char* reset_shape_ = nullptr;  // terminfo Se
  bool very_visible_ = false;          // terminfo cvvis
  bool can_hide_cursor_ = false;       // terminfo civis
  std::string paste_on_, paste_off_;   // empty: the terminal has no paste mode
};

}  // namespace stackard
