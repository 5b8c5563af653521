#pragma once
// A program in a pseudo-terminal under libvterm (the tests' PtyTerminal),
// timed from outside: when its output for a key ends, how many bytes it
// wrote, whether it is waiting for the next key, and its peak resident size
// when it ends.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure.h"
#include "support/pty_terminal.h"
#include "support/vterm_cell.h"

namespace stackard::bench {

namespace fs = std::filesystem;

using Cell = testing::CellView;
using Screen = std::vector<Cell>;  // 25 rows of 80

inline constexpr int kRows = 25, kCols = 80;

// What one key (or the start) brought: the time from the key to the last
// byte of the answer, and the bytes.
struct Reply {
  double ms = 0;
  std::size_t bytes = 0;
};

class Pty {
 public:
  // Runs `argv` in `dir` on an 80x25 xterm.
  Pty(const fs::path& dir, const std::vector<std::string>& argv) : term_(dir, argv, kCols, kRows) {}
  // Output has ended when nothing more comes for this long.
  static inline int quiet_ms = 60;

  // From the start to the end of the output that makes `done` true (the
  // first screen), with the bytes written until then.
  Reply Started(const std::function<bool()>& done) { return Await(term_.Started(), 0, done); }

  // Types `key` and waits for the answer that makes `done` true, then for
  // the output to end.
  Reply Press(
      const std::string& key, const std::function<bool()>& done = [] { return true; }) {
    // A key typed while the program is busy would wait, or be dropped by a
    // screen that empties the type-ahead: type when it reads.
    auto give_up = Clock::now() + std::chrono::seconds(10);
    while (!WaitingForKey() && Clock::now() < give_up) term_.Pump(1);
    std::size_t before = term_.Output().size();
    auto t0 = Clock::now();
    if (!term_.Type(key)) throw std::runtime_error("write to the terminal");
    Reply r = Await(t0, before, done);
    if (std::getenv("STACKARD_BENCH_TRACE")) {
      std::fprintf(stderr, "key %02x...: %.2f ms, %zu bytes\n", static_cast<unsigned char>(key[0]),
                   r.ms, r.bytes);
    }
    return r;
  }

  // Whether the program sits in a read, or a poll with no time limit: a
  // poll that only looks (the type-ahead being emptied) does not count.
  bool WaitingForKey() const {
    std::ifstream in("/proc/" + std::to_string(term_.Pid()) + "/syscall");
    long nr = -1;
    in >> nr;
    std::vector<unsigned long long> arg;
    std::string word;
    while (arg.size() < 6 && in >> word) arg.push_back(std::stoull(word, nullptr, 16));
    if (arg.size() < 6) return false;
    constexpr unsigned long long kForever = 0xffffffff;  // an int -1
    switch (nr) {                                        // x86-64
      case 0:                                            // read
        return true;
      case 7:  // poll(fds, n, timeout)
        return arg[2] == kForever;
      case 271:  // ppoll(fds, n, timespec, ...)
        return arg[2] == 0;
      case 23:   // select(n, r, w, e, timeval)
      case 270:  // pselect6
        return arg[4] == 0;
      case 232:  // epoll_wait(fd, events, n, timeout)
      case 281:  // epoll_pwait
        return arg[3] == kForever;
      default:
        return false;
    }
  }

  std::string Text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) {
      std::uint32_t ch = At(row, c).ch;
      s += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return s;
  }
  bool Shows(const std::string& text) const {
    for (int r = 1; r <= kRows; ++r) {
      if (Text(r, 1, kCols).find(text) != std::string::npos) return true;
    }
    return false;
  }
  Cell At(int row, int col) const { return term_.Cell(row, col); }
  Screen Snapshot() const { return term_.Snapshot(); }

  // The peak resident size so far, in KiB (since exec: the fork's copy of
  // this process does not count).
  long PeakKiB() const {
    std::ifstream in("/proc/" + std::to_string(term_.Pid()) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    throw std::runtime_error("no VmHWM for the program");
  }

  // Waits for the program to end.
  void AwaitEnd() {
    auto give_up = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < give_up) {
      term_.Pump(20);
      if (term_.Exited()) return;
    }
    throw std::runtime_error("the program did not end");
  }

 private:
  Reply Await(Clock::time_point t0, std::size_t before, const std::function<bool()>& done) {
    auto give_up = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (Clock::now() > give_up) {
        std::string screen;
        for (int r = 1; r <= kRows; ++r) screen += "\n|" + Text(r, 1, kCols);
        throw std::runtime_error("no answer on the screen; it shows:" + screen);
      }
      term_.Pump(100);
    }
    while (term_.Pump(quiet_ms)) {
    }
    return {std::chrono::duration<double, std::milli>(term_.LastOutput() - t0).count(),
            term_.Output().size() - before};
  }

  testing::PtyTerminal term_;
};

}  // namespace stackard::bench
