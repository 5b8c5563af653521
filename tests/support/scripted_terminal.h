#pragma once
// A terminal driven by a script of keys. Each key is pressed at the next
// blocking wait; a key marked "ahead" is already typed and is taken by any
// read, also a poll or a flush. A key given with a delay is struck that many
// milliseconds of the test clock after the key before it was taken: by a
// poll, a flush or a wait, whichever reads first once it has come; a wait
// that comes earlier lets the clock run up to it. When the script runs dry
// during a wait the run ends with InputClosed.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_table.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "support/fakes.h"

namespace stackard::testing {

struct ScriptKey {
  enum When { kAtWait, kAhead, kAfter, kCheckpoint };
  RawKey key;
  When when = kAtWait;
  int delay_ms = 0;               // kAfter
  std::function<void()> check{};  // kCheckpoint
  std::string paste{};            // the text of a key::kPaste
};

class ScriptedTerminal : public Terminal {
 public:
  void Present(const TextScreen& screen) override {
    ++presents;
    shown = screen.Cells();
    if (on_present) on_present(screen);
  }
  std::optional<RawKey> ReadKey(int timeout_ms) override;
  void Bell() override { ++bells; }
  std::string TakePaste() override { return std::move(paste_); }

  // Keys pressed one per wait.
  ScriptedTerminal& Press(RawKey k);
  ScriptedTerminal& Type(std::string_view chars);  // one key per character
  // A paste at the next wait: `text` as the terminal hands it over (code
  // page 437, tab 9, line end 13, 0 for a character that page lacks).
  ScriptedTerminal& Paste(std::string text);
  // Keys already typed when the next read of any kind comes.
  ScriptedTerminal& Ahead(RawKey k);
  ScriptedTerminal& AheadPaste(std::string text);
  // A key struck `ms` after the one before it was taken (needs `clock`).
  ScriptedTerminal& After(int ms, RawKey k);
  ScriptedTerminal& After(int ms, std::string_view chars);  // each `ms` after the last
  // `check` runs at the next blocking wait, before the keys after it are
  // struck: one run looks at every stage of a journey.
  ScriptedTerminal& Checkpoint(std::function<void()> check);

  bool Empty() const { return script_.empty(); }
  std::size_t Left() const { return script_.size(); }

  int presents = 0;
  ScreenCells shown{};                                // what the last Present showed
  std::function<void(const TextScreen&)> on_present;  // sees every screen shown
  int bells = 0;
  FixedClock* clock = nullptr;         // the program's clock, for keys given a delay
  std::vector<std::int64_t> taken_at;  // the clock when each key was taken

 private:
  RawKey Take();

  std::deque<ScriptKey> script_;
  std::string paste_;          // of the paste taken last
  std::int64_t taken_ms_ = 0;  // when the last key was taken
};

}  // namespace stackard::testing
