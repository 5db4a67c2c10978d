// The service's rules for identifiers, display names, statistic names and player data.
#pragma once

#include "common/Status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luvora::backend {

constexpr std::size_t kMaxCustomIdBytes = 128;
constexpr std::size_t kMinDisplayNameCodePoints = 3;
constexpr std::size_t kMaxDisplayNameCodePoints = 25;
constexpr std::size_t kMaxStatisticNameBytes = 128;
constexpr std::size_t kMaxDataKeyBytes = 64;
constexpr std::size_t kMaxDataValueBytes = 1024;
constexpr std::size_t kMaxDataKeysPerPlayer = 100;

/// The code points of `text`, or none when it is not valid UTF-8 (overlong forms, surrogates and
/// values past U+10FFFF are invalid).
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

/// Each check accepts the text or refuses it with the reason.
Status CheckCustomId(std::string_view id);       ///< 1-128 bytes of printable ASCII
Status CheckDisplayName(std::string_view name);  ///< 3-25 code points, see .cpp
Status CheckStatisticName(std::string_view name);
Status CheckDataKey(std::string_view key);      ///< 1-64 bytes of [A-Za-z0-9_.-]
Status CheckDataValue(std::string_view value);  ///< <= 1 KiB of UTF-8, no NUL

/// The key that makes display names unique without regard to case: the name with simple
/// lowercase mappings applied (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, full-width).
std::string DisplayNameKey(std::string_view acceptedName);

/// UTF-8 encoding of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace luvora::backend
