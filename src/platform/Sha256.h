// SHA-256, for identifiers derived from machine data without revealing it.
#pragma once

#include <string>
#include <string_view>

namespace luvora::platform {

/// The SHA-256 digest of `data` as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view data);

}  // namespace luvora::platform
