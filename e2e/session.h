#pragma once
// The real program in a pseudo-terminal under a real terminal emulator
// (libvterm): real xterm key sequences in, screen cells with colours out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/key_table.h"
#include "platform/text_screen.h"
#include "platform/utf8.h"
#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "support/vterm_cell.h"

namespace e2e {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(30);

// xterm's keys, from the key table.
inline const std::string kF1{stackard::KeyNamed("F1").xterm};
inline const std::string kEsc{stackard::KeyNamed("Esc").xterm};
inline const std::string kDown{stackard::KeyNamed("Down").xterm};
inline const std::string kUp{stackard::KeyNamed("Up").xterm};
inline const std::string kEnter{stackard::KeyNamed("Enter").xterm};
inline const std::string kIns{stackard::KeyNamed("Ins").xterm};
inline const std::string kPgDn{stackard::KeyNamed("PgDn").xterm};
inline const std::string kF2{stackard::KeyNamed("F2").xterm};
inline const std::string kF8{stackard::KeyNamed("F8").xterm};
inline const std::string kEnd{stackard::KeyNamed("End").xterm};

// Text as a terminal in bracketed-paste mode sends it when it is pasted.
inline std::string Pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}
// xterm's switches of that mode.
inline const std::string kPasteOn = "\x1b[?2004h", kPasteOff = "\x1b[?2004l";

inline std::string Utf8(std::uint32_t c) {
  return stackard::utf8::Encode(c);
}

using stackard::testing::CellView;

// One run of the program: a temp directory, a pty, an emulator behind it.
class Session {
 public:
  // `command` runs instead of the program itself when given (a shell, say).
  // `files` (name, bytes) are in its directory before it starts.
  Session(int cols, int rows, std::map<std::string, std::string> env = {},
          std::vector<std::string> command = {},
          const std::map<std::string, std::string>& files = {}) {
    fs::copy_file(fs::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp", dir_ / "Stackard.Hlp");
    for (const auto& [name, bytes] : files) {
      std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    if (command.empty()) command = {STACKARD_BINARY};
    pty_ = std::make_unique<stackard::testing::PtyTerminal>(dir_.path(), command, cols, rows,
                                                            std::move(env));
  }

  const fs::path& Dir() const { return dir_.path(); }

  void Type(const std::string& bytes) { ASSERT_TRUE(pty_->Type(bytes)); }

  // Reads what the program wrote, for at most `ms`.
  void Pump(int ms) { pty_->Pump(ms); }

  // Reads what the program writes for the whole of `ms` (beeps waited out).
  void PumpFor(int ms) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
         std::chrono::steady_clock::now() < until;) {
      Pump(10);
    }
  }

  // Polls the emulator's screen until `done` holds; false if it never did.
  bool WaitUntil(const std::function<bool()>& done) {
    auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < give_up) {
      if (done()) return true;
      Pump(20);
      if (Exited() && !done()) {
        Pump(0);
        return done();
      }
    }
    return done();
  }

  bool WaitForText(int row, int col, const std::string& text) {
    return WaitUntil(
        [&] { return Text(row, col, col + static_cast<int>(Length(text)) - 1) == text; });
  }

  // Rows and columns count from 1, as on the program's screen.
  CellView Cell(int row, int col) const { return pty_->Cell(row, col); }

  std::string Text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += Utf8(Cell(row, c).ch);
    return s;
  }

  // Whether `text` stands anywhere on the screen.
  bool Shows(const std::string& text) const {
    for (int r = 1; r <= pty_->Rows(); ++r) {
      if (Text(r, 1, pty_->Cols()).find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<CellView> Snapshot() const { return pty_->Snapshot(); }

  bool Exited() { return pty_->Exited(); }

  // The exit status, once the program has ended and its last output is read.
  std::optional<int> WaitExit() {
    auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!Exited() && std::chrono::steady_clock::now() < give_up) Pump(20);
    Pump(50);
    std::optional<int> status = pty_->Status();
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
  }

  // The signal that ended the program, once it has ended; nothing when it
  // exited by itself.
  std::optional<int> WaitSignal() {
    WaitExit();
    std::optional<int> status = pty_->Status();
    if (!status || !WIFSIGNALED(*status)) return std::nullopt;
    return WTERMSIG(*status);
  }

  // The tty modes of the pseudo-terminal as the program left them.
  termios Modes() const { return pty_->Modes(); }

  // Every byte the program wrote so far.
  const std::string& Output() const { return pty_->Output(); }

  // Whether the last switch of the paste mode the program sent put it on.
  bool PasteMode() const {
    const std::string& out = Output();
    std::size_t on = out.rfind(kPasteOn), off = out.rfind(kPasteOff);
    return on != std::string::npos && (off == std::string::npos || off < on);
  }

  void Signal(int sig) { pty_->Signal(sig); }

  // The terminal goes away, as when its window is closed.
  void HangUp() { pty_->HangUp(); }

  void Resize(int cols, int rows) { pty_->Resize(cols, rows); }

  bool AltScreen() const { return pty_->AltScreen(); }
  int Bells() const { return pty_->Bells(); }
  bool CursorVisible() const { return pty_->CursorVisible(); }
  int CursorShape() const { return pty_->CursorShape(); }  // VTERM_PROP_CURSORSHAPE_*
  // Counting from 1.
  std::pair<int, int> CursorPos() const { return pty_->CursorPos(); }

 private:
  static std::size_t Length(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  }

  stackard::testing::TempDir dir_{"e2e"};
  std::unique_ptr<stackard::testing::PtyTerminal> pty_;
};

// DOS colours (DosColor) as the xterm palette shows them: red and blue swapped.
constexpr int Ansi(int dos) {
  return (dos & 10) | ((dos & 1) << 2) | ((dos & 4) >> 2);
}

}  // namespace e2e
