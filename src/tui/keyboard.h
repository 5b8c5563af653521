#pragma once
// The keyboard: type-ahead and the two trapped key events (F1 and Esc).
// Every read, blocking or not, passes each raw key through the traps.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace stackard {

class TextScreen;

enum class TrapState { kOff, kArmed, kHeld };

// Thrown by the Esc handler: whatever runs is abandoned for the main menu.
struct AbandonToMainMenu {};

class Keyboard {
 public:
  using Action = std::function<void()>;

  Keyboard(Terminal& terminal, const TextScreen& screen, Clock& clock);

  void BindHelp(Action action) { help_.action = std::move(action); }
  void BindEscape(Action action) { escape_.action = std::move(action); }

  // Arming a held event with a press remembered runs its action at once.
  void SetHelp(TrapState state) { help_.Set(state); }
  void SetEscape(TrapState state) { escape_.Set(state); }
  TrapState Help() const { return help_.state; }
  TrapState Escape() const { return escape_.state; }

  // Waits for the next ordinary key; the screen is shown first. Shift comes
  // folded into the keys it does not change (Shift+Up is Up), as on the PC.
  // A paste comes as key::kPaste, its text from TakePaste.
  RawKey Wait();
  // The text of the paste Wait returned last (see Terminal::TakePaste).
  std::string TakePaste() { return std::move(paste_); }
  // Takes the keys already typed, serving the traps; ordinary keys stay in
  // the type-ahead. Busy loops call it between steps, as often as they like:
  // it looks at the terminal only every few milliseconds and shows the
  // screen at most about 30 times a second.
  void Poll() {
    Poll([] {});
  }
  // Poll, running `draw` first whenever the screen is about to be shown or
  // a trapped key could act: for a display that changes with every step
  // (a count of records) but is seen only then.
  template <typename Draw>
  void Poll(Draw&& draw) {
    const std::int64_t now = clock_.CoarseMs();
    const bool show = now - last_present_ms_ >= kFrameMs;
    const bool look = now - last_look_ms_ >= kLookMs || now < last_look_ms_;
    if (show || look) draw();
    if (show) Present();
    if (look) TakeWaiting();
  }
  // Poll for a loop whose steps take microseconds (a record of a scan),
  // `step` counting them on by one from 0. Even the cheap clock costs more
  // than such a step, so only every kStepsPerReading-th step reads it: a
  // trapped key still acts, and the screen is still shown, well within a
  // frame. The first step looks at the terminal at once, so that a key
  // typed before a short loop acts during it.
  template <typename Draw>
  void PollStep(int step, Draw&& draw) {
    if (step % kStepsPerReading != 0) return;
    if (step == 0) last_look_ms_ = kNeverMs;
    Poll(draw);
  }
  // Waits `ms` with the keyboard live: F1 and Esc are served as they come,
  // other keys go to the type-ahead.
  void Pause(int ms);
  // Throws away ordinary keys typed ahead (trapped keys are still served).
  // A paste is kept: it is text sent on purpose, not a key struck too soon.
  void Flush();

  void Present();

 private:
  // The screen is shown at most once a frame. A look at the terminal is a
  // system call: a busy loop over thousands of records looks this often at
  // most, so a trapped key still acts well within a frame.
  static constexpr std::int64_t kFrameMs = 33;
  static constexpr std::int64_t kLookMs = 4;
  static constexpr int kStepsPerReading = 32;

  // One trapped event: its state, a press remembered while held, its action.
  struct Event {
    TrapState state = TrapState::kOff;
    bool pending = false;
    Action action;

    void Set(TrapState s);
    // A press of the event's key; true when the event took it.
    bool Take();
    void Run();
  };

  // True when a trap took the key.
  bool Trap(const RawKey& key);
  // Takes everything waiting at the terminal, without waiting.
  void TakeWaiting();
  // Into the type-ahead, a paste with its text.
  void Keep(const RawKey& key);

  Terminal& terminal_;
  const TextScreen& screen_;
  Clock& clock_;
  Event help_, escape_;
  std::deque<RawKey> ahead_;
  std::deque<std::string> pastes_;  // the texts of the pastes in ahead_, in order
  std::string paste_;
  static constexpr std::int64_t kNeverMs = -1000;
  std::int64_t last_present_ms_ = kNeverMs;
  std::int64_t last_look_ms_ = kNeverMs;
};

bool IsHelpKey(const RawKey& key);
bool IsEscapeKey(const RawKey& key);

}  // namespace stackard
