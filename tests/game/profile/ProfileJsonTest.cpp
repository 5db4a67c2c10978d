// The JSON form of the profile that the profile tool prints and reads.
#include "ProfileTestSupport.h"

#include "game/profile/ProfileJson.h"
#include "support/CaseNames.h"

#include <cmath>
#include <limits>

namespace luvora {
namespace {

using Json = nlohmann::ordered_json;

/// A complete JSON profile that the cases below spoil one key at a time.
Json BaseJson() {
    // The two optional keys, listCapacity and listVersion, are left out on purpose. The tests that
    // need them add them, and the list test relies on their absence.
    return Json::parse(R"({
      "currentCoin": 1000, "EndlessLevel_ShapeSelectedIndex": 0, "EndlessLevel_BallsSelectedNumber": 1,
      "EndlessLevel_TimeSelected": 5.0, "MasterVolume": 1.0, "MusicVolume": 1.0, "SFXVolume": 1.0,
      "BallPurchased": [0], "currentSelectedBall": 0, "MazePurchased": [0], "currentSelectedMaze": 0,
      "BackgroundPurchased": [0], "currentSelectedBackground": 0, "currentLevel": 2,
      "ExclusiveWinLevels": [4, 9, 12, 13, 20], "IsGyro": false, "IsTouch": true, "DeathCount": 0, "exp": 0})");
}

TEST(ProfileJson, RandomProfilesSurviveDumpAndParse) {
    // The fixed seed gives the same 300 profiles on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const PlayerData original = test::RandomProfile(random);
        PlayerData copy;
        const ProfileStatus status = ProfileJson::Parse(ProfileJson::ToJson(original).dump(2), copy);
        ASSERT_TRUE(status) << status.Reason();
        test::ExpectSameProfile(copy, original);
        // ExpectSameProfile returns nothing and only records its failures, so the loop has to ask
        // for them. Stopping at the first bad profile keeps the output readable.
        if (HasFailure()) break;
    }
}

TEST(ProfileJson, FloatsArePrintedShortAndNonNumbersAsBits) {
    PlayerData profile;
    profile.SFXVolume = 0.1f;
    // Negative zero compares equal to zero, so the sign can only be checked in the printed text.
    profile.MasterVolume = -0.0f;
    profile.MusicVolume = std::numeric_limits<float>::quiet_NaN();
    profile.EndlessLevel_TimeSelected = -std::numeric_limits<float>::infinity();
    const Json json = ProfileJson::ToJson(profile);
    // Widened to a double, 0.1f would print as 0.10000000149011612. The short form is enough to
    // get the same float back.
    EXPECT_EQ(json["SFXVolume"].dump(), "0.1");
    EXPECT_EQ(json["MasterVolume"].dump(), "-0.0");
    // JSON has no number for NaN or infinity, so the float's 32 bits are written as a hex string.
    // Reading them back keeps the exact pattern, which matters because NaN has many.
    EXPECT_EQ(json["MusicVolume"], "0x7FC00000");
    EXPECT_EQ(json["EndlessLevel_TimeSelected"], "0xFF800000");
    EXPECT_TRUE(json["listCapacity"].is_null());
    EXPECT_TRUE(json["listVersion"].is_null());
}

TEST(ProfileJson, ListWithoutCapacityGrowsAsFromEmptyWithOneVersionPerElement) {
    PlayerData profile;
    ASSERT_TRUE(ProfileJson::FromJson(BaseJson(), profile));
    ASSERT_TRUE(profile.ExclusiveWinLevels);
    EXPECT_EQ(profile.ExclusiveWinLevels->Count(), 5);
    // Capacity goes from 0 to 4 at the first element and doubles to 8 at the fifth. Each Add
    // raises the version by one, which gives 5.
    EXPECT_EQ(profile.ExclusiveWinLevels->Capacity(), 8);
    EXPECT_EQ(profile.ExclusiveWinLevels->Version(), 5);
}

TEST(ProfileJson, CapacityIsTheStartingCapacityAndVersionReplacesTheCount) {
    Json json = BaseJson();
    json["listCapacity"] = 3;  // five Adds outgrow it once: 3 -> 6
    // Counting additions can never give a negative number, so finding -7 afterwards shows that the
    // value was taken as it stands.
    json["listVersion"] = -7;
    PlayerData profile;
    ASSERT_TRUE(ProfileJson::FromJson(json, profile));
    EXPECT_EQ(profile.ExclusiveWinLevels->Capacity(), 6);
    EXPECT_EQ(profile.ExclusiveWinLevels->Version(), -7);
    // The dump gives the capacity reached, not the 3 that was asked for. Reading it back starts at
    // 6, where five elements fit without growing.
    EXPECT_EQ(ProfileJson::ToJson(profile)["listCapacity"], 6);
}

struct JsonCase {
    const char* what;
    const char* key;
    Json value;  // a discarded value removes the key
    const char* reasonPart;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.what;
}

class BadProfileJson : public testing::TestWithParam<JsonCase> {};

