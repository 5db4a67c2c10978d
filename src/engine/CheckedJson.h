// Reading JSON that comes from outside the program: size and nesting limits, and quoting of
// outside text in messages.
#pragma once

#include "common/Status.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace luvora {

/// Deepest nesting of arrays and objects accepted in any JSON the game reads. Real documents
/// stay under 20; the limit keeps every recursive walk of a document far from the stack's end.
inline constexpr int kMaxJsonDepth = 128;
/// Largest JSON document (scene, prefab, level, settings, profile) read, in bytes; the largest
/// shipped scene is under 100 KB.
inline constexpr std::size_t kMaxDocumentBytes = 4u << 20;
/// Longest piece of outside text shown in a message, in characters before escaping.
inline constexpr std::size_t kMaxQuotedChars = 200;

/// `text` as a double-quoted string for a one-line message: quotes, backslashes and control
/// characters escaped, cut after kMaxQuotedChars characters with "..." after the closing quote.
std::string Quote(std::string_view text);

/// `text` with control characters escaped, so that a message stays on one line.
std::string OneLine(std::string_view text);

/// An object key for an entry path ("objects[0].name"): as it is when it is plain (letters,
/// digits, _ - / . space, at most kMaxQuotedChars), else quoted.
std::string KeyForPath(std::string_view key);

/// Parses outside JSON text into `out`. Refuses text over `maxBytes`, text that is not JSON
/// ("not valid JSON") and nesting deeper than kMaxJsonDepth, without ever building the deep part.
Status ParseCheckedJson(std::string_view text, nlohmann::json& out, std::size_t maxBytes = kMaxDocumentBytes);
Status ParseCheckedJson(std::string_view text, nlohmann::ordered_json& out,
                        std::size_t maxBytes = kMaxDocumentBytes);

/// Reads and parses the JSON file at `path`; errors are "cannot read the file", "larger than N
/// bytes" and ParseCheckedJson's, without the path (the caller names the file).
Status ReadCheckedJson(const std::string& path, nlohmann::json& out,
                       std::size_t maxBytes = kMaxDocumentBytes);

/// A finite number that fits a float, or nothing (NaN, infinity and 1e39 do not).
std::optional<float> FiniteFloat(const nlohmann::json& value);
std::optional<float> FiniteFloat(const nlohmann::ordered_json& value);

}  // namespace luvora
