// Appends little-endian primitives and length-prefixed strings to a byte buffer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace luvora::nrbf {

/// Appends the format's primitive encodings to `out`.
class NrbfWriter {
public:
    explicit NrbfWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void PutByte(std::uint8_t value) { out_.push_back(value); }
    void PutUInt32(std::uint32_t value) {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
        out_.push_back(static_cast<std::uint8_t>(value >> 16));
        out_.push_back(static_cast<std::uint8_t>(value >> 24));
    }
    void PutInt32(std::int32_t value) { PutUInt32(static_cast<std::uint32_t>(value)); }
    /// A string with its length as 7-bit groups, lowest first.
    void PutString(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            PutByte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        PutByte(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), text.begin(), text.end());
    }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace luvora::nrbf