TEST_P(BadProfileJson, IsRefusedAndLeavesTheProfileAlone) {
    Json json = BaseJson();
    if (GetParam().value.is_discarded()) {
        json.erase(GetParam().key);
    } else {
        // Assigning through the key replaces an existing member or adds a new one, so the same
        // line serves both wrong values and unknown keys.
        json[GetParam().key] = GetParam().value;
    }
    // The sentinel differs from a default profile. A reader that filled or reset some fields
    // before it met the bad key would be caught by the comparison at the end.
    PlayerData profile = test::SentinelProfile();
    const ProfileStatus status = ProfileJson::FromJson(json, profile);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Reason().find(GetParam().reasonPart), std::string::npos) << status.Reason();
    test::ExpectSameProfile(profile, test::SentinelProfile());
}

// This must stay above the instantiation that copies it, because namespace-scope objects in one
// source file are initialised in the order they are defined.
const Json kRemoved = Json(Json::value_t::discarded);

// Limits are tried one step outside: 2147483648 and -2147483649 for 32-bit integers, and 4097
// elements against 4096. The huge unsigned value would turn into -1 if cast to a signed 64-bit
// integer and then pass the range check. 1e39 is a valid double but above the largest float, about
// 3.4e38. The newline in the last key must come back escaped, so that a key cannot add a line to
// the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProfileJson,
    testing::Values(JsonCase{"missing member", "exp", kRemoved, "missing key \"exp\""},
                    JsonCase{"misspelt member", "MasterVolum", 1.0, "unknown key \"MasterVolum\""},
                    JsonCase{"fraction for an integer", "currentCoin", 1.5, "32-bit integer"},
                    JsonCase{"integer too large", "currentCoin", 2147483648LL, "out of the 32-bit"},
                    JsonCase{"integer too small", "DeathCount", -2147483649LL, "out of the 32-bit"},
                    JsonCase{"huge unsigned", "exp", 18446744073709551615ULL, "out of the 32-bit"},
                    JsonCase{"float out of range", "MusicVolume", 1e39, "float range"},
                    JsonCase{"short bit string", "SFXVolume", "0x123", "8 hex digits"},
                    JsonCase{"bit string with junk", "SFXVolume", "0x3F80000G", "8 hex digits"},
                    JsonCase{"number as boolean", "IsGyro", 1, "true or false"},
                    JsonCase{"text in an array", "MazePurchased", Json::array({1, "2"}), "32-bit integer"},
                    JsonCase{"object for an array", "BallPurchased", Json::object(), "array or null"},
                    JsonCase{"negative capacity", "listCapacity", -1, "listCapacity"},
                    JsonCase{"absurd capacity", "listCapacity", 2000000000, "listCapacity"},
                    JsonCase{"version as text", "listVersion", "5", "32-bit integer"},
                    JsonCase{"list no profile comes near", "BallPurchased", Json(std::vector<int>(4097, 1)),
                             "more than 4096"},
                    JsonCase{"forged line in a key", "Master\nVolume", 1.0,
                             "unknown key \"Master\\nVolume\""}),
    luvora::cases::NamedBy([](const JsonCase& c) { return std::string(c.what); }));

TEST(ProfileJson, CapacityForAnAbsentListIsRefused) {
    Json json = BaseJson();
    json["ExclusiveWinLevels"] = nullptr;
    json["listCapacity"] = 4;
    PlayerData profile;
    // An absent list has no storage to size, so the pair contradicts itself. Only the capacity
    // changes before the second attempt, which shows that the absent list alone is accepted.
    EXPECT_FALSE(ProfileJson::FromJson(json, profile));
    json["listCapacity"] = nullptr;  // as dump prints an absent list
    EXPECT_TRUE(ProfileJson::FromJson(json, profile));
}

TEST(ProfileJson, TextThatIsNotAProfileIsRefusedOnOneLine) {
    // A long bad string once came back whole in the "one-line" refusal.
    const std::string longBadString = "{\"currentCoin\": \"" + std::string(500000, 'x') + "\n";
    // A reader that calls itself for each bracket could run out of stack at 100000 levels. The
    // text has to end in an ordinary refusal.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // This is valid JSON, a single string of 2097152 characters, so a syntax error cannot be what
    // refuses it.
    const std::string huge = "\"" + std::string(2u << 20, 'x') + "\"";
    for (const std::string& text : {std::string(), std::string("{\"currentCoin\": 1,\n\n"),
                                    std::string("[1, 2]"), std::string("null"), longBadString, deep, huge}) {
        PlayerData profile;
        const ProfileStatus status = ProfileJson::Parse(text, profile);
        ASSERT_FALSE(status) << text.substr(0, 80);
        EXPECT_EQ(status.Reason().find('\n'), std::string::npos) << status.Reason();
        EXPECT_LT(status.Reason().size(), 600u)
            << status.Reason().substr(0, 600);  // the library's words and 200 of the text
    }
}

}  // namespace
}  // namespace luvora
