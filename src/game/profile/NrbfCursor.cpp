// Bounds-checked little-endian reading of a save file's bytes.
#include "game/profile/NrbfCursor.h"

#include <fmt/format.h>

namespace luvora::nrbf {

// Walks one offset through the buffer, moving it only past bytes known to be there. Reads and
// skips ask Need first, which refuses once an error is recorded, so after a failure nothing more
// is read and the first reason stays. It compares with the bytes left instead of adding to the
// offset, so a huge count cannot overflow.
bool NrbfCursor::Need(std::size_t count) {
    if (!error_.empty()) return false;
    if (count <= Remaining()) return true;
    error_ =
        fmt::format("truncated: needs {} byte(s) at offset 0x{:X}, {} left", count, offset_, Remaining());
    return false;
}

bool NrbfCursor::ReadByte(std::uint8_t& value) {
    if (!Need(1)) return false;
    value = bytes_[offset_++];
    return true;
}

bool NrbfCursor::ReadUInt32(std::uint32_t& value) {
    if (!Need(4)) return false;
    value = LoadUInt32(bytes_.data() + offset_);
    offset_ += 4;
    return true;
}

bool NrbfCursor::ReadInt32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

// Builds the length from 7-bit groups, lowest first, while the top bit is set: 0xAC 0x02 is 44 +
// (2 << 7) = 300.
bool NrbfCursor::ReadString(std::string_view& value) {
    const std::size_t start = offset_;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        std::uint8_t part = 0;
        if (!ReadByte(part)) {
            // Earlier length bytes may already be consumed, so go back to where the string began.
            offset_ = start;
            return false;
        }
        // The fifth byte carries the top bits of a 31-bit length and never continues.
        if (shift == 28 && part > 0x07) {
            offset_ = start;
            error_ = fmt::format("bad string length at offset 0x{:X}", start);
            return false;
        }
        length |= static_cast<std::uint32_t>(part & 0x7F) << shift;
        if ((part & 0x80) == 0) break;
    }
    if (length > Remaining()) {
        // The message is built before the offset is put back, because Remaining() counts from the
        // current offset.
        error_ = fmt::format("string of {} byte(s) at offset 0x{:X} runs past the end ({} left)", length,
                             start, Remaining());
        offset_ = start;
        return false;
    }
    value = std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset_), length);
    offset_ += length;
    return true;
}

bool NrbfCursor::Skip(std::size_t count) {
    if (!Need(count)) return false;
    offset_ += count;
    return true;
}

}  // namespace luvora::nrbf
