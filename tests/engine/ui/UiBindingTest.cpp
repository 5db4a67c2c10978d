// Controls bound to named operations in scene documents: calls made, values passed, bad bindings refused.
#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::HeadlessGame;

/// Writes "object.Operation argument" for every operation a binding calls, into one shared list.
class UiBindingSpy : public Component {
public:
    // Static, so that calls on the spies of different objects land in one list and their relative
    // order can be checked. It outlives each test and has to be cleared in between.
    static inline std::vector<std::string> calls;

    void Ping() { Note("Ping", ""); }
    void TakeInt(int value) { Note("TakeInt", std::to_string(value)); }
    void TakeFloat(float value) {
        // A stream writes 2 and 0.5 in short form, where std::to_string would give 2.000000 and
        // 0.500000.
        std::ostringstream text;
        text << value;
        Note("TakeFloat", text.str());
    }
    void TakeBool(bool value) { Note("TakeBool", value ? "true" : "false"); }
    void TakeString(std::string value) { Note("TakeString", value); }
    void TakeObject(GameObject* value) { Note("TakeObject", value ? value->name : "none"); }

private:
    // An empty argument adds no trailing space, so Ping is logged as "Managers.Ping" and TakeInt
    // as "Managers.TakeInt 3".
    void Note(const char* operation, const std::string& argument) {
        calls.push_back(gameObject().name + "." + operation + (argument.empty() ? "" : " " + argument));
    }
};

// Makes the spy available to scene documents by type name and its methods by operation name. These
// strings are what the bindings in the documents must match.
LUVORA_COMPONENT(UiBindingSpy) {
    type.Operation("Ping", &UiBindingSpy::Ping)
        .Operation("TakeInt", &UiBindingSpy::TakeInt)
        .Operation("TakeFloat", &UiBindingSpy::TakeFloat)
        .Operation("TakeBool", &UiBindingSpy::TakeBool)
        .Operation("TakeString", &UiBindingSpy::TakeString)
        .Operation("TakeObject", &UiBindingSpy::TakeObject);
}

class UiBinding : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before loading, so a call made while the document loads would show up in the
        // expectations of the tests.
        UiBindingSpy::calls.clear();
        // LoadDocument returns nothing on success and an error text otherwise. A fatal failure in
        // SetUp keeps the test body from running without its scene.
        ASSERT_EQ(game_.LoadDocument("tests/fixtures/ui/bindings.json"), std::nullopt);
    }
    template <typename T>
    T& Control(const char* path) {
        GameObject* object = game_.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    std::vector<std::string>& calls() { return UiBindingSpy::calls; }

    HeadlessGame game_;
};

TEST_F(UiBinding, AClickMakesTheBoundCallsInOrderWithTheirFixedValuesThenTheListeners) {
    auto& play = Control<Button>("Canvas/Play");
    // Subscribed in code after the document's bindings were loaded; it must still run after all
    // six of them.
    play.onClick.Subscribe([&] { calls().push_back("listener"); });
    EXPECT_TRUE(play.OnPointerClick());
    EXPECT_THAT(calls(), ElementsAre("Managers.Ping", "Managers.TakeInt 3", "Managers.TakeFloat 2",
                                     "Managers.TakeBool false", "Managers.TakeObject Panel",
                                     "Later.Ping",  // defined after the button in the document
                                     "listener"));

    // The picture and the target graphic came from the document too.
    ASSERT_NE(play.image(), nullptr);
    ASSERT_TRUE(play.image()->sprite);
    // Compared by its ending because the stored path may have the data directory in front.
    EXPECT_THAT(play.image()->sprite->path, EndsWith("tests/fixtures/ui/star.png"));
    EXPECT_EQ(play.image()->color, glm::vec4(1, 0.5f, 0, 1));
}

