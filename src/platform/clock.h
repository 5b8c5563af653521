#pragma once
// Date, time of day, and a monotonic clock for pacing.

#include <cstdint>

namespace stackard {

struct DateTime {
  int year = 1990, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds from an arbitrary start; never goes back.
  virtual std::int64_t MonotonicMs() = 0;
  // The same count read from a cheaper clock that may lag it by a tick of
  // the system's timer (a few ms): for the checks made between every two
  // records of a scan, where a precise reading would cost more than the work.
  virtual std::int64_t CoarseMs() { return MonotonicMs(); }
  virtual void SleepMs(int ms) = 0;
};

class SystemClock : public Clock {
 public:
  DateTime Now() override;
  std::int64_t MonotonicMs() override;
  std::int64_t CoarseMs() override;
  void SleepMs(int ms) override;
};

}  // namespace stackard
