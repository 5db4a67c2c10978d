// The tilt set-up: a response that changes nothing by default, the dead zone, the curve and the
// sensitivity, and a settings entry kept within range.
#include "engine/SettingsStore.h"
#include "engine/input/TiltSetup.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks how a tilt reading is shaped and how the set-up survives storage. Shape changes the
// length of the vector by the dead zone, the curve and the sensitivity, and keeps its direction.
// Store and Load pass the values through a SettingsStore, and Load repairs each field on its own,
// so one bad value doesn't spoil the others.
TEST(TiltSetup, TheDefaultsLeaveEveryReadingAsItIs) {
    const TiltSetup setup;
    // The zero vector has no direction to divide out, and the last reading is longer than 1 and
    // must not be cut short.
    for (glm::vec2 tilt :
         {glm::vec2(0.0f), glm::vec2(0.1f, -0.2f), glm::vec2(0.5f, 0.0f), glm::vec2(-1.2f, 0.3f)}) {
        const glm::vec2 shaped = setup.Shape(tilt);
        EXPECT_NEAR(shaped.x, tilt.x, 1e-6f);
        EXPECT_NEAR(shaped.y, tilt.y, 1e-6f);
    }
}

TEST(TiltSetup, DeadZoneCurveAndSensitivityShapeTheLengthNotTheDirection) {
    TiltSetup setup;
    setup.deadZone = 0.1f;
    // The length counts, not each axis: (0.05, 0.05) is about 0.071 long, below 0.1.
    EXPECT_EQ(setup.Shape({0.05f, 0.05f}), glm::vec2(0.0f)) << "inside the dead zone";
    EXPECT_NEAR(glm::length(setup.Shape({0.1001f, 0.0f})), 0.0f, 1e-3f) << "no jump at its edge";
    // The zone is subtracted, 0.6 - 0.1 = 0.5; that is what makes the response start from 0 at the
    // edge.
    EXPECT_NEAR(setup.Shape({0.6f, 0.0f}).x, 0.5f, 1e-5f);
    setup.curve = 2.0f;
    const float curved = setup.Shape({0.0f, 0.55f}).y;  // halfway through the range beyond the zone
    // The range beyond the zone is 1 - 0.1 = 0.9, and 0.55 lies 0.45 into it. Half squared is
    // 0.25, scaled back by 0.9 to 0.225.
    EXPECT_NEAR(curved, 0.25f * 0.9f, 1e-5f);
    setup.sensitivity = 2.0f;
    const glm::vec2 doubled = setup.Shape({0.0f, -0.55f});
    EXPECT_NEAR(doubled.y, -2.0f * curved, 1e-5f);
    EXPECT_EQ(doubled.x, 0.0f);
}

TEST(TiltSetup, IsKeptInTheSettingsStoreWithValuesOutOfRangeClamped) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    SettingsStore store(folder + "/settings.json");
    TiltSetup setup;
    setup.deadZone = 0.05f;
    setup.sensitivity = 1.5f;
    setup.curve = 2.0f;
    setup.rampSeconds = 0.1f;
    setup.neutral = glm::vec3(0.0f, -0.5f, -0.86f);
    setup.Store(store);
    EXPECT_EQ(TiltSetup::Load(store), setup);

    store.SetString(
        TiltSetup::kSettingsKey,
        R"({"deadZone":9,"sensitivity":-1,"curve":"steep","rampSeconds":60,"neutral":[0,1e9,0]})");
    // Numbers out of range go to the nearest limit, text in place of a number gives the default,
    // and a neutral vector of absurd length is dropped altogether.
    const TiltSetup clamped = TiltSetup::Load(store);
    EXPECT_EQ(clamped.deadZone, TiltSetup::kMaxDeadZone);
    EXPECT_EQ(clamped.sensitivity, TiltSetup::kMinSensitivity);
    EXPECT_EQ(clamped.curve, 1.0f);
    EXPECT_EQ(clamped.rampSeconds, 2.0f);
    EXPECT_FALSE(clamped.neutral);

    store.SetString(TiltSetup::kSettingsKey, "[1,2");
    EXPECT_EQ(TiltSetup::Load(store), TiltSetup());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace luvora
