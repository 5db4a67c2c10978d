// Text rules: strict UTF-8, Unicode control/format/space classes, simple case folding.
#include "backend/TextRules.h"

namespace luvora::backend {
namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// General category Cf (format characters), as of Unicode 15: invisible characters that change
// how text around them is shown (bidi overrides, zero-width joiners, tags).
bool IsFormat(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F}};
    for (const Range& range : kFormat) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

// The White_Space property.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

char32_t SimpleLowercase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A alternates capital/small, with the parity flipping at U+0139..U+0148
        // and U+0179..U+017E.
        bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        bool isCapital = oddCapitals ? (c % 2 == 1) : (c % 2 == 0);
        if (c == 0x178) return 0xFF;
        return isCapital ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic basic
    if (c >= 0x400 && c <= 0x40F) return c + 80;                // Cyrillic with marks
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;              // full-width Latin
    return c;
}

}  // namespace

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = std::uint8_t(text[i]);
        int extra;
        char32_t c;
        char32_t minimum;
        if (byte < 0x80) {
            codePoints.push_back(byte);
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            extra = 1, c = byte & 0x1F, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            extra = 2, c = byte & 0x0F, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            extra = 3, c = byte & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + std::size_t(extra) >= text.size()) return std::nullopt;  // truncated sequence
        for (int k = 1; k <= extra; ++k) {
            auto next = std::uint8_t(text[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        codePoints.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return codePoints;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

Status CheckCustomId(std::string_view id) {
    if (id.empty() || id.size() > kMaxCustomIdBytes) return Status::Failure("customId must be 1-128 bytes");
    for (char c : id) {
        if (c < 0x20 || c > 0x7E) return Status::Failure("customId must be printable ASCII");
    }
    return Status::Ok();
}

Status CheckDisplayName(std::string_view name) {
    auto codePoints = DecodeUtf8(name);
    if (!codePoints) return Status::Failure("displayName is not valid UTF-8");
    if (codePoints->size() < kMinDisplayNameCodePoints || codePoints->size() > kMaxDisplayNameCodePoints) {
        return Status::Failure("displayName must be 3-25 characters");
    }
    for (char32_t c : *codePoints) {
        if (IsControl(c) || IsFormat(c))
            return Status::Failure("displayName contains a control or format character");
    }
    if (IsWhiteSpace(codePoints->front()) || IsWhiteSpace(codePoints->back())) {
        return Status::Failure("displayName starts or ends with white space");
    }
    return Status::Ok();
}

Status CheckStatisticName(std::string_view name) {
    if (name.empty() || name.size() > kMaxStatisticNameBytes)
        return Status::Failure("statistic name must be 1-128 bytes");
    auto codePoints = DecodeUtf8(name);
    if (!codePoints) return Status::Failure("statistic name is not valid UTF-8");
    for (char32_t c : *codePoints) {
        if (IsControl(c)) return Status::Failure("statistic name contains a control character");
    }
    return Status::Ok();
}

Status CheckDataKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxDataKeyBytes) return Status::Failure("data key must be 1-64 bytes");
    for (char c : key) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '.' || c == '-';
        if (!allowed) return Status::Failure("data key may hold only A-Z a-z 0-9 _ . -");
    }
    return Status::Ok();
}

Status CheckDataValue(std::string_view value) {
    if (value.size() > kMaxDataValueBytes) return Status::Failure("data value is longer than 1024 bytes");
    if (value.find('\0') != std::string_view::npos) return Status::Failure("data value contains NUL");
    if (!DecodeUtf8(value)) return Status::Failure("data value is not valid UTF-8");
    return Status::Ok();
}

std::string DisplayNameKey(std::string_view acceptedName) {
    std::string key;
    key.reserve(acceptedName.size());
    for (char32_t c : DecodeUtf8(acceptedName).value_or(std::vector<char32_t>{})) {
        AppendUtf8(key, SimpleLowercase(c));
    }
    return key;
}

}  // namespace luvora::backend
