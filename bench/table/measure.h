#pragma once
// Rows of the benchmark table and the timing that fills them: Stackard and
// its peer run in turn in one process, so that a machine whose speed drifts
// moves both alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace stackard::bench {

struct Row {
  std::string operation;  // starts with its kind: sort, search, compact, ...
  double stackard = 0;
  double peer = 0;
  std::string peer_name;
  std::string unit;
  double ratio = 0;
  std::optional<double> goal;  // the highest ratio that meets it; none: for information

  bool Met() const { return !goal || ratio <= *goal; }
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Paired {
  double a = 0, b = 0, ratio = 0;
};

// `a` and `b` each run once per call and return what they measured; they
// take turns (a b, b a, a b ...) after one warm-up each. The ratio is the
// median of the ratios of each pair.
template <typename A, typename B>
Paired Alternate(int rounds, A&& a, B&& b) {
  a();
  b();
  std::vector<double> va, vb, ratios;
  for (int i = 0; i < rounds; ++i) {
    double x, y;
    if (i % 2 == 0) {
      x = a();
      y = b();
    } else {
      y = b();
      x = a();
    }
    va.push_back(x);
    vb.push_back(y);
    ratios.push_back(y > 0 ? x / y : 0);
  }
  return {Median(va), Median(vb), Median(ratios)};
}

inline Row MakeRow(std::string operation, const Paired& p, std::string peer_name, std::string unit,
                   std::optional<double> goal) {
  return {std::move(operation), p.a, p.b, std::move(peer_name), std::move(unit), p.ratio, goal};
}

// A figure against a fixed bound (one 60 Hz frame): the ratio is to the bound.
inline Row BoundRow(std::string operation, double value, double bound, std::string bound_name,
                    std::string unit, std::optional<double> goal) {
  return {std::move(operation),          value, bound, std::move(bound_name), std::move(unit),
          bound > 0 ? value / bound : 0, goal};
}

inline constexpr double kFrameMs = 1000.0 / 60.0;
inline constexpr const char* kFrameName = "one 60 Hz frame";

}  // namespace stackard::bench
