// SHA-256 (FIPS 180-4), small and dependency-free: session tickets are stored only as their hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace luvora::backend {

using Sha256Digest = std::array<std::uint8_t, 32>;

/// The SHA-256 digest of `data`.
Sha256Digest Sha256(std::string_view data);

/// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace luvora::backend
