#pragma once
// The terminal backend over ncursesw.

#include "platform/terminal.h"

namespace stackard {

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal();
  ~NcursesTerminal() override;

  // The screen is taken over at the first Present, so that a failure before
  // it leaves the terminal untouched.
  void Present(const TextScreen& screen) override;
  std::optional<RawKey> ReadKey(int timeout_ms) override;
  void Bell() override;

  // Gives the terminal back as it was; safe to call more than once.
  void Shutdown();

 private:
  bool started_ = false;
};

}  // namespace stackard
