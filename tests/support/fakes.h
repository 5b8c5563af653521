#pragma once
// Test doubles for the speaker, the clock and a terminal nobody uses.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace stackard::testing {

// Logs every tone instead of playing it.
class ToneLog : public Speaker {
 public:
  void Play(const Tone& tone) override { tones.push_back(tone); }
  bool Available() const override { return available; }
  void Clear() { tones.clear(); }

  std::vector<Tone> tones;
  bool available = true;
};

// A terminal with no keys and nothing to show: for timing the work alone.
class NullTerminal : public Terminal {
 public:
  void Present(const TextScreen&) override {}
  std::optional<RawKey> ReadKey(int) override { return std::nullopt; }
  void Bell() override {}
};

// A clock that shows a fixed moment; monotonic time advances by sleeping,
// by hand, and by `ms_per_reading` at every reading, which stands for the
// work done between two readings.
class FixedClock : public Clock {
 public:
  DateTime Now() override { return now; }
  std::int64_t MonotonicMs() override {
    ms += ms_per_reading;
    return ms;
  }
  void SleepMs(int d) override {
    slept_ms += d;
    ms += d;
  }

  DateTime now{1990, 3, 5, 14, 5, 0, 0};
  std::int64_t ms = 0;
  std::int64_t slept_ms = 0;
  std::int64_t ms_per_reading = 0;
};

}  // namespace stackard::testing
