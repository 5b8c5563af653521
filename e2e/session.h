#pragma once
// The real program in a pseudo-terminal under a real terminal emulator
// (libvterm): real xterm key sequences in, screen cells with colours out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include "platform/key_table.h"
#include "platform/utf8.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
          const std::map<std::string, std::string>& files = {})
      : cols_(cols), rows_(rows) {
    fs::copy_file(fs::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp", dir_ / "Stackard.Hlp");
    for (const auto& [name, bytes] : files) {
      std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Session::OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &Session::OnTermProp;
    callbacks_.bell = &Session::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);

    env.try_emplace("TERM", "xterm-256color");
    env.try_emplace("LANG", "C.UTF-8");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
      if (chdir(dir_.path().c_str()) != 0) _exit(126);
      for (const char* v :
           {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "COLORTERM", "LINES", "COLUMNS", "TMUX", "STY"}) {
        unsetenv(v);
      }
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      if (!command.empty()) {
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (std::string& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
      }
      execl(STACKARD_BINARY, STACKARD_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~Session() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }

  const fs::path& Dir() const { return dir_.path(); }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads what the program wrote, for at most `ms`.
  void Pump(int ms) {
    if (master_ < 0) {
      usleep(static_cast<useconds_t>(ms) * 1000);
      return;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, static_cast<std::size_t>(n));
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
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
  CellView Cell(int row, int col) const { return stackard::testing::CellAt(screen_, row, col); }

  std::string Text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += Utf8(Cell(row, c).ch);
    return s;
  }

  // Whether `text` stands anywhere on the screen.
  bool Shows(const std::string& text) const {
    for (int r = 1; r <= rows_; ++r) {
      if (Text(r, 1, cols_).find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<CellView> Snapshot() const {
    std::vector<CellView> cells;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= cols_; ++c) cells.push_back(Cell(r, c));
    return cells;
  }

  bool Exited() {
    if (status_) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
    return status_.has_value();
  }

  // The exit status, once the program has ended and its last output is read.
  std::optional<int> WaitExit() {
    auto give_up = std::chrono::steady_clock::now() + kPatience;
    while (!Exited() && std::chrono::steady_clock::now() < give_up) Pump(20);
    Pump(50);
    if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
  }

  // The signal that ended the program, once it has ended; nothing when it
  // exited by itself.
  std::optional<int> WaitSignal() {
    WaitExit();
    if (!status_ || !WIFSIGNALED(*status_)) return std::nullopt;
    return WTERMSIG(*status_);
  }

  // The tty modes of the pseudo-terminal as the program left them.
  termios Modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  // Every byte the program wrote so far.
  const std::string& Output() const { return output_; }

  void Signal(int sig) { kill(pid_, sig); }

  // The terminal goes away, as when its window is closed.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  void Resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
  }

  bool AltScreen() const { return altscreen_; }
  int Bells() const { return bells_; }
  bool CursorVisible() const { return cursor_visible_; }
  int CursorShape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  // Counting from 1.
  std::pair<int, int> CursorPos() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return {p.row + 1, p.col + 1};
  }

 private:
  static std::size_t Length(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  }

  static void OnOutput(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<Session*>(user);
    [[maybe_unused]] ssize_t n = write(self->master_, s, len);
  }

  static int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Session*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altscreen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = val->number;
    return 1;
  }

  static int OnBell(void* user) {
    ++static_cast<Session*>(user)->bells_;
    return 1;
  }

  int cols_, rows_;
  stackard::testing::TempDir dir_{"e2e"};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool altscreen_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  std::string output_;
};

// DOS colour numbers as the xterm palette shows them: red and blue swapped.
constexpr int Ansi(int dos) {
  return (dos & 10) | ((dos & 1) << 2) | ((dos & 4) >> 2);
}

}  // namespace e2e
