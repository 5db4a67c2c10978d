// The compact number format: the table of ranges, float rounding, and the locale's separator.
#include "game/profile/NumberFormat.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace luvora {
namespace {

struct FormatCase {
    std::int32_t value;
    const char* text;
};

class CompactNumber : public testing::TestWithParam<FormatCase> {};

TEST_P(CompactNumber, Formats) {
    EXPECT_EQ(FormatNumber(GetParam().value, "."), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompactNumber,
    testing::Values(
        // plain digits up to 999, negatives never abbreviated
        FormatCase{0, "0"}, FormatCase{999, "999"}, FormatCase{-5, "-5"}, FormatCase{-1500, "-1500"},
        FormatCase{INT32_MIN, "-2147483648"},
        // thousands, at most one decimal, a decimal 0 dropped
        FormatCase{1000, "1k"}, FormatCase{1040, "1k"}, FormatCase{1049, "1k"}, FormatCase{1250, "1.3k"},
        FormatCase{12345, "12.3k"}, FormatCase{2500, "2.5k"}, FormatCase{999949, "999.9k"},
        FormatCase{999950, "1000k"}, FormatCase{999999, "1000k"},
        // 1.05 is 1.04999995 as a float: 7 significant digits make it 1.050000, which rounds up
        FormatCase{1050, "1.1k"}, FormatCase{1150, "1.2k"}, FormatCase{1350, "1.4k"},
        // millions with one decimal below ten million
        FormatCase{1000000, "1M"}, FormatCase{1049999, "1M"}, FormatCase{1050000, "1.1M"},
        FormatCase{1500000, "1.5M"}, FormatCase{9949999, "9.9M"}, FormatCase{9999999, "10M"},
        // whole millions from ten million on
        FormatCase{10000000, "10M"}, FormatCase{12345678, "12M"}, FormatCase{12500000, "13M"},
        FormatCase{INT32_MAX, "2147M"}),
    luvora::cases::NamedBy([](const FormatCase& c) { return "Value" + luvora::cases::NumberName(c.value); }));

TEST(CompactNumberSeparator, IsTheGivenOneAndOnlyInDecimals) {
    EXPECT_EQ(FormatNumber(1500, ","), "1,5k");
    EXPECT_EQ(FormatNumber(1500000, ","), "1,5M");
    EXPECT_EQ(FormatNumber(2000, ","), "2k");
    EXPECT_EQ(FormatNumber(12345678, ","), "12M");
    EXPECT_EQ(FormatNumber(1500), FormatNumber(1500, CurrentDecimalSeparator()));
}

TEST(CompactNumberSeparator, FollowsTheProcessLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    }
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed (locale -a)";
    EXPECT_EQ(FormatNumber(1500), "1,5k");
    EXPECT_EQ(FormatNumber(999), "999");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(FormatNumber(1500), "1.5k");
}

}  // namespace
}  // namespace luvora
