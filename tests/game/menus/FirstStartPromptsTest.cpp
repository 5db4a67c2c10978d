// The first start's questions in the main menu: one at a time, the reminder question last and
// asked once, its answer kept and changed from the Settings switch.
#include "engine/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/menus/BackAction.h"
#include "game/menus/FirstStartPrompts.h"
#include "game/menus/ReminderPermissionUI.h"
#include "game/online/AdPrivacyDialog.h"
#include "game/online/RandomNotification.h"
#include "game/online/ReminderSchedule.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Plays the first start of the main menu without a window, with a real ReminderSchedule on the
// game's data folder behind the notifications. StartGame has to run first in a test, as it makes
// the schedule and loads the menu scene. The tests then take turns between acting on the menu and
// running a few frames in which prompts open or close. Answers are checked in the panels, in the
// schedule and, after a second start on the same folder, in what was stored.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }
    void TearDown() override {
        // The current-notifications pointer refers to the fixture's own schedule, so it is cleared
        // before the members are destroyed.
        LocalNotifications::SetCurrent(nullptr);
        RandomNotification::ResetForTests();
        ReminderPermissionUI::Ask(nullptr);
    }
    /// A start of the game on the same data folder: its schedule, then the main menu's creation.
    void StartGame() {
        RandomNotification::ResetForTests();
        // On a second start the new schedule is built before the assignment destroys the old one,
        // so an answer must already be in the folder by then.
        schedule = std::make_unique<ReminderSchedule>(game.dataPath());
        schedule->SetPrompt(&ReminderPermissionUI::Ask);
        LocalNotifications::SetCurrent(schedule.get());
        // Loaded last, so the menu's objects are created with the new schedule already current.
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
    }
    GameObject* Find(const std::string& path) {
        // A wrong path is reported but does not stop the test, and the helpers below use the
        // result directly, so paths must exist in the scene.
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    bool Shown(const std::string& path) { return Find(path)->activeInHierarchy(); }
    void Click(const std::string& path) { Find(path)->GetComponent<Button>()->onClick.Raise(); }
    // Looked up on each call, because StartGame loads the scene anew and a kept reference would
    // not outlive that.
    Toggle& Switch() { return *Find("UI/SettingPanel/Reminders")->GetComponent<Toggle>(); }

    HeadlessGame game;
    std::unique_ptr<ReminderSchedule> schedule;
};

TEST_F(FirstStart, TheReminderQuestionWaitsForAnotherDialogAndIsAskedOnce) {
    StartGame();
    // Another first-start dialog asked at start (the quit box stands in for it) comes first.
    FirstStartPrompts::instance->Ask(Find("UI/QuitConfirm"));
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(Shown("UI/QuitConfirm"));
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    // A question still waiting its turn must not count as asked, or the next start would skip it.
    EXPECT_FALSE(schedule->PermissionAsked());
    Find("UI/QuitConfirm")->SetActive(false);
    game.RunFrames(2, 0.1);
    EXPECT_TRUE(Shown("UI/ReminderPrompt"));

    Click("UI/ReminderPrompt/Box/Allow");
    game.RunFrames(1, 0.1);
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    EXPECT_TRUE(schedule->PermissionGranted(RandomNotification::kPermission));
    EXPECT_TRUE(Switch().isOn());
    // Looks in the file itself for the quoted word; an unreadable file gives an empty string and
    // fails the check.
    EXPECT_NE(ReadWholeFile(schedule->path()).value_or("").find("\"granted\""), std::string::npos);

    StartGame();  // the next start keeps the answer and asks nothing
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    EXPECT_TRUE(schedule->PermissionGranted(RandomNotification::kPermission));
    EXPECT_TRUE(Switch().isOn());
}

TEST_F(FirstStart, TheReminderQuestionWaitsForTheAdvertisingPrivacyDialog) {
    StartGame();
    AdPrivacyDialog* privacy = AdPrivacyDialog::Open(PrivacyDialogConfiguration{}, false, {});
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(AdPrivacyDialog::IsOpen());
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    privacy->Accept();
    game.RunFrames(2, 0.1);
    EXPECT_FALSE(AdPrivacyDialog::IsOpen());
    EXPECT_TRUE(Shown("UI/ReminderPrompt"));
}

TEST_F(FirstStart, NotNowIsKeptAndTheSettingsSwitchChangesItLater) {
    StartGame();
    game.RunFrames(3, 0.1);
    ASSERT_TRUE(Shown("UI/ReminderPrompt"));
    Click("UI/ReminderPrompt/Box/NotNow");
    game.RunFrames(1, 0.1);
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    // Asked but not granted is what tells a refusal from a question never put.
    EXPECT_TRUE(schedule->PermissionAsked());
    EXPECT_FALSE(schedule->PermissionGranted(RandomNotification::kPermission));
    EXPECT_FALSE(Switch().isOn());

    Switch().SetIsOn(true);  // as a tap on the switch does
    EXPECT_TRUE(schedule->PermissionGranted(RandomNotification::kPermission));
    StartGame();
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    EXPECT_TRUE(Switch().isOn());
    Switch().SetIsOn(false);
    // A second schedule on the same folder sees only what was stored, so this shows the switch
    // saves its change without waiting for a shutdown.
    EXPECT_FALSE(ReminderSchedule(game.dataPath()).PermissionGranted(RandomNotification::kPermission));
}

TEST_F(FirstStart, TheBackKeyAnswersNotNow) {
    StartGame();
    game.RunFrames(3, 0.1);
    ASSERT_TRUE(Shown("UI/ReminderPrompt"));
    Find("UI")->GetComponent<BackAction>()->Back();
    game.RunFrames(1, 0.1);
    EXPECT_FALSE(Shown("UI/ReminderPrompt"));
    // One press of the back key is used up by the prompt and does not also open the quit box.
    EXPECT_FALSE(Shown("UI/QuitConfirm"));
    EXPECT_TRUE(schedule->PermissionAsked());
    EXPECT_FALSE(schedule->PermissionGranted(RandomNotification::kPermission));
}

}  // namespace
}  // namespace luvora
