// The codec on crafted damage, on other valid layouts, and on random profiles.
#include "ProfileTestSupport.h"

#include "game/profile/SaveFileCodec.h"
#include "support/CaseNames.h"

#include <algorithm>

namespace luvora {
namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

// Reads golden/<name>.dat whole and returns it by value, so a test can damage its own copy and
// leave the fixture on disk as it was.
Bytes Golden(const char* name) {
    return test::ReadBytes(test::SaveFixture(std::string("golden/") + name + ".dat"));
}

/// `bytes` with the one occurrence of `from` replaced by `to`.
Bytes Patched(Bytes bytes, std::string_view from, std::string_view to) {
    // The start is a parameter so that the same search can run again behind the first hit. The
    // cast matters where char is signed: there '\xff' is -1, which would never equal a byte of
    // 255.
    const auto match = [&](auto start) {
        return std::search(start, bytes.end(), from.begin(), from.end(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    };
    const auto found = match(bytes.begin());
    // EXPECT is used because an ASSERT cannot return from a function that has a result. The plain
    // return below then hands back the unpatched bytes, and keeps found + 1 from going past the
    // end.
    EXPECT_NE(found, bytes.end()) << "pattern not found";
    if (found == bytes.end()) return bytes;
    // A pattern that occurs twice fails the test, since the case could then be damaging another
    // place than the one it describes. The search starts one byte on, not one pattern on, so an
    // overlapping second occurrence counts too.
    EXPECT_EQ(match(found + 1), bytes.end()) << "pattern not unique";
    // The position is kept as an index because erase and insert invalidate iterators. Removing
    // first and inserting afterwards lets the two patterns differ in length: "list without element
    // array" puts the single byte 0a where the five bytes 09 07000000 stood.
    const auto at = found - bytes.begin();
    bytes.erase(bytes.begin() + at, bytes.begin() + at + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(bytes.begin() + at, to.begin(), to.end());
    return bytes;
}

/// a_new_profile.dat with one byte pattern replaced.
struct DamageCase {
    // Also names the test and stands for the case in failure output.
    const char* what;
    // Has to occur exactly once in the golden file, which Patched checks. A pattern with a zero
    // byte in it needs the sv suffix, because a view made from a plain literal ends at the first
    // zero.
    std::string_view from;
    std::string_view to;
    // Text that the refusal reason must contain, so a case cannot pass because the reader gave up
    // over something else.
    const char* reasonPart;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its description
// instead of dumping the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.what;
}

class DamagedSaveFile : public testing::TestWithParam<DamageCase> {};

// The profile is filled with sentinel values before the read and compared with them afterwards. A
// reader that stored some members before it met the damage would fail here even though it returned
// the right reason.
TEST_P(DamagedSaveFile, IsRefusedForTheRightReason) {
    PlayerData profile = test::SentinelProfile();
    const ProfileStatus status =
        SaveFileCodec::Read(Patched(Golden("a_new_profile"), GetParam().from, GetParam().to), profile);
    // Fatal, because a reason is worth searching only when the read was refused.
    ASSERT_FALSE(status);
    EXPECT_NE(status.Reason().find(GetParam().reasonPart), std::string::npos) << status.Reason();
    test::ExpectSameProfile(profile, test::SentinelProfile());
}

// Landmarks in a_new_profile.dat: the header "\0 01000000 ffffffff 01000000 00000000", the
// library "\x0c 02000000" with its 61-byte name, member names with their length byte (\013 is
// 11), the type table "... 00 07 00 07 00 07 ..." and its details "08 08 08 0b 0b 0b 0b ...";
// the reference "09 03000000" to BallPurchased's array and "09 06000000" to the list, followed
// by IsGyro and IsTouch; the record "0f 03000000 01000000 08" of array 3; the list record whose
// "09 07000000 00000000 00000000" are _items, _size and _version; the end "... 08 0b".
INSTANTIATE_TEST_SUITE_P(
    Crafted, DamagedSaveFile,
    testing::Values(
        DamageCase{"unknown member", "\013currentCoin", "\013currentCoim", "unknown member \"currentCoim\""},
        DamageCase{"member missing, another twice", "\013MusicVolume", "\013currentCoin", "twice"},
        DamageCase{"18 members", "Storage\x13"sv, "Storage\x12"sv, "18 members"},
        DamageCase{"float declared Int32", "\x08\x08\x08\x0b\x0b\x0b\x0b", "\x08\x08\x08\x0b\x08\x0b\x0b",
                   "MasterVolume is declared as Int32"},
        DamageCase{"array declared primitive", "\x00\x07\x00\x07\x00\x07"sv, "\x00\x00\x00\x07\x00\x07"sv,
                   "BallPurchased is declared as Primitive"},
        DamageCase{"list of Int64",
                   "Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]\x01",
                   "Int64, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]\x01",
                   "ExclusiveWinLevels is declared as class"},
        DamageCase{"array of Single", "\x0f\x03\x00\x00\x00\x01\x00\x00\x00\x08"sv,
                   "\x0f\x03\x00\x00\x00\x01\x00\x00\x00\x0b"sv, "holds Single"},
        DamageCase{"negative array length", "\x0f\x03\x00\x00\x00\x01\x00\x00\x00"sv,
                   "\x0f\x03\x00\x00\x00\xff\xff\xff\xff"sv, "negative length"},
        DamageCase{"unknown record type", "\x0f\x03\x00\x00\x00"sv, "\x10\x03\x00\x00\x00"sv,
                   "unsupported record type 16"},
        DamageCase{"string record as a member", "\x09\x03\x00\x00\x00"sv, "\x06\x03\x00\x00\x00"sv,
                   "holds record type 6"},
        DamageCase{"array member refers to the root", "\x09\x03\x00\x00\x00"sv, "\x09\x01\x00\x00\x00"sv,
                   "which is the profile record"},
        DamageCase{"list is its own element array", "\x09\x07\x00\x00\x00"sv, "\x09\x06\x00\x00\x00"sv,
                   "which is a list"},
        DamageCase{"reference to id 0", "\x09\x03\x00\x00\x00"sv, "\x09\x00\x00\x00\x00"sv, "invalid id 0"},
        DamageCase{"two records with one id", "\x0f\x07\x00\x00\x00"sv, "\x0f\x03\x00\x00\x00"sv,
                   "share the object id 3"},
        DamageCase{"list without element array", "\x09\x07\x00\x00\x00"sv, "\x0a"sv, "no element array"},
        DamageCase{"negative list size", "\x09\x07\x00\x00\x00\x00\x00\x00\x00"sv,
                   "\x09\x07\x00\x00\x00\xff\xff\xff\xff"sv, "_size -1"},
        DamageCase{"list member renamed", "\005_size", "\005_sizf", "unknown member \"_sizf\""},
        DamageCase{"list with two members", "]]\x03\x00\x00\x00"sv, "]]\x02\x00\x00\x00"sv, "2 members"},
        DamageCase{"boolean byte 2", "\x09\x06\x00\x00\x00\x00\x01"sv, "\x09\x06\x00\x00\x00\x02\x01"sv,
                   "IsGyro holds 2"},
        DamageCase{"root id names an array", "\x00\x01\x00\x00\x00\xff"sv, "\x00\x03\x00\x00\x00\xff"sv,
                   "not a SaveManager+PlayerData_Storage"},
        DamageCase{"root id names nothing", "\x00\x01\x00\x00\x00\xff"sv, "\x00\x4d\x00\x00\x00\xff"sv,
                   "root id 77"},
        DamageCase{"library missing", "\x0c\x02\x00\x00\x00"sv, "\x0c\x05\x00\x00\x00"sv, "library id 2"},
        DamageCase{"string longer than the file", "\x0c\x02\x00\x00\x00\x3d"sv,
                   "\x0c\x02\x00\x00\x00\xff\xff\xff\xff\x07"sv, "runs past the end"},
        DamageCase{"string length of six bytes", "\x0c\x02\x00\x00\x00\x3d"sv,
                   "\x0c\x02\x00\x00\x00\xff\xff\xff\xff\x08"sv, "bad string length"},
        DamageCase{"stream version 2.0", "\xff\xff\xff\xff\x01\x00\x00\x00"sv,
                   "\xff\xff\xff\xff\x02\x00\x00\x00"sv, "version 2.0"},
        DamageCase{"no stream header",
                   "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x0c"sv, "\x0c"sv,
                   "not a save file"},
        DamageCase{
            "second stream header", "\x00\x00\x00\x00\x08\x0b"sv,
            "\x00\x00\x00\x00\x08\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x0b"sv,
            "second stream header"}),
    luvora::cases::NamedBy([](const DamageCase& c) { return std::string(c.what); }));

// Array 4 is moved from its own record to the spot where MazePurchased refers to it. The record
// reads as 0f, id 4, length 3, element type 8 (Int32) and the values 0, 2, 4. Both layouts must
// give the same profile.
TEST(SaveFileCodec, AcceptsAnArrayWrittenInPlaceOfItsReference) {
    const Bytes golden = Golden("b_played_profile");
    const std::string_view arrayRecord =
        "\x0f\x04\x00\x00\x00\x03\x00\x00\x00\x08\x00\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00"sv;
    // The inner call cuts the record out before the outer one puts it in place of the reference.
    // In the other order the record would be in the file twice for a moment, and the uniqueness
    // check in Patched would fail.
    const Bytes inlined = Patched(Patched(golden, arrayRecord, ""), "\x09\x04\x00\x00\x00"sv, arrayRecord);
    PlayerData expected;
    // The expected values come from the untouched file, so the test depends only on the two
    // layouts being read alike.
    ASSERT_TRUE(SaveFileCodec::Read(golden, expected));
    PlayerData profile;
    const ProfileStatus status = SaveFileCodec::Read(inlined, profile);
    ASSERT_TRUE(status) << status.Reason();
    test::ExpectSameProfile(profile, expected);
}

// Changing the reference from id 4 to id 3 makes two members name one array. Each must receive the
// full contents, so resolving a reference may not use the array up for the next member.
TEST(SaveFileCodec, ReadsASharedArrayIntoEachMember) {
    // MazePurchased points at BallPurchased's array; array 4 is left unreferenced.
    PlayerData profile;
    ASSERT_TRUE(SaveFileCodec::Read(
        Patched(Golden("b_played_profile"), "\x09\x04\x00\x00\x00"sv, "\x09\x03\x00\x00\x00"sv), profile));
    EXPECT_EQ(profile.MazePurchased, (std::vector<std::int32_t>{0, 1, 2, 5, 9}));
    EXPECT_EQ(profile.BallPurchased, profile.MazePurchased);
}

// Checks the round trip in both directions: the copy must equal the original, and writing the copy
// must give the same bytes. The second check also notices a difference in the file that the field
// comparison would not look at.
TEST(SaveFileCodec, RandomProfilesSurviveAWriteAndRead) {
    // A fixed seed repeats the same generator sequence on every run, so the profile number in a
    // failure message leads back to the same profile.
    std::mt19937 random(20240611);
    for (int i = 0; i < 500; ++i) {
        const PlayerData original = test::RandomProfile(random);
        const Bytes bytes = SaveFileCodec::Write(original);
        PlayerData copy;
        const ProfileStatus status = SaveFileCodec::Read(bytes, copy);
        ASSERT_TRUE(status) << "profile " << i << ": " << status.Reason();
        test::ExpectSameProfile(copy, original);
        ASSERT_EQ(SaveFileCodec::Write(copy), bytes) << "profile " << i;
        // A failed comparison inside ExpectSameProfile does not end this loop by itself. Without
        // the break, one codec error could be reported for hundreds of profiles.
        if (HasFailure()) break;
    }
}

TEST(SaveFileCodec, SingleByteDamageIsRefusedOrReadsConsistently) {
    // Whatever a damaged byte does, the reader either refuses without touching the profile or
    // returns a profile that writes and reads back unchanged.
    const Bytes golden = Golden("b_played_profile");
    for (std::size_t at = 0; at < golden.size(); ++at) {
        const std::uint8_t original = golden[at];
        // Four replacements for each position: zero, all bits set, the top bit flipped, and the
        // next value up. A byte of 01 is tried as 00, FF, 81 and 02. The last cast wraps, so FF
        // plus one becomes 00.
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(original ^ 0x80),
              static_cast<std::uint8_t>(original + 1)}) {
            // A byte that is already 00 or FF would otherwise be "replaced" by itself, and the
            // undamaged file would be tested.
            if (value == original) continue;
            // Starts from the golden bytes each time, so exactly one byte is wrong in any attempt.
            Bytes damaged = golden;
            damaged[at] = value;
            PlayerData profile = test::SentinelProfile();
            if (!SaveFileCodec::Read(damaged, profile)) {
                test::ExpectSameProfile(profile, test::SentinelProfile());
                continue;
            }
            // Some damage only changes a stored value, such as a digit of a number, and is rightly
            // accepted. The result is therefore compared with what was just read and not with the
            // golden profile: whatever Read accepts, Write must be able to express and Read must
            // accept again.
            PlayerData again;
            ASSERT_TRUE(SaveFileCodec::Read(SaveFileCodec::Write(profile), again)) << "byte " << at;
            test::ExpectSameProfile(again, profile);
        }
        // Adds the offset to failures reported by the helper and ends the scan at the first bad
        // position, after its replacement values have been tried.
        if (HasFailure()) FAIL() << "at byte " << at;
    }
}

}  // namespace
}  // namespace luvora
