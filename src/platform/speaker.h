#pragma once
// The PC speaker: tones that queue up and play in the background.

#include <algorithm>
#include <cmath>

namespace stackard {

// Lengths are kept in thirty-seconds of a PC timer tick (18.2 ticks a second).
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr int kUnitsPerTick = 32;

struct Tone {
  int hz = 0;
  int units = 1;  // 1/32 tick, at least one

  friend bool operator==(const Tone&, const Tone&) = default;
};

// A tone of `ticks` clock ticks, rounded to the nearest 1/32 tick, at least one.
inline Tone MakeTone(int hz, double ticks) {
  int units = static_cast<int>(std::lround(ticks * kUnitsPerTick));
  return Tone{hz, std::max(1, units)};
}

inline double ToneSeconds(const Tone& t) {
  return t.units / (kUnitsPerTick * kTicksPerSecond);
}

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queues the tone and returns at once.
  virtual void Play(const Tone& tone) = 0;
  // False when no sound device could be opened at all.
  virtual bool Available() const { return true; }
};

// Plays nothing.
class SilentSpeaker : public Speaker {
 public:
  void Play(const Tone&) override {}
};

}  // namespace stackard
