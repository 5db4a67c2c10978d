// The accessibility, key and tilt set-up panels of the shipped main menu: what they show, what
// they keep in the settings store, and what the game does with it.
#include "engine/Accessibility.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/TiltSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFocus.h"
#include "game/menus/KeyRemapUI.h"
#include "game/menus/TiltSetupUI.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::ScriptedInput;

// The set-up panels are driven in the shipped main menu, scene 0 of the build list, the way a
// player would: open the accessibility panel, go on to the key or tilt panel, then press, tilt or
// slide. Buttons are raised directly, while keys, pad buttons and gravity are put into the input
// state and picked up by the next frame. A change is then looked for on the screen, in the live
// input or accessibility state, and in the settings store. The empty input script adds nothing of
// its own.
class AccessPanels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
        // A few frames let the scene's objects start before a test touches them.
        input.Run(3);
    }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // Raises the button's event without a pointer, then runs 6 frames of 0.05 s, 0.3 s in all, for
    // the panels to respond.
    void Click(const std::string& path) {
        if (GameObject* object = Find(path)) object->GetComponent<Button>()->onClick.Raise();
        input.Run(6);
    }
    std::string LabelOf(const std::string& path) { return Find(path + "/Label")->GetComponent<Text>()->text; }
    std::string Message() { return Find("UI/RemapPanel/Box/Message")->GetComponent<Text>()->text; }
    /// A key going down between frames, by its platform name.
    void Type(const std::string& key) {
        input.state().NotePressedKey(key);
        // The key is noted before the frame runs, so it is there for the panel to find in that
        // frame.
        input.Run(1);
    }

    HeadlessGame game;
    // Built from game, so it has to be declared after it: members are initialised in the order of
    // declaration.
    ScriptedInput input{game, InputScript{}, 0.05};
};

TEST_F(AccessPanels, TheSwitchesKeepTheirChoicesInTheSettingsStore) {
    Click("UI/Accessibility");
    ASSERT_TRUE(Find("UI/AccessPanel")->activeInHierarchy());
    auto* reduced = Find("UI/AccessPanel/Box/ReducedMotion")->GetComponent<Toggle>();
    EXPECT_FALSE(reduced->isOn());
    reduced->OnPointerClick();
    Find("UI/AccessPanel/Box/LargerText")->GetComponent<Toggle>()->OnPointerClick();
    EXPECT_TRUE(Accessibility::reducedMotion());
    EXPECT_TRUE(Accessibility::largerText());
    // The third switch was not touched, so it shows that the switches do not share a value.
    EXPECT_FALSE(Accessibility::shapeMarkers());
    EXPECT_EQ(game.engine().settings().GetString("ReducedMotion"), "1");
    // Shown again, the switches read the store.
    Click("UI/AccessPanel/Box/Close");
    Click("UI/Accessibility");
    EXPECT_TRUE(reduced->isOn());
}

TEST_F(AccessPanels, ABoundKeyIsShownSavedAndAppliedAndAConflictIsRefused) {
    Click("UI/Accessibility");
    Click("UI/AccessPanel/Box/Keys");
    ASSERT_TRUE(Find("UI/RemapPanel")->activeInHierarchy());
    // Slots run three to an action: first key, second key, gamepad button. Slot 14 is 4 * 3 + 2,
    // the gamepad button of confirm, and slot 17 is 5 * 3 + 2, that of back.
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot0"), "Left");
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot1"), "A");
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot14"), "a");

    Click("UI/RemapPanel/Box/Slot1");  // tilt left, second key
    EXPECT_EQ(Message(), "Press a key for Tilt left");
    Type("J");
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot1"), "J");
    EXPECT_EQ(Message(), "Tilt left: J");
    EXPECT_EQ(Input::State().bindings.ActionForKey("J"), BoundAction::TiltLeft);
    // J took the place of A in the slot, so A no longer tilts left.
    EXPECT_EQ(Input::State().bindings.ActionForKey("A"), std::nullopt);
    EXPECT_EQ(KeyBindings::Load(game.engine().settings()).ActionForKey("J"), BoundAction::TiltLeft);
    // A second store opened on the file reads what was written to disk, not the values the running
    // game holds.
    EXPECT_EQ(SettingsStore(game.dataPath() + "/settings.json").GetString("KeyBindings"),
              game.engine().settings().GetString("KeyBindings"))
        << "saved to disk";

    Click("UI/RemapPanel/Box/Slot12");  // confirm, first key
    Type("D");
    EXPECT_EQ(Message(), "\"D\" is already used for Tilt right");
    // A refused key changes neither side: the slot keeps Return and D stays with tilt right.
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot12"), "Return");
    EXPECT_EQ(Input::State().bindings.ActionForKey("D"), BoundAction::TiltRight);

    Click("UI/RemapPanel/Box/Slot17");  // back, gamepad
    input.state().NotePressedPadButton("y");
    input.Run(1);
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot17"), "y");

    Click("UI/RemapPanel/Box/Defaults");
    // A default-constructed KeyBindings is the set of default keys, so comparing with it covers
    // every action at once.
    EXPECT_EQ(Input::State().bindings, KeyBindings());
    EXPECT_EQ(LabelOf("UI/RemapPanel/Box/Slot1"), "A");
}

