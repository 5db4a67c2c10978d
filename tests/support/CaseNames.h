// Readable names for the cases of table-driven tests, so ctest lists and a failure names the case.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace luvora::cases {

/// `label` as a test name: letters and digits kept, each word capitalised and joined
/// ("missing member" -> "MissingMember"), "." as "p" and "-" as "Minus" ("-0.5" -> "Minus0p5").
inline std::string CaseName(std::string_view label) {
    std::string name;
    bool newWord = true;
    for (const char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += newWord ? static_cast<char>(std::toupper(u)) : c;
            newWord = false;
        } else if (c == '.') {
            name += 'p';
            newWord = false;
        } else if (c == '-') {
            name += "Minus";
            newWord = false;
        } else {
            newWord = true;
        }
    }
    return name.empty() ? "Case" : name;
}

/// A number as a test name: 0.25 -> "0p25", -1 -> "Minus1".
template <typename Number>
std::string NumberName(Number value) {
    return CaseName(fmt::format("{}", value));
}

/// A name generator for INSTANTIATE_TEST_SUITE_P from `label(case)`; labels must differ.
template <typename Label>
auto NamedBy(Label label) {
    return [label](const auto& info) { return CaseName(label(info.param)); };
}

}  // namespace luvora::cases
