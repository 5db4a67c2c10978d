// UTF-8 text helpers for editing: counting characters, finding them, dropping damaged bytes.
#include "engine/ui/Utf8.h"

namespace luvora {

namespace {

// Handles UTF-8 as code points. Length and ByteOffset only tell lead bytes from continuation bytes
// and so need well-formed text, while Printable checks each sequence in full and can take damaged
// input.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// Length in bytes of the well-formed sequence at `at`, or 0 when it is malformed
/// (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0) return 0;
    // The shift leaves only the lead's payload bits: for 0xC3 0xA9 the mask is 0x1F, giving 3, and
    // the loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t codePoint = lead & (0x7F >> length);
    // Must come before the loop, which reads up to length - 1 bytes ahead.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Indexed by length to reject overlong forms: 0xC0 0x80 decodes to 0, below 0x80.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return 0;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return length;
}

}  // namespace

std::size_t Utf8::Length(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) count += !IsContinuation(static_cast<unsigned char>(byte));
    return count;
}

std::size_t Utf8::ByteOffset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (; at < text.size() && index > 0; --index) {
        // Steps over the lead, then its continuation bytes, so the offset never splits a
        // character.
        ++at;
        while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at]))) ++at;
    }
    return at;
}

std::string Utf8::Printable(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            // Skips one byte only, so in 0xC3 followed by "A" the "A" is kept.
            ++at;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (length > 1 || (byte >= 0x20 && byte != 0x7F)) kept.append(text.substr(at, length));
        at += length;
    }
    return kept;
}

}  // namespace luvora
