#pragma once
// Looking for a search text in one stored field, many places at once: a
// chunk of the field is compared with the bytes that can be stored for the
// text's first two characters, and only where both agree is the rest read
// through the case map. Two forms of the chunk compare, 16 places with SSE2
// and 8 with plain 64-bit words; both give the same places.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stackard::field_scan {

// A text made ready: the bytes each of its first two characters may be
// stored as (the same byte twice when only one), each repeated over 16 bytes.
struct Probe {
  alignas(16) std::array<std::array<std::uint8_t, 16>, 4> lanes{};  // first, first, second, second
  bool two = false;  // the text has a second character
  void Set(std::uint8_t first_a, std::uint8_t first_b, bool has_second, std::uint8_t second_a,
           std::uint8_t second_b) {
    lanes[0].fill(first_a);
    lanes[1].fill(first_b);
    lanes[2].fill(second_a);
    lanes[3].fill(second_b);
    two = has_second;
  }
};

// Bit k set when the text may begin at p[k], for k below the chunk's width;
// reads p[0] to p[kWidth] (one byte more, for the second character).
struct WordChunk {
  static constexpr std::size_t kWidth = 8;
  static std::uint64_t Word(const std::uint8_t* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
  }
  static std::uint64_t Repeated(const std::array<std::uint8_t, 16>& lane) {
    return lane[0] * 0x0101010101010101ULL;
  }
  // The high bit of every byte equal to the byte repeated in `b`, of no other.
  static std::uint64_t Equal(std::uint64_t w, std::uint64_t b) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = w ^ b;
    return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
  }
  static std::uint32_t Starts(const std::uint8_t* p, const Probe& q) {
    const std::uint64_t a = Word(p);
    std::uint64_t hit = Equal(a, Repeated(q.lanes[0])) | Equal(a, Repeated(q.lanes[1]));
    if (q.two) {
      const std::uint64_t b = Word(p + 1);
      hit &= Equal(b, Repeated(q.lanes[2])) | Equal(b, Repeated(q.lanes[3]));
    }
    // The high bit of byte k to bit k.
    return static_cast<std::uint32_t>(((hit >> 7) * 0x0102040810204080ULL) >> 56);
  }
};

#if defined(__SSE2__)
struct SseChunk {
  static constexpr std::size_t kWidth = 16;
  static __m128i Lane(const std::array<std::uint8_t, 16>& lane) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lane.data()));
  }
  static std::uint32_t Starts(const std::uint8_t* p, const Probe& q) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(a, Lane(q.lanes[0])), _mm_cmpeq_epi8(a, Lane(q.lanes[1])));
    if (q.two) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      hit = _mm_and_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(b, Lane(q.lanes[2])),
                                            _mm_cmpeq_epi8(b, Lane(q.lanes[3]))));
    }
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
  }
};
using FastChunk = SseChunk;
#else
using FastChunk = WordChunk;
#endif

// Starts for a chunk that would read past the readable bytes: on a copy.
template <typename Chunk>
[[gnu::noinline]] std::uint32_t StartsNearEnd(const std::uint8_t* p, std::size_t room,
                                              const Probe& probe) {
  std::uint8_t tail[Chunk::kWidth + 1] = {};
  std::memcpy(tail, p, room);
  return Chunk::Starts(tail, probe);
}

// Whether `text` (m bytes, m >= 1) occurs in the `width` bytes at `field`
// read through `map`, given its probe. `room` bytes are readable from
// `field` (at least `width`); a chunk that would read past them is copied.
template <typename Chunk>
bool Finds(const std::uint8_t* field, std::size_t width, std::size_t room, const std::uint8_t* text,
           std::size_t m, const Probe& probe, const std::uint8_t* map) {
  if (m > width) return false;
  const std::size_t starts = width - m + 1;  // the places the text may begin
  for (std::size_t at = 0; at < starts; at += Chunk::kWidth) {
    std::uint32_t hits = at + Chunk::kWidth + 1 <= room
                             ? Chunk::Starts(field + at, probe)
                             : StartsNearEnd<Chunk>(field + at, room - at, probe);
    if (starts - at < Chunk::kWidth) hits &= (1U << (starts - at)) - 1;
    // The first two characters agree at every place left; the rest is read.
    for (; hits != 0; hits &= hits - 1) {
      const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(hits));
      std::size_t k = 2;
      while (k < m && map[field[i + k]] == text[k]) ++k;
      if (k >= m) return true;
    }
  }
  return false;
}

// The chunks a text of one or two characters (m bytes) is looked for in,
// for a field of `width` bytes with `room` readable: `full` whole chunks
// read in place, then at most one more whose places are cut to `last_mask`
// and which is read from a copy when it would pass the readable bytes.
struct ShortPlan {
  std::size_t full = 0;
  bool last = false;
  bool last_near_end = false;
  std::uint32_t last_mask = 0;
  template <typename Chunk>
  static ShortPlan For(std::size_t width, std::size_t room, std::size_t m) {
    ShortPlan plan;
    if (m > width) return plan;
    const std::size_t starts = width - m + 1;
    std::size_t at = 0;
    while (at + Chunk::kWidth <= starts && at + Chunk::kWidth + 1 <= room) {
      ++plan.full;
      at += Chunk::kWidth;
    }
    if (at < starts) {
      plan.last = true;
      plan.last_near_end = at + Chunk::kWidth + 1 > room;
      plan.last_mask = starts - at >= Chunk::kWidth ? ~std::uint32_t{0}
                                                    : (std::uint32_t{1} << (starts - at)) - 1;
    }
    return plan;
  }
};

// Whether the text of a plan occurs in the field: the probe alone decides,
// so every chunk is compared and their places joined, with no branch on
// what the field holds.
template <typename Chunk>
bool HoldsShort(const std::uint8_t* field, std::size_t room, const ShortPlan& plan,
                const Probe& probe) {
  std::uint32_t any = 0;
  const std::uint8_t* p = field;
  for (std::size_t c = 0; c < plan.full; ++c, p += Chunk::kWidth) any |= Chunk::Starts(p, probe);
  if (plan.last) {
    const std::uint32_t hits =
        plan.last_near_end
            ? StartsNearEnd<Chunk>(p, room - static_cast<std::size_t>(p - field), probe)
            : Chunk::Starts(p, probe);
    any |= hits & plan.last_mask;
  }
  return any != 0;
}

}  // namespace stackard::field_scan
