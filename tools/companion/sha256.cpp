/*
 * Hashes a text with nettle and spells the digest as a CSP hash source. CspHash chains the other
 * two functions, and no state is kept between calls.
 */
#include "tools/companion/sha256.h"

#include <nettle/base64.h>
#include <nettle/sha2.h>

namespace stackard::companion {

std::array<std::uint8_t, 32> Sha256(std::string_view data) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
  std::array<std::uint8_t, 32> digest{};
  sha256_digest(&ctx, digest.size(), digest.data());
  return digest;
}

std::string Base64(const std::uint8_t* data, std::size_t size) {
  // Counts the padding but no terminator, which the encoder does not write: 32 digest bytes give
  // 44 characters.
  std::string out(BASE64_ENCODE_RAW_LENGTH(size), '\0');
  base64_encode_raw(out.data(), size, data);
  return out;
}

std::string CspHash(std::string_view text) {
  const std::array<std::uint8_t, 32> digest = Sha256(text);
  return "sha256-" + Base64(digest.data(), digest.size());
}

}  // namespace stackard::companion
