#include "store/shell_sort.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace stackard {

namespace {

// One entry while sorting: its key's rank and where it came from.
struct Ranked {
  std::uint32_t rank;
  std::uint32_t from;
};

// Dense ranks of the keys: equal keys share one, and ranks order as the
// keys do byte by byte. Only the distinct keys are compared, which for the
// usual fields (teams, positions, years) are few.
std::vector<Ranked> RankKeys(std::span<const std::string> key, std::size_t& distinct) {
  const std::size_t n = key.size();
  std::unordered_map<std::string_view, std::uint32_t> id_of;
  id_of.reserve(n);
  std::vector<std::string_view> first;  // each distinct key, by id
  std::vector<Ranked> entries(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto [it, added] = id_of.try_emplace(key[i], static_cast<std::uint32_t>(first.size()));
    if (added) first.push_back(it->first);
    entries[i] = {it->second, static_cast<std::uint32_t>(i)};
  }
  distinct = first.size();
  std::vector<std::uint32_t> by_key(distinct);
  std::iota(by_key.begin(), by_key.end(), 0u);
  // std::string_view compares unsigned bytes, the shorter key first when
  // one leads the other.
  std::sort(by_key.begin(), by_key.end(),
            [&first](std::uint32_t a, std::uint32_t b) { return first[a] < first[b]; });
  std::vector<std::uint32_t> rank(distinct);
  for (std::size_t r = 0; r < distinct; ++r) rank[by_key[r]] = static_cast<std::uint32_t>(r);
  for (Ranked& e : entries) e.rank = rank[e.rank];
  return entries;
}

// One pass of Shell's sort on the chain start, start+g, ...: an insertion
// of each entry behind the nearest one not greater, which is a stable sort
// of the chain. Where the insertions would take long (regularly repeating
// keys make the halving gaps quadratic), the chain is sorted at once by
// (rank, place in chain): insertion only ever moves an entry past greater
// ones, so equal keys keep their order and the result is the same.
void SortChain(std::vector<Ranked>& e, std::size_t start, std::size_t g,
               std::vector<std::uint64_t>& scratch, std::vector<std::uint32_t>& from) {
  const std::size_t n = e.size();
  const std::size_t len = (n - 1 - start) / g + 1;
  std::ptrdiff_t budget = static_cast<std::ptrdiff_t>(8 * len + 64);
  bool done = true;
  for (std::size_t k = 1; k < len; ++k) {
    std::size_t p = start + k * g;
    const Ranked v = e[p];
    while (p > start && e[p - g].rank > v.rank) {
      e[p] = e[p - g];
      p -= g;
      --budget;
    }
    e[p] = v;
    if (budget < 0 && k + 1 < len) {
      done = false;
      break;
    }
  }
  if (done) return;
  scratch.resize(len);
  from.resize(len);
  for (std::size_t c = 0; c < len; ++c) {
    const Ranked& x = e[start + c * g];
    scratch[c] = (static_cast<std::uint64_t>(x.rank) << 32) | c;
    from[c] = x.from;
  }
  std::sort(scratch.begin(), scratch.end());
  for (std::size_t c = 0; c < len; ++c) {
    e[start + c * g] = {static_cast<std::uint32_t>(scratch[c] >> 32),
                        from[static_cast<std::uint32_t>(scratch[c])]};
  }
}

// The same pass where the gap before was twice this one: the chain start,
// start+g, ... then interleaves two chains that pass left sorted, at the even
// and at the odd places. Its stable sort is their merge, equal keys going in
// the order of their places: the even entry i before the odd entry j while
// i <= j. One linear merge instead of insertions that can go quadratic.
void MergeChain(std::vector<Ranked>& e, std::size_t start, std::size_t g,
                std::vector<Ranked>& scratch) {
  const std::size_t n = e.size();
  const std::size_t len = (n - 1 - start) / g + 1;
  const std::size_t evens = (len + 1) / 2, odds = len / 2;
  scratch.resize(len);
  for (std::size_t c = 0; c < len; ++c) scratch[c] = e[start + c * g];
  std::size_t i = 0, j = 0, out = start;
  while (i < evens && j < odds) {
    const Ranked& a = scratch[2 * i];
    const Ranked& b = scratch[2 * j + 1];
    if (a.rank < b.rank || (a.rank == b.rank && i <= j)) {
      e[out] = a;
      ++i;
    } else {
      e[out] = b;
      ++j;
    }
    out += g;
  }
  for (; i < evens; ++i, out += g) e[out] = scratch[2 * i];
  for (; j < odds; ++j, out += g) e[out] = scratch[2 * j + 1];
}

}  // namespace

std::vector<std::uint32_t> ShellSortOrder(std::span<const std::string> key) {
  const std::size_t n = key.size();
  std::size_t distinct = 0;
  std::vector<Ranked> e = RankKeys(key, distinct);
  std::vector<std::uint32_t> order(n);
  if (distinct == n) {
    // No two keys equal: there is only one ascending order.
    for (const Ranked& x : e) order[x.rank] = x.from;
    return order;
  }
  std::vector<std::uint64_t> scratch;
  std::vector<std::uint32_t> from;
  std::vector<Ranked> halves;
  std::size_t before = 0;  // the gap of the pass before
  for (std::size_t g = n / 2; g > 0; before = g, g /= 2) {
    for (std::size_t start = 0; start < g && start + g < n; ++start) {
      if (before == 2 * g) {
        MergeChain(e, start, g, halves);
      } else {
        SortChain(e, start, g, scratch, from);
      }
    }
  }
  for (std::size_t p = 0; p < n; ++p) order[p] = e[p].from;
  return order;
}

}  // namespace stackard
