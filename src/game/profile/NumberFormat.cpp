// The compact number format: float quotient, 7 significant digits, half-away rounding.
#include "game/profile/NumberFormat.h"

#include <charconv>
#include <clocale>
#include <cstdlib>

namespace luvora {

namespace {

/// `value` (at least 1, below 10^7) rounded half away from zero to `decimals` (0 or 1) places
/// after first taking it to 7 significant digits, as single-precision numbers are printed.
/// Returns the rounded value times 10^decimals.
std::int64_t RoundSingle(float value, int decimals) {
    char buffer[32] = {};
    // Scientific with 6 digits after the point: exactly 7 significant digits, correctly rounded
    // from the float's exact binary value; to_chars ignores the locale. It writes no terminator,
    // and atoi below reads up to one: leave room for it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<double>(value),
                                      std::chars_format::scientific, 6);
    *result.ptr = '\0';
    std::int64_t mantissa = 0;  // the 7 digits as an integer, 1000000..9999999
    const char* p = buffer;
    for (; p != result.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    }
    const int exponent = p != result.ptr ? std::atoi(p + 1) : 0;
    // value ~ mantissa * 10^(exponent - 6); the wanted unit is 10^-decimals.
    int shift = exponent - 6 + decimals;
    if (shift >= 0) {
        while (shift-- > 0) mantissa *= 10;
        return mantissa;
    }
    std::int64_t divisor = 1;
    while (shift++ < 0) divisor *= 10;
    return (mantissa + divisor / 2) / divisor;  // positive: half up is half away from zero
}

std::string OneDecimal(float value, std::string_view separator, char suffix) {
    const std::int64_t tenths = RoundSingle(value, 1);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += separator;
        text += static_cast<char>('0' + tenths % 10);
    }
    text += suffix;
    return text;
}

}  // namespace

std::string_view CurrentDecimalSeparator() {
    const std::lconv* conventions = std::localeconv();
    if (!conventions || !conventions->decimal_point || !*conventions->decimal_point) return ".";
    return conventions->decimal_point;
}

std::string FormatNumber(std::int32_t value) {
    return FormatNumber(value, CurrentDecimalSeparator());
}

std::string FormatNumber(std::int32_t value, std::string_view decimalSeparator) {
    if (value < 1000) return std::to_string(value);
    if (value < 1000000) return OneDecimal(static_cast<float>(value) / 1000.0f, decimalSeparator, 'k');
    if (value < 10000000) return OneDecimal(static_cast<float>(value) / 1000000.0f, decimalSeparator, 'M');
    return std::to_string(RoundSingle(static_cast<float>(value) / 1000000.0f, 0)) + "M";
}

}  // namespace luvora
