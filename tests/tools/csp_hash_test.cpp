// The hashes by which the web page's policy admits its own script and style:
// a wrong one and the browser refuses to run the page's script.
#include <gtest/gtest.h>

#include <string>

#include "tools/companion/sha256.h"

namespace stackard::companion {
namespace {

TEST(CspHash, NamesTheTextsSha256InBase64) {
  struct Case {
    std::string text, hash;
  };
  const Case cases[] = {
      {"", "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
  };
  for (const Case& c : cases) EXPECT_EQ(CspHash(c.text), c.hash) << c.text;
  // Padding: one and two bytes short of a whole group of three.
  const std::uint8_t bytes[] = {0xFB, 0xFF, 0x00};
  EXPECT_EQ(Base64(bytes, 1), "+w==");
  EXPECT_EQ(Base64(bytes, 2), "+/8=");
  EXPECT_EQ(Base64(bytes, 3), "+/8A");
}

}  // namespace
}  // namespace stackard::companion
