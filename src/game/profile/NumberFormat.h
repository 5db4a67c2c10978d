// The compact number format of every counter, price and leaderboard cell: 999, 1.5k, 2M.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace luvora {

/// Up to 999 (negatives included) the plain integer; 1000 to 999999 thousands with at most one
/// decimal and "k"; up to 9999999 millions with at most one decimal and "M"; from 10000000 whole
/// millions and "M". The quotient is a 32-bit float taken to 7 significant digits, then rounded
/// half away from zero; a decimal 0 is dropped (1k, not 1.0k). The decimal separator is the
/// process locale's (LC_NUMERIC).
std::string FormatNumber(std::int32_t value);

/// The same with an explicit decimal separator ("." or "," or any text).
std::string FormatNumber(std::int32_t value, std::string_view decimalSeparator);

/// The decimal separator of the process locale's LC_NUMERIC category ("." in the "C" locale).
std::string_view CurrentDecimalSeparator();

}  // namespace luvora