TEST_F(UiBinding, DynamicCallsReceiveTheControlsOwnValue) {
    auto& volume = Control<Slider>("Canvas/Volume");
    EXPECT_FLOAT_EQ(volume.value(), 2.0f);  // the document's 5 is outside 0..2
    // The slider takes the horizontal fraction of its range: 0.25 of 0..2 is 0.5. One change makes
    // both bound calls, the first with the slider's value and the second with the text fixed in
    // the document.
    EXPECT_TRUE(volume.OnPointerDown({0.25f, 0.5f}));
    volume.SetValue(0.5f);  // no change, no call
    // Changes the value to 1 without a call, yet the fill still follows: 1 of 2 puts its right
    // anchor at 0.5. It also ensures that the drag to the end below is a real change.
    volume.SetValueWithoutNotify(1.0f);
    EXPECT_EQ(volume.fillRect->anchorMax.x, 0.5f);
    // The position is clamped to the right end, so the value passed on is 2 and not 4.
    EXPECT_TRUE(volume.OnDrag({2.0f, 0.5f}));  // dragged past the end
    EXPECT_THAT(calls(), ElementsAre("Managers.TakeFloat 0.5", "Managers.TakeString moved",
                                     "Managers.TakeFloat 2", "Managers.TakeString moved"));

    calls().clear();
    auto& gyro = Control<Toggle>("Canvas/Gyro");
    gyro.OnPointerClick();
    // The first click has switched it on already, so this changes nothing and makes no call; the
    // second click switches it off.
    gyro.SetIsOn(true);
    gyro.OnPointerClick();
    EXPECT_THAT(calls(), ElementsAre("Managers.TakeBool true", "Managers.TakeBool false"));

    calls().clear();
    auto& name = Control<InputField>("Canvas/Name");
    name.OnPointerClick();
    // Each edit passes the whole text, not the typed part. Ending the edit is a separate event,
    // bound in the document to the other object.
    name.InsertText("Ann");
    name.DeleteBackward();
    name.EndEdit();
    EXPECT_THAT(calls(),
                ElementsAre("Managers.TakeString Ann", "Managers.TakeString An", "Later.TakeString An"));
}

TEST_F(UiBinding, ACallWhoseTargetIsDestroyedIsSkipped) {
    auto& play = Control<Button>("Canvas/Play");
    Destroy(game_.activeScene().Find("Later"));
    // The frame lets the destruction take effect before the click.
    game_.RunFrames(1);
    play.OnPointerClick();
    // Of the six bound calls the five on other targets still run, and the last of them is now the
    // one that passes the panel.
    EXPECT_EQ(calls().size(), 5u);
    EXPECT_EQ(calls().back(), "Managers.TakeObject Panel");
}

/// A scene with the spy, an object without it, and one control whose component entry is the case's.
struct BadBinding {
    // Becomes the test's name, so it is limited to letters and digits.
    const char* name;
    const char* control;  // the control's component entry
    const char* error;    // after "<file>: objects[2].components[1]."
};

class UiBadBinding : public ::testing::TestWithParam<BadBinding> {};

