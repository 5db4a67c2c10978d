// UTF-8 text helpers for editing: counting characters, finding them, dropping damaged bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace luvora {

/// Character (code point) arithmetic on UTF-8 text, as a text field edits it.
class Utf8 {
public:
    /// Number of characters in well-formed `text`.
    static std::size_t Length(std::string_view text);
    /// Byte offset of character `index` (clamped to the end) in well-formed `text`.
    static std::size_t ByteOffset(std::string_view text, std::size_t index);
    /// `text` without malformed sequences and without control characters (below U+0020,
    /// U+007F): what typing can put into a one-line field.
    static std::string Printable(std::string_view text);
    /// The first `count` characters of well-formed `text`.
    static std::string_view Prefix(std::string_view text, std::size_t count) {
        return text.substr(0, ByteOffset(text, count));
    }
};

}  // namespace luvora
