// The sorted listing leaves equal keys in exactly the order of Shell's sort
// with halving gaps, written out plainly below, at every listing size up to
// a full inventory and on keys like the ones users sort by. Built optimised
// and without the sanitizers (the plain sort on 30000 listings takes minutes
// otherwise); the sanitized suite checks the same sort on smaller cases.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "store/shell_sort.h"

namespace stackard::testing {
namespace {

// The sort as first written: in place on the keys, 1-based, exchanging key
// and record number together. A string_view compares unsigned bytes, the
// shorter first when one leads the other.
std::vector<int> PlainShellSort(std::vector<std::string_view> key) {
  int n = static_cast<int>(key.size());
  std::vector<int> rec(key.size());
  for (int i = 0; i < n; ++i) rec[static_cast<std::size_t>(i)] = i + 1;
  auto K = [&](int p) -> std::string_view& { return key[static_cast<std::size_t>(p - 1)]; };
  auto R = [&](int p) -> int& { return rec[static_cast<std::size_t>(p - 1)]; };
  for (int g = n / 2; g > 0; g /= 2) {
    for (int i = 1; i <= n - g; ++i) {
      int j = i;
      while (K(j) > K(j + g)) {
        std::swap(K(j), K(j + g));
        std::swap(R(j), R(j + g));
        if (j - g < 1) break;
        j -= g;
      }
    }
  }
  return rec;
}

std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

enum class Keys { kTeams, kRepeating, kNames };

const char* NameOf(Keys kind) {
  switch (kind) {
    case Keys::kTeams:
      return "Teams";
    case Keys::kRepeating:
      return "Repeating";
    case Keys::kNames:
      return "Names";
  }
  return "?";
}

void PrintTo(Keys kind, std::ostream* os) {
  *os << NameOf(kind);
}

// 9999 keys of one kind: teams drawn at random from a short list with
// blanks and code page 437 letters among them; positions repeating in a
// fixed cycle (the pattern that makes halving gaps slow); player names that
// are nearly all different.
std::vector<std::string> KeysOf(Keys kind) {
  static const char* const kTeams[] = {// Octal escapes: a hex one would take the letters after it.
                                       "Atlanta Braves",    "Boston Red Sox",
                                       "Montr\202al Expos", "",
                                       "Chicago Cubs",      "n/a",
                                       "New York Mets",     "\216rzte",
                                       "Oakland A's",       "chicago cubs"};
  static const char* const kPositions[] = {"Pitcher", "Catcher",  "Shortstop",
                                           "Pitcher", "Outfield", "Catcher"};
  std::vector<std::string> keys;
  std::uint32_t seed = 1989;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 9999; ++i) {
    switch (kind) {
      case Keys::kTeams:
        keys.push_back(Padded(kTeams[next() % std::size(kTeams)], 38));
        break;
      case Keys::kRepeating:
        keys.push_back(Padded(kPositions[i % std::size(kPositions)], 25));
        break;
      case Keys::kNames:
        keys.push_back(Padded("Player " + std::to_string(next() % 8000), 30));
        break;
    }
  }
  return keys;
}

constexpr int kShards = 16;

class SortOrderAtEverySize : public ::testing::TestWithParam<std::tuple<Keys, int>> {};

TEST_P(SortOrderAtEverySize, IsThePlainSortsOrder) {
  auto [kind, shard] = GetParam();
  const std::vector<std::string> all = KeysOf(kind);
  // Sizes shard, shard + kShards, ...: every shard gets small and large ones.
  for (int n = 1 + shard; n <= 9999; n += kShards) {
    const std::vector<std::string_view> keys(all.begin(), all.begin() + n);
    const std::vector<std::uint32_t> order =
        ShellSortOrder(std::span<const std::string>(all.data(), static_cast<std::size_t>(n)));
    std::vector<int> records;
    records.reserve(order.size());
    for (std::uint32_t i : order) records.push_back(static_cast<int>(i) + 1);
    ASSERT_EQ(records, PlainShellSort(keys)) << n << " cards";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SortOrderAtEverySize,
                         ::testing::Combine(::testing::Values(Keys::kTeams, Keys::kRepeating,
                                                              Keys::kNames),
                                            ::testing::Range(0, kShards)),
                         [](const auto& p) {
                           return std::string(NameOf(std::get<0>(p.param))) + "Shard" +
                                  std::to_string(std::get<1>(p.param));
                         });

}  // namespace
}  // namespace stackard::testing
