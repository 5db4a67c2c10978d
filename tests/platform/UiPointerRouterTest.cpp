// UI hit tests and pointer routing: topmost control wins, disabled controls block, scale moves
// the hit area, layout follows the window, and fingers on the UI stay away from gameplay.
#include "platform/UiPointerRouter.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace luvora::platform {
namespace {

using luvora::testing::HeadlessGame;

// A portrait canvas (1080x1920 units, fitted by height) with two overlapping 400x200 buttons
// at the centre ("Back" drawn first, "Front" over it) and a slider at the bottom-left.
const char* const kCanvas = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}],
  "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "Button", "targetGraphic": "Canvas/Back"}]},
    {"name": "Front", "components": [
      {"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "Button", "targetGraphic": "Canvas/Front"}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [0, 0], "sizeDelta": [500, 100]},
      {"type": "Image"}, {"type": "Slider", "value": 0.5}]}]}]})";

class UiRouting : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<std::string> error;
        game_.LoadScene([&](Scene& scene) {
            error =
                BuildSceneFromJson(nlohmann::json::parse(kCanvas), "ui.json", scene, game_.engine().assets())
                    .Problem();
        });
        ASSERT_FALSE(error) << *error;
        front_ = Find<Button>("Canvas/Front");
        back_ = Find<Button>("Canvas/Back");
        front_->onClick.Subscribe([this] { ++frontClicks_; });
        back_->onClick.Subscribe([this] { ++backClicks_; });
    }
    template <typename T>
    T* Find(const char* path) {
        return game_.activeScene().Find(path)->GetComponent<T>();
    }
    /// A tap of finger 0 at a pixel (y down) on a screen of `screen` pixels.
    void Tap(glm::vec2 pointYDown, glm::vec2 screen = kScreen) {
        const glm::vec2 p(pointYDown.x, screen.y - pointYDown.y);
        input_.fingers().Down(0, p);
        Frame(screen);
        input_.fingers().Up(0, p);
        Frame(screen);
        Frame(screen);
    }
    void Frame(glm::vec2 screen = kScreen) {
        input_.BeginFrame(1.0f / 60.0f);
        router_.Route(input_, screen);
    }
    static constexpr glm::vec2 kScreen{1280, 720};  // 0.375 pixels a unit; the centre is (640, 360)
    HeadlessGame game_;
    InputState input_;
    UiPointerRouter router_;
    Button* front_ = nullptr;
    Button* back_ = nullptr;
    int frontClicks_ = 0, backClicks_ = 0;
};

TEST_F(UiRouting, TopmostInteractableControlTakesTheClick) {
    // Front spans x 602.5..752.5, Back 565..715 (pixels): 650 is on both, 580 only on Back.
    EXPECT_EQ(UiPointerRouter::HitTest({650, 360}, kScreen).selectable, front_);
    EXPECT_EQ(UiPointerRouter::HitTest({580, 360}, kScreen).selectable, back_);
    EXPECT_EQ(UiPointerRouter::HitTest({100, 100}, kScreen).graphic, nullptr);
    Tap({650, 360});
    EXPECT_EQ(frontClicks_, 1);
    EXPECT_EQ(backClicks_, 0);
}

TEST_F(UiRouting, NonInteractableButtonTakesNoClickAndPassesNoneThrough) {
    front_->interactable = false;
    const UiHit hit = UiPointerRouter::HitTest({650, 360}, kScreen);
    EXPECT_NE(hit.graphic, nullptr);  // still on the UI: it blocks
    EXPECT_EQ(hit.selectable, nullptr);
    Tap({650, 360});
    EXPECT_EQ(frontClicks_, 0);
    EXPECT_EQ(backClicks_, 0);
}

TEST_F(UiRouting, ScaledPanelHitAreaFollowsItsScale) {
    game_.activeScene().Find("Canvas/Front")->transform().SetLocalScale(glm::vec3(0.5f, 0.5f, 1.0f));
    // Scaled around its centre (677.5, 360): now 640..715 wide and 322.5..397.5 high.
    EXPECT_EQ(UiPointerRouter::HitTest({705, 360}, kScreen).selectable, front_);
    EXPECT_EQ(UiPointerRouter::HitTest({745, 360}, kScreen).graphic, nullptr);  // was inside before
    EXPECT_EQ(UiPointerRouter::HitTest({677, 405}, kScreen).graphic, nullptr);
    EXPECT_EQ(UiPointerRouter::HitTest({620, 360}, kScreen).selectable, back_);  // uncovered again
}

TEST_F(UiRouting, LayoutFollowsTheWindowInLandscapeAndPortrait) {
    struct Size {
        glm::vec2 screen;
        float pixelsPerUnit;
    };
    for (const Size size : {Size{{1280, 720}, 720.0f / 1920.0f}, Size{{720, 1280}, 1280.0f / 1920.0f}}) {
        // The bottom-left slider is 500x100 units from the bottom-left corner at any size.
        const float w = 500 * size.pixelsPerUnit, h = 100 * size.pixelsPerUnit;
        EXPECT_EQ(UiPointerRouter::HitTest({w - 2, size.screen.y - 2}, size.screen).selectable,
                  Find<Slider>("Canvas/Volume"));
        EXPECT_EQ(UiPointerRouter::HitTest({w + 3, size.screen.y - 2}, size.screen).graphic, nullptr);
        EXPECT_EQ(UiPointerRouter::HitTest({2, size.screen.y - h - 3}, size.screen).graphic, nullptr);
        // The centre buttons stay centred: 150 units left of the centre only Back lies.
        const glm::vec2 left = size.screen * 0.5f - glm::vec2(150 * size.pixelsPerUnit, 0);
        EXPECT_EQ(UiPointerRouter::HitTest(left, size.screen).selectable, back_);
        EXPECT_EQ(UiPointerRouter::HitTest(size.screen * 0.5f, size.screen).selectable, front_);
    }
}

TEST_F(UiRouting, FingerOnTheUiNeverReachesGameplayAndDragsTheSlider) {
    auto* slider = Find<Slider>("Canvas/Volume");
    const float unit = 720.0f / 1920.0f;
    input_.fingers().Down(0, {50 * unit, 50 * unit});  // on the slider, 10% along
    input_.fingers().Down(1, {1000, 600});             // on the game
    Frame();
    ASSERT_EQ(input_.touches().size(), 1u);
    EXPECT_EQ(input_.touches()[0].fingerId, 1);
    EXPECT_NEAR(slider->value(), 0.1f, 0.01f);

    input_.fingers().Move(0, {400 * unit, 900 * unit});  // dragged far off it: still its drag
    Frame();
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
    EXPECT_EQ(input_.touches().size(), 1u);
    input_.fingers().Up(0, {400 * unit, 900 * unit});
    Frame();
    EXPECT_EQ(input_.touches().size(), 1u);
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
}

TEST_F(UiRouting, ReleasingOutsideTheButtonIsNoClick) {
    input_.fingers().Down(0, {650, 360});
    Frame();
    EXPECT_TRUE(front_->isPointerDown());
    input_.fingers().Move(0, {1000, 100});
    Frame();
    input_.fingers().Up(0, {1000, 100});
    Frame();
    EXPECT_EQ(frontClicks_, 0);
    EXPECT_FALSE(front_->isPointerDown());
}

}  // namespace
}  // namespace luvora::platform
