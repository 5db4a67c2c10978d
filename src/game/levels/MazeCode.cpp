/*
 * Turns a maze seed into a short code that a player can type, reads such a code back, and derives
 * a seed from a calendar date. A code is "LV-", four letters holding the seed in base 32 with the
 * highest digit first, a dash and a check letter. Writing and reading share one alphabet and one
 * check sum, so changing either breaks codes already handed out.
 */
#include "game/levels/MazeCode.h"

#include <cctype>
#include <ctime>

namespace luvora {

namespace {

constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int kLetters = 4;

int LetterValue(char c) {
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = kAlphabet.find(upper);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

/// Weighted sum of the letters modulo 32. Odd weights have inverses modulo 32, so one changed
/// letter always changes the sum; neighbours' weights differ by 2, so a swap goes unseen only
/// when the two letters are 16 apart.
int CheckValue(const int (&values)[kLetters]) {
    int sum = 0;
    for (int i = 0; i < kLetters; ++i) sum += values[i] * (2 * i + 1);
    return sum % 32;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

// Seed 33 has the digits 0, 0, 1, 1 and the check sum 5 + 7 = 12, which gives "LV-2233-E". Higher
// bits of a larger seed are masked off first.
std::string MazeCodeOf(std::uint32_t seed) {
    seed &= kMazeSeedCount - 1;
    int values[kLetters];
    for (int i = kLetters - 1; i >= 0; --i) {
        values[i] = static_cast<int>(seed % 32);
        seed /= 32;
    }
    std::string code = "LV-";
    for (int value : values) code += kAlphabet[static_cast<std::size_t>(value)];
    code += '-';
    code += kAlphabet[static_cast<std::size_t>(CheckValue(values))];
    return code;
}

Status ParseMazeCode(std::string_view text, std::uint32_t& seed) {
    text = Trim(text);
    const Status notACode = Status::Failure("Not a maze code: codes look like LV-7Q2K-9");
    // L and V are also code letters, so the prefix is removed only when its dash follows.
    if (text.size() >= 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'L' &&
        std::toupper(static_cast<unsigned char>(text[1])) == 'V' && text[2] == '-') {
        text.remove_prefix(3);
    }
    // Left: "7Q2K-9" (or "7Q2K9").
    std::string letters;
    for (char c : text) {
        if (c == '-') continue;
        if (LetterValue(c) < 0) return notACode;
        letters += c;
    }
    if (letters.size() != kLetters + 1) return notACode;
    int values[kLetters];
    std::uint32_t value = 0;
    for (int i = 0; i < kLetters; ++i) {
        values[i] = LetterValue(letters[static_cast<std::size_t>(i)]);
        value = value * 32 + static_cast<std::uint32_t>(values[i]);
    }
    // `seed` is written only after this check, so a refused code leaves the caller's value alone.
    if (LetterValue(letters.back()) != CheckValue(values))
        return Status::Failure("That maze code has a typo: check its letters");
    seed = value;
    return Status::Ok();
}

std::uint32_t DailyMazeSeed(int year, int month, int day) {
    // FNV-1a over the date's digits, folded to the seed's bits: neighbouring days look unrelated.
    std::uint32_t hash = 2166136261u;
    const int parts[] = {year, month, day};
    for (int part : parts) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= static_cast<std::uint32_t>(part >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    // The shift mixes the high bits into the low ones before the mask cuts them off.
    return (hash ^ (hash >> kMazeSeedBits)) & (kMazeSeedCount - 1);
}

std::uint32_t TodaysMazeSeed() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. The date is local, so the maze changes at the
    // player's own midnight.
    return DailyMazeSeed(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace luvora
