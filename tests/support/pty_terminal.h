#pragma once
// A program in a pseudo-terminal under a real terminal emulator (libvterm):
// bytes typed in, the emulator's cells, the bytes written, and how the
// program ended. The end-to-end tests and the benchmark table drive the
// program through it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/vterm_cell.h"

namespace stackard::testing {

class PtyTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  // Runs `argv` (looked up on PATH when it names no path) in `dir` on a
  // `cols` x `rows` terminal; TERM is xterm-256color and LANG C.UTF-8 unless
  // `env` says otherwise, and the variables that would tell the program of
  // another terminal or locale are unset.
  PtyTerminal(const std::filesystem::path& dir, const std::vector<std::string>& argv, int cols,
              int rows, std::map<std::string, std::string> env = {})
      : cols_(cols), rows_(rows) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyTerminal::OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &PtyTerminal::OnTermProp;
    callbacks_.bell = &PtyTerminal::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);

    env.try_emplace("TERM", "xterm-256color");
    env.try_emplace("LANG", "C.UTF-8");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      for (const char* v :
           {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "COLORTERM", "LINES", "COLUMNS", "TMUX", "STY"}) {
        unsetenv(v);
      }
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> args;
      args.reserve(argv.size() + 1);
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~PtyTerminal() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // False when not every byte could be written.
  bool Type(const std::string& bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Reads what the program wrote within `ms` into the emulator; false when
  // nothing came.
  bool Pump(int ms) {
    if (master_ < 0) {
      usleep(static_cast<useconds_t>(ms) * 1000);
      return false;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[8192];
    bool got = false;
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got = true;
      last_output_ = Clock::now();
      output_.append(buf, static_cast<std::size_t>(n));
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  // Rows and columns count from 1, as on the program's screen.
  CellView Cell(int row, int col) const { return CellAt(screen_, row, col); }
  // Every cell, row by row.
  std::vector<CellView> Snapshot() const {
    std::vector<CellView> cells;
    for (int r = 1; r <= rows_; ++r)
      for (int c = 1; c <= cols_; ++c) cells.push_back(Cell(r, c));
    return cells;
  }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // The program has ended (and was reaped).
  bool Exited() {
    if (status_) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
    return status_.has_value();
  }
  // The wait status once it has ended.
  std::optional<int> Status() const { return status_; }
  pid_t Pid() const { return pid_; }
  void Signal(int sig) { kill(pid_, sig); }

  // Every byte the program wrote so far, and when the last of them came.
  const std::string& Output() const { return output_; }
  Clock::time_point Started() const { return started_; }
  Clock::time_point LastOutput() const { return last_output_; }

  // The tty modes of the pseudo-terminal as the program left them.
  termios Modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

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
  // The emulator's answers (to a cursor position query, say) go back to the
  // program.
  static void OnOutput(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    [[maybe_unused]] ssize_t n = write(self->master_, s, len);
  }

  static int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altscreen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = val->number;
    return 1;
  }

  static int OnBell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }

  int cols_, rows_;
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
  Clock::time_point started_, last_output_;
  std::string output_;
};

}  // namespace stackard::testing
