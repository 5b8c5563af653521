/*
 * Translates single bytes to Unicode and back, and picks substitutes for terminals that cannot
 * show Unicode. One 256-entry glyph table is the source for both directions: the forward lookup
 * indexes it, and the reverse table is filled from it at compile time, so a changed glyph carries
 * over to both. The substitutes come from two separate tables, one of ASCII characters and one of
 * line-drawing codes, which have to be kept in step with the glyphs by hand. All the tables are
 * constant, so the functions share no changing state and can be called in any order.
 */
#include "platform/cp437.h"

#include <array>

namespace stackard::cp437 {

namespace {

// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII stand-ins, byte by byte, for terminals without Unicode.
constexpr char kAscii[257] =
    " @@**** o0o  ++*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>###||||++||+++++"
    "++++-+||++==|=+====++++++++#####"
    "aBGpSsutFOOdHfeU=+><()/=o..Vn2# ";
// clang-format on

struct AcsEntry {
  std::uint8_t byte;
  Acs acs;
};

// Several bytes may share one code, since double and mixed lines fall back to single ones: 179 and
// 186 both become kVLine, and the half blocks 220 to 223 become kBlock. A byte without an entry
// keeps kNone.
constexpr AcsEntry kAcs[] = {
    {4, Acs::kDiamond},    {7, Acs::kBullet},      {16, Acs::kRArrow},    {17, Acs::kLArrow},
    {24, Acs::kUArrow},    {25, Acs::kDArrow},     {26, Acs::kRArrow},    {27, Acs::kLArrow},
    {30, Acs::kUArrow},    {31, Acs::kDArrow},     {156, Acs::kSterling}, {176, Acs::kBoard},
    {177, Acs::kCkBoard},  {178, Acs::kCkBoard},   {179, Acs::kVLine},    {180, Acs::kRTee},
    {181, Acs::kRTee},     {182, Acs::kRTee},      {183, Acs::kUrCorner}, {184, Acs::kUrCorner},
    {185, Acs::kRTee},     {186, Acs::kVLine},     {187, Acs::kUrCorner}, {188, Acs::kLrCorner},
    {189, Acs::kLrCorner}, {190, Acs::kLrCorner},  {191, Acs::kUrCorner}, {192, Acs::kLlCorner},
    {193, Acs::kBTee},     {194, Acs::kTTee},      {195, Acs::kLTee},     {196, Acs::kHLine},
    {197, Acs::kPlus},     {198, Acs::kLTee},      {199, Acs::kLTee},     {200, Acs::kLlCorner},
    {201, Acs::kUlCorner}, {202, Acs::kBTee},      {203, Acs::kTTee},     {204, Acs::kLTee},
    {205, Acs::kHLine},    {206, Acs::kPlus},      {207, Acs::kBTee},     {208, Acs::kBTee},
    {209, Acs::kTTee},     {210, Acs::kTTee},      {211, Acs::kLlCorner}, {212, Acs::kLlCorner},
    {213, Acs::kUlCorner}, {214, Acs::kUlCorner},  {215, Acs::kPlus},     {216, Acs::kPlus},
    {217, Acs::kLrCorner}, {218, Acs::kUlCorner},  {219, Acs::kBlock},    {220, Acs::kBlock},
    {221, Acs::kBlock},    {222, Acs::kBlock},     {223, Acs::kBlock},    {227, Acs::kPi},
    {241, Acs::kPlMinus},  {242, Acs::kGreaterEq}, {243, Acs::kLessEq},   {248, Acs::kDegree},
    {249, Acs::kBullet},   {250, Acs::kBullet},    {254, Acs::kBlock},
};

// Unicode -> byte, looked up directly: every glyph lies below U+2700.
// 0 stands for none (byte 0 is drawn as a blank, and a blank is 32).
constexpr char32_t kReverseEnd = 0x2700;
// Inverts kGlyphs into an array indexed by code point, at the cost of 9984 bytes. A glyph at or
// above kReverseEnd would index past the array, which stops the compile-time construction, so
// raise the bound before adding one.
struct Reverse {
  std::array<std::uint8_t, kReverseEnd> bytes{};
  constexpr Reverse() {
    // Byte 0 is skipped because it shares U+0020 with byte 32; visiting it last would overwrite 32
    // with 0 and make the blank look unmapped. Counting down lets the lowest byte win should two
    // others ever share a glyph.
    for (int b = 255; b >= 1; --b) {
      bytes[kGlyphs[static_cast<std::size_t>(b)]] = static_cast<std::uint8_t>(b);
    }
  }
};
constexpr Reverse kReverse;

}  // namespace

// A byte cannot index outside the 256 entries, and byte 0 yields U+0020, so the result is never 0.
char32_t ToUnicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

std::optional<std::uint8_t> FromUnicode(char32_t c) {
  // The range test has to come first, as it guards the array read. Control characters such as
  // U+000D give nothing, because bytes 0 to 31 are stored under their picture glyphs; U+00E9 gives
  // 130.
  if (c >= kReverseEnd || kReverse.bytes[c] == 0) return std::nullopt;
  return kReverse.bytes[c];
}

// Fills in both substitutes, leaving the choice to the caller: 196 gives kHLine and '-', while 65
// gives kNone and 'A'.
Fallback NonUnicode(std::uint8_t byte) {
  Fallback f;
  f.ascii = kAscii[byte];
  // The scan runs to the end, so a later entry for the same byte would win; the table lists each
  // byte once.
  for (const AcsEntry& e : kAcs) {
    if (e.byte == byte) f.acs = e.acs;
  }
  return f;
}

}  // namespace stackard::cp437