TEST_F(AccessPanels, TheKeyboardAloneRebindsAKeyAndTheEnterThatChoseTheSlotIsNotTaken) {
    Click("UI/Accessibility");
    Click("UI/AccessPanel/Box/Keys");
    auto* remap = Find("UI/RemapPanel")->GetComponent<KeyRemapUI>();
    UiFocus::Set(Find("UI/RemapPanel/Box/Slot16")->GetComponent<Button>(), true);  // back, second key
    input.state().SetMenuAction(MenuAction::Submit, true);
    // One press of Enter arrives twice, as the menu's submit that chooses the slot and as a raw
    // key. The panel must not take that key as the new binding for Back.
    input.state().NotePressedKey("Return");
    input.Run(1);
    input.state().SetMenuAction(MenuAction::Submit, false);
    // Two more frames after the release would bring out a late capture of the same press.
    input.Run(2);
    EXPECT_EQ(remap->waitingSlot(), 16);
    EXPECT_EQ(Message(), "Press a key for Back");
    Type("Q");
    // -1 means that no slot is waiting for a key.
    EXPECT_EQ(remap->waitingSlot(), -1);
    EXPECT_EQ(Input::State().bindings.ActionForKey("Q"), BoundAction::Back);
    EXPECT_EQ(Input::State().bindings.ActionForKey("Return"), BoundAction::Confirm);
}

TEST_F(AccessPanels, TheTiltSetUpTakesTheHeldPoseAndItsSlidersShapeThePreview) {
    Click("UI/Accessibility");
    Click("UI/AccessPanel/Box/TiltSetup");
    ASSERT_TRUE(Find("UI/TiltPanel")->activeInHierarchy());
    auto* setupUi = Find("UI/TiltPanel")->GetComponent<TiltSetupUI>();
    const glm::vec3 held = glm::normalize(glm::vec3(0.0f, -0.5f, -0.85f));  // top edge raised
    input.state().SetGravity(held);
    Click("UI/TiltPanel/Box/Calibrate");
    ASSERT_TRUE(setupUi->setup().neutral);
    // The neutral pose is optional; the assertion above makes sure there is one before it is
    // dereferenced.
    EXPECT_NEAR(glm::length(*setupUi->setup().neutral - held), 0.0f, 1e-5f);
    auto* ball = Find("UI/TiltPanel/Box/Preview/Ball")->GetComponent<RectTransform>();
    EXPECT_NEAR(glm::length(ball->anchoredPosition), 0.0f, 1e-3f) << "held as calibrated: the ball rests";

    // A lean of 0.25 along x, measured from the calibrated pose, moves the ball off its rest.
    input.state().SetGravity(held + glm::vec3(0.25f, 0.0f, 0.0f));
    input.Run(1);
    const float before = ball->anchoredPosition.x;
    EXPECT_GT(before, 0.0f);
    Find("UI/TiltPanel/Box/Sensitivity")->GetComponent<Slider>()->SetValue(2.0f);
    input.Run(1);
    // Twice the sensitivity gives twice the offset until the edge of the preview stops it, hence
    // the smaller of the two values.
    EXPECT_NEAR(ball->anchoredPosition.x, std::min(2.0f * before, setupUi->previewRadius), 1e-3f);
    Find("UI/TiltPanel/Box/DeadZone")->GetComponent<Slider>()->SetValue(0.3f);
    input.Run(1);
    // The lean is still 0.25, under the dead zone of 0.3, so the ball rests at exactly zero even
    // with the sensitivity at 2.
    EXPECT_EQ(ball->anchoredPosition.x, 0.0f) << "within the dead zone";
    Find("UI/TiltPanel/Box/Ramp")->GetComponent<Slider>()->SetValue(0.1f);
    // Checked without running a frame: the slider hands the ramp to the live input state as it
    // changes.
    EXPECT_FLOAT_EQ(Input::State().tiltRampSeconds, 0.1f);

    const TiltSetup kept = TiltSetup::Load(game.engine().settings());
    // Comparing the whole setup covers the neutral pose and the dead zone along with the two
    // values below.
    EXPECT_EQ(kept, setupUi->setup());
    EXPECT_FLOAT_EQ(kept.sensitivity, 2.0f);
    EXPECT_FLOAT_EQ(kept.rampSeconds, 0.1f);
}

}  // namespace
}  // namespace luvora
