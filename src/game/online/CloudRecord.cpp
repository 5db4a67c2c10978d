// Decimal text of the cloud record's counters.
#include "game/online/CloudRecord.h"

#include <charconv>

namespace luvora {

std::string CloudRecord::ToDecimalText(std::int32_t value) {
    return std::to_string(value);
}

std::optional<std::int32_t> CloudRecord::ParseDecimalText(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes an optional minus and digits only, and reports out-of-range values.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace luvora
