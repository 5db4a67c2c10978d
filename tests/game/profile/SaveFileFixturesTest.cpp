// The codec against save files written by the .NET runtime itself.
#include "ProfileTestSupport.h"

#include "game/profile/ProfileJson.h"
#include "game/profile/SaveFileCodec.h"
#include "support/CaseNames.h"

#include <nlohmann/json.hpp>

namespace luvora {
namespace {

using test::Bits;
using test::ReadBytes;
using test::SaveFixture;

/// The values a golden file was made from. Slack left in the list's spare slots is a property of
/// the .NET file, not of the profile, so that key is dropped.
PlayerData GoldenValues(const std::string& name) {
    // The JSON beside each .dat file gives expected values that do not pass through SaveFileCodec,
    // so the reader is not checked against itself.
    auto json = nlohmann::ordered_json::parse(test::ReadText(SaveFixture("golden/" + name + ".json")));
    // Erasing a key that is absent does nothing, so the same line serves golden files without
    // slack.
    json.erase("listSlack");
    PlayerData profile;
    // A conversion failure marks the test as failed but still returns the profile, because a fatal
    // assertion cannot be used in a function with a result.
    const ProfileStatus status = ProfileJson::FromJson(json, profile);
    EXPECT_TRUE(status) << status.Reason();
    return profile;
}

// Shortens tests that need a readable file as their starting point. A refusal is recorded with its
// reason and the caller still gets a profile, so later comparisons may fail as well; the first
// message is the one to look at.
PlayerData ReadOrFail(const std::vector<std::uint8_t>& bytes) {
    PlayerData profile;
    const ProfileStatus status = SaveFileCodec::Read(bytes, profile);
    EXPECT_TRUE(status) << status.Reason();
    return profile;
}

// The parameter is a base name shared by the .dat file and the .json file under golden/.
class GoldenSaveFile : public testing::TestWithParam<std::string> {};

TEST_P(GoldenSaveFile, ReadsToTheValuesItWasWrittenFrom) {
    test::ExpectSameProfile(ReadOrFail(ReadBytes(SaveFixture("golden/" + GetParam() + ".dat"))),
                            GoldenValues(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenSaveFile,
                         testing::Values("a_new_profile", "b_played_profile", "c_all_null",
                                         "e_list_stale_slots"),
                         luvora::cases::NamedBy([](const std::string& file) { return file; }));

// Kept apart from GoldenSaveFile because the list of files differs: e_list_stale_slots can be read
// but not reproduced byte for byte, as the writer puts zeros in spare slots.
class GoldenSaveFileWrite : public testing::TestWithParam<std::string> {};

// The profile to write comes from the JSON and not from reading the .dat file. A mistake made
// alike in Read and Write would cancel out in a round trip, but shows up here.
TEST_P(GoldenSaveFileWrite, GivesTheRuntimesBytes) {
    const auto expected = ReadBytes(SaveFixture("golden/" + GetParam() + ".dat"));
    EXPECT_EQ(SaveFileCodec::Write(GoldenValues(GetParam())), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenSaveFileWrite,
                         testing::Values("a_new_profile", "b_played_profile", "c_all_null"),
                         luvora::cases::NamedBy([](const std::string& file) { return file; }));

// The expected values are spelled out here, so this test depends neither on the JSON reader nor on
// ExpectSameProfile. The three volumes differ from each other, as do the three arrays and the two
// flags, so members swapped within one of those groups are noticed.
TEST(SaveFileFixtures, PlayedProfileFillsEveryFieldByName) {
    const PlayerData p = ReadOrFail(ReadBytes(SaveFixture("golden/b_played_profile.dat")));
    EXPECT_EQ(p.currentCoin, -250);
    EXPECT_EQ(p.EndlessLevel_ShapeSelectedIndex, 3);
    EXPECT_EQ(p.EndlessLevel_BallsSelectedNumber, 7);
    // Floats are compared by their bits, which allows no rounding at all. 0x41480000 is 12.5, and
    // the volumes below are 0.25, 0.5 and the float nearest to 0.0001.
    EXPECT_EQ(Bits(p.EndlessLevel_TimeSelected), 0x41480000u);
    EXPECT_EQ(Bits(p.MasterVolume), 0x3E800000u);
    EXPECT_EQ(Bits(p.MusicVolume), 0x3F000000u);
    EXPECT_EQ(Bits(p.SFXVolume), 0x38D1B717u);
    EXPECT_EQ(p.BallPurchased, (std::vector<std::int32_t>{0, 1, 2, 5, 9}));
    EXPECT_EQ(p.currentSelectedBall, 5);
    EXPECT_EQ(p.MazePurchased, (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_EQ(p.currentSelectedMaze, 4);
    // The last element is the largest Int32, so an element read with too few bytes or through a
    // float would not match.
    EXPECT_EQ(p.BackgroundPurchased, (std::vector<std::int32_t>{0, 1, 3, 2147483647}));
    EXPECT_EQ(p.currentSelectedBackground, 3);
    EXPECT_EQ(p.currentLevel, 42);
    // Fatal, because the lines below dereference the list.
    ASSERT_TRUE(p.ExclusiveWinLevels);
    EXPECT_EQ(std::vector<std::int32_t>(p.ExclusiveWinLevels->begin(), p.ExclusiveWinLevels->end()),
              (std::vector<std::int32_t>{3, 7, 11, 19, -1}));
    // Capacity is the length of the element array, not the number of elements: five values sit in
    // eight slots. Capacity and version have to survive reading, since the writer needs both to
    // give the runtime's bytes again.
    EXPECT_EQ(p.ExclusiveWinLevels->Capacity(), 8);
    EXPECT_EQ(p.ExclusiveWinLevels->Version(), 5);
    EXPECT_TRUE(p.IsGyro);
    EXPECT_FALSE(p.IsTouch);
    EXPECT_EQ(p.DeathCount, 17);
    EXPECT_EQ(p.exp, 123456);
}

// Count decides which elements belong to the profile. The file has four slots for two elements,
// and what the other two hold must not reach the profile or the rewritten file.
TEST(SaveFileFixtures, StaleListSlotsAreReadPastAndWrittenAsZero) {
    const auto golden = ReadBytes(SaveFixture("golden/e_list_stale_slots.dat"));
    const PlayerData profile = ReadOrFail(golden);
    ASSERT_TRUE(profile.ExclusiveWinLevels);
    EXPECT_EQ(profile.ExclusiveWinLevels->Count(), 2);

    // The list's element array is the last record: its two spare slots (9, 8) sit just before
    // the end byte. Everything else must come out exactly as the runtime wrote it.
    auto expected = golden;
    // Two Int32 slots take 8 bytes and the end record takes 1, so the slots run from 9 bytes
    // before the end up to the last byte. 09 00 00 00 08 00 00 00 0b becomes eight zeros and 0b.
    std::fill(expected.end() - 9, expected.end() - 1, 0);
    EXPECT_EQ(SaveFileCodec::Write(profile), expected);
    // The JSON route has its slack key removed, so it must arrive at the same zeros as the profile
    // read from the file.
    EXPECT_EQ(SaveFileCodec::Write(GoldenValues("e_list_stale_slots")), expected);
}

class VariantSaveFile : public testing::TestWithParam<std::string> {};

// Each variant holds the values of b_played_profile in another layout. Comparing the profile
// before the bytes shows whether a failure lies in reading or in writing.
TEST_P(VariantSaveFile, ReadsLikeThePlayedProfileAndRewritesCanonically) {
    const auto golden = ReadBytes(SaveFixture("golden/b_played_profile.dat"));
    const PlayerData profile = ReadOrFail(ReadBytes(SaveFixture("variants/" + GetParam() + ".dat")));
    test::ExpectSameProfile(profile, ReadOrFail(golden));
    // The record order, ids and library name of the file that was read must leave no trace in the
    // output. Write works from the values alone and always gives the one canonical form.
    EXPECT_EQ(SaveFileCodec::Write(profile), golden);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VariantSaveFile,
                         testing::Values("v1_arrays_reversed", "v2_list_first", "v3_items_before_list",
                                         "v4_other_library", "v5_renumbered_ids", "v7_root_not_first",
                                         "v8_trailing_garbage"),
                         luvora::cases::NamedBy([](const std::string& file) { return file; }));

struct BadCase {
    // Name below bad/ with its extension; it also names the test.
    const char* file;
    const char* reasonPart;  // shows the file was refused for what is wrong with it
};

// Lets GoogleTest print the file name in place of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.file;
}

class BadSaveFile : public testing::TestWithParam<BadCase> {};

// The counterpart of DamagedSaveFile for damage stored as whole files: refused, for the expected
// reason, with the sentinel profile untouched.
TEST_P(BadSaveFile, IsRefusedAndLeavesTheProfileAlone) {
    PlayerData profile = test::SentinelProfile();
    const ProfileStatus status =
        SaveFileCodec::Read(ReadBytes(SaveFixture(std::string("bad/") + GetParam().file)), profile);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Reason().find(GetParam().reasonPart), std::string::npos) << status.Reason();
    // A reason is a single line, whatever the file contained.
    EXPECT_EQ(status.Reason().find('\n'), std::string::npos);
    test::ExpectSameProfile(profile, test::SentinelProfile());
}

// 07 and 10 are the two the .NET runtime lets through.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadSaveFile,
    testing::Values(BadCase{"01_empty.dat", "empty"}, BadCase{"02_trunc_in_header.dat", "truncated"},
                    BadCase{"03_trunc_in_member_names.dat", "past the end"},
                    BadCase{"04_trunc_in_values.dat", "truncated"},
                    BadCase{"05_trunc_no_messageend.dat", "end record is missing"},
                    BadCase{"06_class_name_dot.dat", "SaveManager.PlayerData_Storage"},
                    BadCase{"07_coin_as_single.dat", "currentCoin is declared as Single"},
                    BadCase{"08_array_len_int32max.dat", "2147483647 elements"},
                    BadCase{"09_ref_missing_id.dat", "id 99"},
                    BadCase{"10_list_size_over_capacity.dat", "_size 1"}),
    luvora::cases::NamedBy([](const BadCase& c) { return std::string(c.file); }));

// The end record is the last byte, so even a file that is just one byte short has to be refused.
TEST(SaveFileFixtures, EveryTruncationIsRefused) {
    for (const char* name : {"a_new_profile", "b_played_profile", "c_all_null", "e_list_stale_slots"}) {
        const auto bytes = ReadBytes(SaveFixture(std::string("golden/") + name + ".dat"));
        // Runs from the empty file to one byte less than the full length. The full length is left
        // out because that file is valid.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            PlayerData profile;
            // Not fatal, so one run lists every cut that was wrongly accepted. The span views the
            // start of the buffer without copying it for each length.
            EXPECT_FALSE(SaveFileCodec::Read(std::span(bytes).first(length), profile))
                << name << " cut at " << length;
        }
    }
}

}  // namespace
}  // namespace luvora
