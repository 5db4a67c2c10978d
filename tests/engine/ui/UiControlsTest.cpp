// Control state: who takes a tap, switches and sliders reporting real changes only, text editing.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

/// A canvas with a group holding a panel with a group holding one control of type T.
template <typename T>
struct OneControl {
    // The scene lives as long as this game, and the three pointers below are borrowed from it, so
    // they must not outlive the struct.
    HeadlessGame game;
    CanvasGroup* outerGroup = nullptr;
    CanvasGroup* panelGroup = nullptr;
    T* control = nullptr;

    // Builds Canvas > Panel > Control, with a group on each of the two ancestors. A test can
    // therefore lock the control from its direct parent or from one level higher, and nothing is
    // locked at the start.
    OneControl() {
        game.LoadScene([&](Scene& scene) {
            GameObject* canvas = scene.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            outerGroup = canvas->AddComponent<CanvasGroup>();
            GameObject* panel = scene.CreateObject("Panel", canvas);
            panelGroup = panel->AddComponent<CanvasGroup>();
            control = scene.CreateObject("Control", panel)->template AddComponent<T>();
        });
    }
};

// One row of the table: apply changes a freshly built scene, and takesClick says whether the
// button should still accept a tap afterwards.
struct Blocker {
    const char* name;
    // A concrete signature, so the generic lambdas in the table are instantiated for
    // OneControl<Button>.
    std::function<void(OneControl<Button>&)> apply;
    bool takesClick;
};

class UiButtonGate : public ::testing::TestWithParam<Blocker> {};

