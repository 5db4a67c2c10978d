// Widget rectangles from anchors, pivots and scales on two screens; canvas-group alpha down a tree.
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

RectTransform* AddRect(GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                       glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = sizeDelta;
    return rect;
}

/// A portrait canvas scaled by width with a top bar (stretched, 20 units from the top and the
/// sides) carrying a half-scale badge at its right end, and a popup scaled to half around its
/// bottom-centre pivot whose label fills it with a 10-unit margin. A hidden child is skipped.
class UiLayoutScene : public ::testing::Test {
protected:
    void SetUp() override {
        game_.LoadScene([&](Scene& scene) {
            GameObject* root = scene.CreateObject("Canvas");
            canvas_ = root->AddComponent<Canvas>();
            canvas_->matchWidthOrHeight = 0;
            GameObject* bar = scene.CreateObject("TopBar", root);
            AddRect(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 200});
            GameObject* badge = scene.CreateObject("Badge", bar);
            AddRect(badge, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {100, 100});
            badge->transform().SetLocalScale({0.5f, 0.5f, 1});
            GameObject* popup = scene.CreateObject("Popup", root);
            AddRect(popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {400, 300});
            popup->transform().SetLocalScale({0.5f, 0.5f, 1});
            GameObject* label = scene.CreateObject("Label", popup);
            AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
            scene.CreateObject("Hidden", popup)->SetActive(false);
        });
    }
    GameObject& Object(const char* path) { return *game_.activeScene().Find(path); }

    HeadlessGame game_;
    Canvas* canvas_ = nullptr;
};

struct Expected {
    const char* path;
    UiRect onReference;  // 1080 x 1920 pixels: one pixel per unit
    UiRect onTallPhone;  // 540 x 1200 pixels: half a pixel per unit, a canvas of 1080 x 2400 units
};

TEST_F(UiLayoutScene, PlacesWidgetsByAnchorsPivotAndScaleOnTwoScreens) {
    const Expected expected[] = {
        {"Canvas", {{0, 0}, {1080, 1920}}, {{0, 0}, {540, 1200}}},
        {"Canvas/TopBar", {{20, 20}, {1040, 200}}, {{10, 10}, {520, 100}}},
        {"Canvas/TopBar/Badge", {{1000, 95}, {50, 50}}, {{500, 47.5f}, {25, 25}}},
        {"Canvas/Popup", {{440, 810}, {200, 150}}, {{220, 525}, {100, 75}}},
        {"Canvas/Popup/Label", {{445, 815}, {190, 140}}, {{222.5f, 527.5f}, {95, 70}}},
    };
    const glm::vec2 reference(1080, 1920), tallPhone(540, 1200);
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(tallPhone), 0.5f);
    for (const auto& e : expected) {
        EXPECT_EQ(UiLayout::ComputeScreenRect(Object(e.path), reference), e.onReference) << e.path;
        EXPECT_EQ(UiLayout::ComputeScreenRect(Object(e.path), tallPhone), e.onTallPhone) << e.path;
    }
    // In canvas units, y up: the bar hangs 20 units below the top of the taller canvas.
    EXPECT_EQ(UiLayout::ComputeCanvasRect(Object("Canvas/TopBar"), tallPhone),
              (UiRect{{20, 2180}, {1040, 200}}));

    // The layout pass gives the same rectangles, in drawing order, without the hidden object.
    std::vector<WidgetPlacement> placed;
    UiLayout::LayoutCanvas(*canvas_, tallPhone, placed);
    ASSERT_EQ(placed.size(), std::size(expected));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].object, &Object(expected[i].path));
        EXPECT_EQ(placed[i].rect, expected[i].onTallPhone) << expected[i].path;
    }
}

TEST_F(UiLayoutScene, APointerMapsToFractionsOfTheWidgetWithYUp) {
    const UiRect bar = *UiLayout::ComputeScreenRect(Object("Canvas/TopBar"), {1080, 1920});
    EXPECT_EQ(UiLayout::NormalizedPoint(bar, {20, 220}), glm::vec2(0, 0));  // bottom-left corner
    EXPECT_EQ(UiLayout::NormalizedPoint(bar, {540, 70}), glm::vec2(0.5f, 0.75f));
    EXPECT_TRUE(bar.Contains({1060, 20}));
    EXPECT_FALSE(bar.Contains({1061, 20}));
    EXPECT_EQ(UiLayout::ComputeScreenRect(*game_.activeScene().CreateObject("Loose"), {1080, 1920}),
              std::nullopt);
}

TEST_F(UiLayoutScene, AScaleTweenPopsAPanelFromItsPivot) {
    Object("Canvas/Popup").transform().SetLocalScale(glm::vec3(0));
    const UiRect popped = *UiLayout::ComputeScreenRect(Object("Canvas/Popup/Label"), {1080, 1920});
    EXPECT_EQ(popped, (UiRect{{540, 960}, {0, 0}}));  // collapsed onto the bottom-centre pivot
}

TEST(UiCanvasGroup, AlphaMultipliesDownTheTreeAndLocksReachEveryDescendant) {
    HeadlessGame game;
    CanvasGroup *outer = nullptr, *middle = nullptr, *off = nullptr;
    Canvas* canvas = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* root = scene.CreateObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        outer = root->AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        GameObject* panel = scene.CreateObject("Panel", root);
        middle = panel->AddComponent<CanvasGroup>();
        middle->alpha = 0.5f;
        GameObject* row = scene.CreateObject("Row", panel);
        off = row->AddComponent<CanvasGroup>();
        off->alpha = 0.1f;
        off->interactable = false;
        off->SetEnabled(false);
        GameObject* leaf = scene.CreateObject("Leaf", row);
        leaf->AddComponent<CanvasGroup>()->alpha = 0.8f;
        scene.CreateObject("Sibling", root)->AddComponent<CanvasGroup>()->alpha = 1.5f;  // used as 1
    });
    const GameObject& leaf = *game.activeScene().Find("Canvas/Panel/Row/Leaf");
    const GameObject& sibling = *game.activeScene().Find("Canvas/Sibling");
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf),
                    0.2f);  // 0.5 x 0.5 x 0.8; the disabled group counts not
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(sibling), 0.5f);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));

    off->SetEnabled(true);
    middle->blocksRaycasts = false;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.02f);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(leaf));
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(sibling));
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(sibling));

    // The layout pass carries the same values for the renderer and the pointer router.
    outer->alpha = 0;
    std::vector<WidgetPlacement> placed;
    UiLayout::LayoutCanvas(*canvas, {1080, 1920}, placed);
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[3].object, &leaf);
    EXPECT_FLOAT_EQ(placed[3].alpha, 0.0f);
    EXPECT_FALSE(placed[3].interactable);
    EXPECT_FALSE(placed[3].blocksRaycasts);
    EXPECT_TRUE(placed[4].interactable);
}

}  // namespace
}  // namespace luvora
