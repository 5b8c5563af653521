/*
 * Stateless readings of the system's clocks: local wall time split into calendar fields, and
 * monotonic milliseconds that setting the wall clock does not move.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace stackard {

DateTime SystemClock::Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  // Milliseconds within the second, cut to hundredths: a count ending in 567 gives 56.
  auto cs = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,          tm.tm_hour,
                  tm.tm_min,         tm.tm_sec,     static_cast<int>(cs)};
}

std::int64_t SystemClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::CoarseMs() {
  timespec t{};
  // On Linux both clocks count from the same start, so fallback readings stay comparable.
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0) return MonotonicMs();
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void SystemClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace stackard