// The return value and the event are checked separately, because a button that refuses the tap but
// still raises onClick, or the reverse, would mislead its caller.
TEST_P(UiButtonGate, OnlyAnInteractableActiveButtonInInteractableGroupsTakesTheClick) {
    OneControl<Button> ui;
    int clicks = 0;
    ui.control->onClick.Subscribe([&] { ++clicks; });
    GetParam().apply(ui);
    EXPECT_EQ(ui.control->OnPointerClick(), GetParam().takesClick);
    EXPECT_EQ(clicks, GetParam().takesClick ? 1 : 0);
    // Each refusing case must also look disabled, even when the cause sits on an ancestor and the
    // button's own interactable is still true.
    if (!GetParam().takesClick) {
        EXPECT_EQ(ui.control->currentTint(), ui.control->disabledColor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UiTable, UiButtonGate,
    ::testing::Values(
        Blocker{"Plain", [](auto&) {}, true},
        Blocker{"NotInteractable", [](auto& ui) { ui.control->interactable = false; }, false},
        Blocker{"ObjectInactive", [](auto& ui) { ui.control->gameObject().SetActive(false); }, false},
        Blocker{"ParentInactive", [](auto& ui) { ui.panelGroup->gameObject().SetActive(false); }, false},
        Blocker{"ComponentDisabled", [](auto& ui) { ui.control->SetEnabled(false); }, false},
        Blocker{"OuterGroupLocked", [](auto& ui) { ui.outerGroup->interactable = false; }, false},
        Blocker{"PanelGroupLocked", [](auto& ui) { ui.panelGroup->interactable = false; }, false},
        Blocker{"LockedGroupDisabled",
                [](auto& ui) {
                    ui.panelGroup->interactable = false;
                    // Order is free here: the lock stays set on the group, but it stops counting
                    // once the group is disabled, so the tap goes through.
                    ui.panelGroup->SetEnabled(false);  // a disabled group has no say
                },
                true},
        Blocker{"FadedButInteractable", [](auto& ui) { ui.outerGroup->alpha = 0; }, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The events come in the order of a real tap: enter, down, up, exit. Pressed takes precedence over
// highlighted while both hold, and the normal colour must return only once the pointer is released
// and gone.
TEST(UiButton, TintFollowsThePointer) {
    OneControl<Button> ui;
    Button& b = *ui.control;
    EXPECT_EQ(b.currentTint(), b.normalColor);
    b.OnPointerEnter();
    EXPECT_EQ(b.currentTint(), b.highlightedColor);
    b.OnPointerDown({0.5f, 0.5f});
    EXPECT_EQ(b.currentTint(), b.pressedColor);
    b.OnPointerUp();
    b.OnPointerExit();
    EXPECT_EQ(b.currentTint(), b.normalColor);
}

TEST(UiToggle, RaisesItsChangeOnlyOnARealChange) {
    HeadlessGame game;
    Toggle* toggle = nullptr;
    Image* mark = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* object = scene.CreateObject("Switch");
        mark = scene.CreateObject("Mark", object)->AddComponent<Image>();
        toggle = object->AddComponent<Toggle>();
        toggle->graphic = mark;
        // Comes after the graphic is assigned and puts the switch in a known off state, with the
        // mark hidden, before anyone subscribes.
        toggle->SetIsOnWithoutNotify(false);
    });
    Toggle& sw = *toggle;
    std::vector<bool> changes;
    sw.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

    EXPECT_FALSE(mark->enabled());
    sw.SetIsOn(false);  // already off
    EXPECT_TRUE(changes.empty());
    sw.SetIsOn(true);
    sw.SetIsOn(true);
    EXPECT_TRUE(mark->enabled());
    sw.SetIsOnWithoutNotify(false);  // showing a saved state says nothing
    EXPECT_FALSE(mark->enabled());
    EXPECT_TRUE(sw.OnPointerClick());  // a tap flips: off -> on
    sw.interactable = false;
    EXPECT_FALSE(sw.OnPointerClick());
    EXPECT_TRUE(sw.isOn());
    // The first true comes from SetIsOn(true), the second from the tap. The repeated
    // SetIsOn(true), the silent reset to off and the refused tap add nothing, so there is no false
    // between them.
    EXPECT_THAT(changes, ElementsAre(true, true));
}

// A range, a rounding mode, the value handed to SetValue and the value expected to be kept.
struct ClampCase {
    float minValue, maxValue;
    bool wholeNumbers;
    float input, stored;
};

class UiSliderClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(UiSliderClamp, KeepsTheValueInsideTheRange) {
    OneControl<Slider> ui;
    Slider& slider = *ui.control;
    const ClampCase& c = GetParam();
    // The range is set before subscribing, since new bounds can move the value by themselves and
    // that report would mix with the one from SetValue.
    slider.SetMaxValue(c.maxValue);
    slider.SetMinValue(c.minValue);
    slider.SetWholeNumbers(c.wholeNumbers);
    std::vector<float> reported;
    slider.onValueChanged.Subscribe([&](float v) { reported.push_back(v); });
    // Read after the range is set: with a minimum of 5 the starting 0 has already been pushed up
    // to 5, so SetValue(3) stores 5 again and must report nothing.
    const float before = slider.value();
    slider.SetValue(c.input);
    EXPECT_FLOAT_EQ(slider.value(), c.stored);
    // The event carries the value as stored, and only when it moved.
    if (c.stored == before) {
        EXPECT_TRUE(reported.empty());
    } else {
        EXPECT_THAT(reported, ElementsAre(c.stored));
    }
}

// Whole numbers round halves to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. The last row
// sets the value it already has and covers the silent branch.
INSTANTIATE_TEST_SUITE_P(
    UiTable, UiSliderClamp,
    ::testing::Values(ClampCase{0, 1, false, 0.25f, 0.25f}, ClampCase{0, 1, false, -3, 0},
                      ClampCase{0, 1, false, 7, 1}, ClampCase{0.0001f, 1, false, 0, 0.0001f},
                      ClampCase{0, 300, false, 299.5f, 299.5f}, ClampCase{0, 10, true, 3.4f, 3},
                      ClampCase{0, 10, true, 2.5f, 2}, ClampCase{0, 10, true, 3.5f, 4},
                      ClampCase{0, 10, true, 12, 10},
                      ClampCase{5, 2, false, 3, 5},  // written upside down: the minimum wins
                      ClampCase{0, 1, false, 0, 0}),
    luvora::cases::NamedBy([](const ClampCase& c) {
        // Several rows share a range, so the input is part of the name to keep test names unique
        // within the suite.
        return luvora::cases::NumberName(c.minValue) + "To" + luvora::cases::NumberName(c.maxValue) +
               (c.wholeNumbers ? "Whole" : "") + "Given" + luvora::cases::NumberName(c.input);
    }));

TEST(UiSlider, ARangeChangeThatMovesTheValueReportsIt) {
    OneControl<Slider> ui;
    Slider& bar = *ui.control;
    std::vector<float> reported;
    bar.onValueChanged.Subscribe([&](float v) { reported.push_back(v); });
    bar.SetMaxValue(300);
    EXPECT_TRUE(reported.empty());  // value 0 stays 0
    bar.SetValue(300);
    bar.SetMaxValue(60);   // value pulled down to 60
    bar.SetMaxValue(120);  // 60 still fits
    bar.SetMinValue(80);   // pushed up to 80
    bar.SetValue(80);
    // Five calls after the first range change give three reports: raising the maximum to 120
    // leaves 60 alone, and setting 80 again changes nothing.
    EXPECT_THAT(reported, ElementsAre(300, 60, 80));
    // The value sits on the minimum: (80 - 80) / (120 - 80) = 0.
    EXPECT_FLOAT_EQ(bar.normalizedValue(), 0.0f);
}

TEST(UiSlider, ADragSetsTheValueFromWhereThePointerIsAlongTheDirection) {
    OneControl<Slider> ui;
    Slider& slider = *ui.control;
    slider.SetMaxValue(10);
    EXPECT_FALSE(slider.OnDrag({0.5f, 0.5f}));  // no drag without a press
    EXPECT_FLOAT_EQ(slider.value(), 0);
    // A press already sets the value, without waiting for a drag. The slider starts out
    // horizontal, so x = 0.3 of the range 0 to 10 gives 3 and y is ignored.
    slider.OnPointerDown({0.3f, 0.9f});
    EXPECT_FLOAT_EQ(slider.value(), 3);
    slider.direction = SliderDirection::TopToBottom;
    // Pointer y grows upwards, so top to bottom counts from the other end: 1 - 0.75 = 0.25, which
    // gives 2.5.
    slider.OnDrag({0.3f, 0.75f});
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    // The fraction would be 1 - (-4) = 5, and the result is held at the maximum of 10. The drag
    // goes on although the pointer has left the slider.
    slider.OnDrag({0.3f, -4});  // far below the slider
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.OnPointerUp();
    EXPECT_FALSE(slider.OnDrag({0.3f, 0.5f}));
}

TEST(UiInputField, EditsAtTheCaretWithinTheLimitCountingCharacters) {
    OneControl<InputField> ui;
    InputField& field = *ui.control;
    field.SetCharacterLimit(6);
    std::vector<std::string> edits, ends;
    field.onValueChanged.Subscribe([&](std::string t) { edits.push_back(t); });
    field.onEndEdit.Subscribe([&](std::string t) { ends.push_back(t); });

    EXPECT_FALSE(field.InsertText("x"));  // not focused yet
    EXPECT_TRUE(field.OnPointerClick());
    EXPECT_TRUE(field.InsertText("Zoë"));
    // The caret counts characters: "ë" takes two bytes in UTF-8, so a byte count would give 4.
    EXPECT_EQ(field.caretPosition(), 3);
    // The caret moves between "o" and "ë", so the edits that follow happen inside the text and not
    // at its end.
    field.MoveCaret(-1);
    EXPECT_TRUE(field.DeleteBackward());      // removes "o", not half of "ë"
    EXPECT_TRUE(field.InsertText("o\n\tö"));  // control characters are dropped
    // "Zoöë" has four characters and the limit is six, so "AB" goes in before "ë" and the rest is
    // dropped. A partial insert still returns true; the next one finds no room and returns false.
    EXPECT_TRUE(field.InsertText("ABCDEF"));  // only what fits
    EXPECT_FALSE(field.InsertText("G"));
    field.SetCaretPosition(0);
    EXPECT_FALSE(field.DeleteBackward());
    EXPECT_TRUE(field.DeleteForward());
    // Ending the edit also gives up the focus, so a second EndEdit and a later insert are both
    // refused.
    EXPECT_TRUE(field.EndEdit());
    EXPECT_FALSE(field.EndEdit());
    EXPECT_FALSE(field.InsertText("x"));
    // One entry for each edit that changed the text, holding the whole new text. Refused calls
    // leave no entry.
    EXPECT_THAT(edits, ElementsAre("Zoë", "Zë", "Zoöë", "ZoöABë", "oöABë"));
    EXPECT_THAT(ends, ElementsAre("oöABë"));

    field.SetCharacterLimit(2);  // lowering the limit cuts the text, and says so
    EXPECT_EQ(field.text(), "oö");
    EXPECT_EQ(edits.back(), "oö");
}

}  // namespace
}  // namespace luvora
