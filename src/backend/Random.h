// The operating system's random source and the identifiers made from it.
#pragma once

#include <string>
#include <string_view>

namespace luvora::backend {

/// `count` bytes from getrandom(2), falling back to /dev/urandom; throws when neither works.
std::string RandomBytes(std::size_t count);

/// Unpadded base64url (RFC 4648 section 5).
std::string Base64Url(std::string_view bytes);

/// A session ticket: 32 random bytes, base64url (43 characters).
std::string NewSessionTicket();

/// A player's backend id: 8 random bytes as 16 uppercase hexadecimal digits.
std::string NewPlayerId();

}  // namespace luvora::backend
