// The display choices in the settings store: written, read back, and bad values refused.
#include "engine/DisplaySettings.h"
#include "engine/SettingsStore.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// The chosen values are written through one store and read through another on the same path, so
// the comparison covers what reached the file.
TEST(DisplaySettings, WrittenChoicesReadBackFromTheFile) {
    HeadlessGame game;
    const std::string path = game.dataPath() + "/settings.json";
    DisplaySettings chosen;
    chosen.width = 1600;
    chosen.height = 900;
    chosen.fullScreen = true;
    chosen.vsync = false;
    chosen.msaaSamples = 8;
    chosen.frameCap = 144;
    {
        SettingsStore store(path);
        // A new data folder has no stored choices, which Stored must tell apart from choices that
        // equal the defaults.
        EXPECT_FALSE(DisplaySettings::Stored(store));
        chosen.Write(store);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore again(path);
    EXPECT_TRUE(DisplaySettings::Stored(again));
    EXPECT_EQ(DisplaySettings::Read(again), chosen);
    EXPECT_EQ(chosen.Describe(),
              "1600x900 full screen, vsync off, 8x anti-aliasing, at most 144 frames a second");
}

TEST(DisplaySettings, AValueThatIsNotAChoiceKeepsItsDefaultAndIsNamed) {
    HeadlessGame game;
    SettingsStore store(game.dataPath() + "/settings.json");
    // Each value is close to a usable one: a size without its height, a word for a switch, an
    // unoffered sample count and a number with trailing letters.
    for (const auto& [key, value] :
         {std::pair{DisplaySettings::kSizeKey, "1280x"}, std::pair{DisplaySettings::kFullScreenKey, "yes"},
          std::pair{DisplaySettings::kMsaaKey, "3"}, std::pair{DisplaySettings::kFrameCapKey, "60fps"}})
        store.SetString(key, value);
    store.SetString(DisplaySettings::kVsyncKey, "0");  // a good one among them still counts
    // Comparing the whole struct checks both halves at once: the four refused keys stay at their
    // defaults and vsync alone changes. Read must come before the log is searched, as it is what
    // writes the warnings.
    DisplaySettings expected;
    expected.vsync = false;
    EXPECT_EQ(DisplaySettings::Read(store), expected);
    for (const char* key : {DisplaySettings::kSizeKey, DisplaySettings::kFullScreenKey,
                            DisplaySettings::kMsaaKey, DisplaySettings::kFrameCapKey}) {
        bool named = false;
        for (const LogEntry& entry : game.log().Entries())
            named = named || (entry.level == LogLevel::Warning && entry.text.find(key) != std::string::npos);
        EXPECT_TRUE(named) << key;
    }
}

}  // namespace
}  // namespace luvora
