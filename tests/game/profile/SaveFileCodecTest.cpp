// The codec on crafted damage, on other valid layouts, and on random profiles.
#include "ProfileTestSupport.h"

#include "game/profile/SaveFileCodec.h"

#include <algorithm>
#include <functional>

namespace luvora {
namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes Golden(const char* name) { return test::ReadBytes(test::SaveFixture(std::string("golden/") + name + ".dat")); }

/// `bytes` with the one occurrence of `from` replaced by `to`.
Bytes Patched(Bytes bytes, std::string_view from, std::string_view to) {
    const auto match = [&](auto start) {
        return std::search(start, bytes.end(), from.begin(), from.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    };
    const auto found = match(bytes.begin());
    EXPECT_NE(found, bytes.end()) << "pattern not found";
    if (found == bytes.end()) return bytes;
    EXPECT_EQ(match(found + 1), bytes.end()) << "pattern not unique";
    const auto at = found - bytes.begin();
    bytes.erase(bytes.begin() + at, bytes.begin() + at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(bytes.begin() + at, to.begin(), to.end());
    return bytes;
}

struct DamageCase {
    const char* what;
    std::function<Bytes()> make;
    const char* reasonPart;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

class DamagedSaveFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSaveFile, IsRefusedForTheRightReason) {
    PlayerData profile = test::SentinelProfile();
    const ProfileStatus status = SaveFileCodec::Read(GetParam().make(), profile);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Reason().find(GetParam().reasonPart), std::string::npos) << status.Reason();
    test::ExpectSameProfile(profile, test::SentinelProfile());
}

// Patterns in a_new_profile.dat: "\x09\x03\x00\x00\x00" is the reference to BallPurchased's
// array (id 3), "\x09\x07..." the list's reference to its element array (id 7), and
// "\x0f\x03..." the record of array 3 (length 1, Int32).
INSTANTIATE_TEST_SUITE_P(
    Crafted, DamagedSaveFile,
    testing::Values(
        DamageCase{"unknown member", [] { return Patched(Golden("a_new_profile"), "\x0b" "currentCoin", "\x0b" "currentCoim"); },
                   "unknown member \"currentCoim\""},
        DamageCase{"member missing, another twice",
                   [] { return Patched(Golden("a_new_profile"), "\x0b" "MusicVolume", "\x0b" "currentCoin"); }, "twice"},
        DamageCase{"18 members", [] { return Patched(Golden("a_new_profile"), "Storage\x13"sv, "Storage\x12"sv); }, "18 members"},
        DamageCase{"float member declared Int32",
                   [] { return Patched(Golden("a_new_profile"), "\x08\x08\x08\x0b\x0b\x0b\x0b", "\x08\x08\x08\x0b\x08\x0b\x0b"); },
                   "MasterVolume is declared as Int32"},
        DamageCase{"array member declared primitive",
                   [] { return Patched(Golden("a_new_profile"), "\x00\x07\x00\x07\x00\x07"sv, "\x00\x00\x00\x07\x00\x07"sv); },
                   "BallPurchased is declared as Primitive"},
        DamageCase{"list of Int64",
                   [] { return Patched(Golden("a_new_profile"), "Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]\x01",
                                       "Int64, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]\x01"); },
                   "ExclusiveWinLevels is declared as class"},
        DamageCase{"array of Single", [] { return Patched(Golden("a_new_profile"), "\x0f\x03\x00\x00\x00\x01\x00\x00\x00\x08"sv, "\x0f\x03\x00\x00\x00\x01\x00\x00\x00\x0b"sv); },
                   "holds Single"},
        DamageCase{"negative array length", [] { return Patched(Golden("a_new_profile"), "\x0f\x03\x00\x00\x00\x01\x00\x00\x00"sv, "\x0f\x03\x00\x00\x00\xff\xff\xff\xff"sv); },
                   "negative length"},
        DamageCase{"unknown record type", [] { return Patched(Golden("a_new_profile"), "\x0f\x03\x00\x00\x00"sv, "\x10\x03\x00\x00\x00"sv); },
                   "unsupported record type 16"},
        DamageCase{"member holds a string record", [] { return Patched(Golden("a_new_profile"), "\x09\x03\x00\x00\x00"sv, "\x06\x03\x00\x00\x00"sv); },
                   "holds record type 6"},
        DamageCase{"array member refers to the root", [] { return Patched(Golden("a_new_profile"), "\x09\x03\x00\x00\x00"sv, "\x09\x01\x00\x00\x00"sv); },
                   "which is the profile record"},
        DamageCase{"list refers to itself as its elements", [] { return Patched(Golden("a_new_profile"), "\x09\x07\x00\x00\x00"sv, "\x09\x06\x00\x00\x00"sv); },
                   "which is a list"},
        DamageCase{"reference to id 0", [] { return Patched(Golden("a_new_profile"), "\x09\x03\x00\x00\x00"sv, "\x09\x00\x00\x00\x00"sv); },
                   "invalid id 0"},
        DamageCase{"two records with one id", [] { return Patched(Golden("a_new_profile"), "\x0f\x07\x00\x00\x00"sv, "\x0f\x03\x00\x00\x00"sv); },
                   "share the object id 3"},
        DamageCase{"list without element array", [] { return Patched(Golden("a_new_profile"), "\x09\x07\x00\x00\x00"sv, "\x0a"sv); },
                   "no element array"},
        DamageCase{"negative list size", [] { return Patched(Golden("a_new_profile"), "\x09\x07\x00\x00\x00\x00\x00\x00\x00"sv, "\x09\x07\x00\x00\x00\xff\xff\xff\xff"sv); },
                   "_size -1"},
        DamageCase{"list member renamed", [] { return Patched(Golden("a_new_profile"), "\x05_size", "\x05_sizf"); }, "unknown member \"_sizf\""},
        DamageCase{"list with two members", [] { return Patched(Golden("a_new_profile"), "]]\x03\x00\x00\x00"sv, "]]\x02\x00\x00\x00"sv); }, "2 members"},
        DamageCase{"boolean byte 2", [] { return Patched(Golden("a_new_profile"), "\x09\x06\x00\x00\x00\x00\x01"sv, "\x09\x06\x00\x00\x00\x02\x01"sv); },
                   "IsGyro holds 2"},
        DamageCase{"root id names an array", [] { return Patched(Golden("a_new_profile"), "\x00\x01\x00\x00\x00\xff"sv, "\x00\x03\x00\x00\x00\xff"sv); },
                   "not a SaveManager+PlayerData_Storage"},
        DamageCase{"root id names nothing", [] { return Patched(Golden("a_new_profile"), "\x00\x01\x00\x00\x00\xff"sv, "\x00\x4d\x00\x00\x00\xff"sv); },
                   "root id 77"},
        DamageCase{"library missing", [] { return Patched(Golden("a_new_profile"), "\x0c\x02\x00\x00\x00"sv, "\x0c\x05\x00\x00\x00"sv); },
                   "library id 2"},
        DamageCase{"string longer than the file", [] { return Patched(Golden("a_new_profile"), "\x0c\x02\x00\x00\x00\x3d"sv, "\x0c\x02\x00\x00\x00\xff\xff\xff\xff\x07"sv); },
                   "runs past the end"},
        DamageCase{"string length of six bytes", [] { return Patched(Golden("a_new_profile"), "\x0c\x02\x00\x00\x00\x3d"sv, "\x0c\x02\x00\x00\x00\xff\xff\xff\xff\x08"sv); },
                   "bad string length"},
        DamageCase{"stream version 2.0", [] { return Patched(Golden("a_new_profile"), "\xff\xff\xff\xff\x01\x00\x00\x00"sv, "\xff\xff\xff\xff\x02\x00\x00\x00"sv); },
                   "version 2.0"},
        DamageCase{"no stream header", [] { Bytes b = Golden("a_new_profile"); b.erase(b.begin(), b.begin() + 17); return b; },
                   "not a save file"},
        DamageCase{"second stream header", [] { Bytes b = Golden("a_new_profile"); b.insert(b.end() - 1, b.begin(), b.begin() + 17); return b; },
                   "second stream header"}));

TEST(SaveFileCodec, AcceptsAnArrayWrittenInPlaceOfItsReference) {
    const Bytes golden = Golden("b_played_profile");
    const std::string_view arrayRecord = "\x0f\x04\x00\x00\x00\x03\x00\x00\x00\x08\x00\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00"sv;
    const Bytes inlined = Patched(Patched(golden, arrayRecord, ""), "\x09\x04\x00\x00\x00"sv, arrayRecord);
    PlayerData expected;
    ASSERT_TRUE(SaveFileCodec::Read(golden, expected));
    PlayerData profile;
    const ProfileStatus status = SaveFileCodec::Read(inlined, profile);
    ASSERT_TRUE(status) << status.Reason();
    test::ExpectSameProfile(profile, expected);
}

TEST(SaveFileCodec, ReadsASharedArrayIntoEachMember) {
    // MazePurchased points at BallPurchased's array; array 4 is left unreferenced.
    PlayerData profile;
    ASSERT_TRUE(SaveFileCodec::Read(Patched(Golden("b_played_profile"), "\x09\x04\x00\x00\x00"sv, "\x09\x03\x00\x00\x00"sv), profile));
    EXPECT_EQ(profile.MazePurchased, (std::vector<std::int32_t>{0, 1, 2, 5, 9}));
    EXPECT_EQ(profile.BallPurchased, profile.MazePurchased);
}

TEST(SaveFileCodec, RandomProfilesSurviveAWriteAndRead) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 500; ++i) {
        const PlayerData original = test::RandomProfile(random);
        const Bytes bytes = SaveFileCodec::Write(original);
        PlayerData copy;
        const ProfileStatus status = SaveFileCodec::Read(bytes, copy);
        ASSERT_TRUE(status) << "profile " << i << ": " << status.Reason();
        test::ExpectSameProfile(copy, original);
        ASSERT_EQ(SaveFileCodec::Write(copy), bytes) << "profile " << i;
        if (HasFailure()) break;
    }
}

TEST(SaveFileCodec, SingleByteDamageIsRefusedOrReadsConsistently) {
    // Whatever a damaged byte does, the reader either refuses without touching the profile or
    // returns a profile that writes and reads back unchanged.
    const Bytes golden = Golden("b_played_profile");
    for (std::size_t at = 0; at < golden.size(); ++at) {
        const std::uint8_t original = golden[at];
        for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(original ^ 0x80),
                                         static_cast<std::uint8_t>(original + 1)}) {
            if (value == original) continue;
            Bytes damaged = golden;
            damaged[at] = value;
            PlayerData profile = test::SentinelProfile();
            if (!SaveFileCodec::Read(damaged, profile)) {
                test::ExpectSameProfile(profile, test::SentinelProfile());
                continue;
            }
            PlayerData again;
            ASSERT_TRUE(SaveFileCodec::Read(SaveFileCodec::Write(profile), again)) << "byte " << at;
            test::ExpectSameProfile(again, profile);
        }
        if (HasFailure()) FAIL() << "at byte " << at;
    }
}

}  // namespace
}  // namespace luvora
