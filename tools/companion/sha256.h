#pragma once
// SHA-256 (from nettle), for the hashes by which a page's Content-Security-Policy admits
// its own script and style.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stackard::companion {

std::array<std::uint8_t, 32> Sha256(std::string_view data);

std::string Base64(const std::uint8_t* data, std::size_t size);

// "sha256-" and the digest in base64, as a CSP source names a hash.
std::string CspHash(std::string_view text);

}  // namespace stackard::companion
