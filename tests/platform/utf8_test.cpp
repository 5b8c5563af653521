// The one UTF-8 encoder and decoder: every length, the forms that must be
// refused, and what a text cut short gives.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace stackard {
namespace {

// The set holds characters of one, two, three and four bytes, up to U+10FFFF, the highest code
// point. Decoding must use exactly the bytes that were encoded.
TEST(Utf8, EncodesAndDecodesEveryLength) {
  for (char32_t c : {U'A', U'\u00e9', U'\u2591', U'\u20ac', U'\U0001F0A1', U'\U0010FFFF'}) {
    const std::string bytes = utf8::Encode(c);
    const utf8::Decoded d = utf8::DecodeAt(bytes, 0);
    EXPECT_EQ(d.status, utf8::Decoded::kChar) << static_cast<unsigned>(c);
    EXPECT_EQ(d.length, bytes.size());
    EXPECT_EQ(d.c, c);
  }
  // A round trip would still pass if encoder and decoder shared the same mistake, so these lines
  // pin the actual bytes.
  EXPECT_EQ(utf8::Encode(U'\u00e9'), "\xC3\xA9");
  EXPECT_EQ(utf8::Encode(U'\u2591'), "\xE2\x96\x91");
  EXPECT_EQ(utf8::Decode("a\xC3\xA9\xE2\x96\x91"), U"a\u00e9\u2591");
}

TEST(Utf8, RefusesBadFormsAndSaysHowMuchToDrop) {
  struct Case {
    const char* name;
    std::string bytes;
    utf8::Decoded::Status status;
    std::size_t length;
  };
  // The length is how many bytes to drop. In E2 80-style forms that break at the second byte it is
  // 1; E2 96 followed by x drops 2, so the x is kept. Input that merely ends too early is
  // incomplete, not invalid.
  const Case cases[] = {
      {"a continuation byte first", "\x80x", utf8::Decoded::kInvalid, 1},
      {"overlong two bytes", "\xC0\xAF", utf8::Decoded::kInvalid, 1},
      {"overlong three bytes", "\xE0\x80\x80", utf8::Decoded::kInvalid, 1},
      {"overlong four bytes", "\xF0\x80\x80\x80", utf8::Decoded::kInvalid, 1},
      {"a surrogate", "\xED\xA0\x80", utf8::Decoded::kInvalid, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", utf8::Decoded::kInvalid, 1},
      {"no such lead byte", "\xF5\x80\x80\x80", utf8::Decoded::kInvalid, 1},
      {"broken off in the third byte", "\xE2\x96x", utf8::Decoded::kInvalid, 2},
      {"cut short after two of three", "\xE2\x96", utf8::Decoded::kIncomplete, 2},
      {"cut short after the lead", "\xF0", utf8::Decoded::kIncomplete, 1},
  };
  for (const Case& c : cases) {
    const utf8::Decoded d = utf8::DecodeAt(c.bytes, 0);
    EXPECT_EQ(d.status, c.status) << c.name;
    EXPECT_EQ(d.length, c.length) << c.name;
  }
  // The two dropped bytes become one U+FFFD, not two.
  EXPECT_EQ(utf8::Decode("a\xE2\x96x"), U"a\uFFFDx");
}

}  // namespace
}  // namespace stackard