TEST_P(UiBadBinding, IsALoadErrorNamingTheCall) {
    HeadlessGame game;
    const std::string path = game.dataPath() + "/Bound.json";
    // The stream is a temporary that ends with this statement, which writes out and closes the
    // file before it is loaded. The control is the third object and its entry follows the
    // RectTransform, hence objects[2].components[1] in the messages.
    std::ofstream(path) << R"({"objects": [{"name": "Managers", "components": [{"type": "UiBindingSpy"}]},
                                          {"name": "Empty"},
                                          {"name": "Control", "components": [{"type": "RectTransform"}, )"
                        << GetParam().control << "]}]}";
    // The whole message is compared, so the file, the place and the reason must all match. A
    // successful load returns no text and fails the check.
    EXPECT_EQ(game.LoadDocument(path), path + ": objects[2].components[1]." + GetParam().error);
}

// Builds one call entry with a valid target and component, so a case spells out just the fields it
// is about. It relies on neighbouring string literals being joined, so the argument must be a
// literal too.
#define CALL(fields) R"({"target": "Managers", "component": "UiBindingSpy", )" fields "}"

// Each case breaks one thing and names the exact place. UnknownTarget puts a valid call first so
// that the index must be 1. The integer cases show that "3" is not converted and 2.5 is not cut to
// 2. In MisspelledKey the operation is missing as well, but the unknown field is what gets
// reported.
INSTANTIATE_TEST_SUITE_P(
    UiTable, UiBadBinding,
    ::testing::Values(
        BadBinding{"UnknownTarget", R"({"type": "Button", "onClick": [)" CALL(R"("operation": "Ping")") R"(,
                       {"target": "Managerz", "component": "UiBindingSpy", "operation": "Ping"}]})",
                   R"(onClick[1].target: no object "Managerz")"},
        BadBinding{
            "UnknownComponentType",
            R"({"type": "Button", "onClick": [{"target": "Managers", "component": "Nope", "operation": "Ping"}]})",
            R"(onClick[0].component: unknown component type "Nope")"},
        BadBinding{
            "TargetLacksTheComponent",
            R"({"type": "Button", "onClick": [{"target": "Empty", "component": "UiBindingSpy", "operation": "Ping"}]})",
            R"(onClick[0].component: object "Empty" has no UiBindingSpy)"},
        BadBinding{"UnknownOperation",
                   R"({"type": "Button", "onClick": [)" CALL(R"("operation": "Pong")") "]}",
                   R"(onClick[0].operation: UiBindingSpy has no operation "Pong")"},
        BadBinding{"StringForInteger",
                   R"({"type": "Button", "onClick": [)" CALL(R"("operation": "TakeInt", "value": "3")") "]}",
                   "onClick[0].value: UiBindingSpy.TakeInt takes an integer"},
        BadBinding{"FractionForInteger",
                   R"({"type": "Button", "onClick": [)" CALL(R"("operation": "TakeInt", "value": 2.5)") "]}",
                   "onClick[0].value: UiBindingSpy.TakeInt takes an integer"},
        BadBinding{"ValueForNoArgument",
                   R"({"type": "Button", "onClick": [)" CALL(R"("operation": "Ping", "value": 1)") "]}",
                   "onClick[0].value: UiBindingSpy.Ping takes no argument"},
        BadBinding{"MissingArgument",
                   R"({"type": "Button", "onClick": [)" CALL(R"("operation": "TakeFloat")") "]}",
                   R"(onClick[0]: UiBindingSpy.TakeFloat takes a number: give "value" or "dynamic")"},
        BadBinding{
            "DynamicOnAButton",
            R"({"type": "Button", "onClick": [)" CALL(R"("operation": "TakeFloat", "dynamic": true)") "]}",
            "onClick[0].dynamic: this control passes no value"},
        BadBinding{
            "DynamicOfTheWrongKind",
            R"({"type": "Slider", "onValueChanged": [)" CALL(
                R"("operation": "TakeBool", "dynamic": true)") "]}",
            "onValueChanged[0].dynamic: the control passes a number but UiBindingSpy.TakeBool takes a bool"},
        BadBinding{"MissingObjectArgument",
                   R"({"type": "Toggle", "onValueChanged": [)" CALL(
                       R"("operation": "TakeObject", "value": "Gone")") "]}",
                   R"(onValueChanged[0].value: no object "Gone")"},
        BadBinding{"MisspelledKey",
                   R"({"type": "InputField", "onEndEdit": [)" CALL(R"("opration": "TakeString")") "]}",
                   "onEndEdit[0].opration: unknown field"},
        BadBinding{"NotAList", R"({"type": "Button", "onClick": )" CALL(R"("operation": "Ping")") "}",
                   "onClick: expected an array of calls"}),
    [](const auto& param) { return std::string(param.param.name); });

#undef CALL

}  // namespace
}  // namespace luvora
