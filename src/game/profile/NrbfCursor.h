// Bounds-checked little-endian reading of a save file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace luvora::nrbf {

/// Reads primitives and length-prefixed strings from a byte buffer without ever reading past its
/// end. A read that does not fit fails, leaves the position where it was and records a one-line
/// reason; once failed, the cursor keeps its first reason.
class NrbfCursor {
public:
    /// Reads from `bytes`, which must outlive the cursor and every string view it hands out.
    explicit NrbfCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadByte(std::uint8_t& value);
    bool ReadInt32(std::int32_t& value);
    /// Four bytes as they are, for floats whose bit pattern must survive.
    bool ReadUInt32(std::uint32_t& value);
    /// A string with a 7-bit encoded length (1 to 5 bytes, at most 2^31 - 1); views the buffer.
    bool ReadString(std::string_view& value);
    /// Passes over `count` bytes.
    bool Skip(std::size_t count);

    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return bytes_.size() - offset_; }
    /// The first failure's reason, empty while every read succeeded.
    const std::string& Error() const { return error_; }

private:
    bool Need(std::size_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    std::string error_;
};

/// Decodes a little-endian 32-bit value at `p`.
inline std::uint32_t LoadUInt32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace luvora::nrbf
