// The scroll view: rows laid out top down, only whole rows shown, drag, wheel and scroll bar.
#include "support/HeadlessGame.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

/// A viewport 200 high with `rows` rows of 70 and a scroll bar.
struct ScrollScene {
    explicit ScrollScene(int rows) {
        game.LoadScene([&](Scene& scene) {
            GameObject* viewport = scene.CreateObject("List");
            viewport->AddComponent<RectTransform>()->sizeDelta = {400.0f, 200.0f};
            GameObject* contentObject = scene.CreateObject("Content", viewport);
            auto* content = contentObject->AddComponent<RectTransform>();
            // The rows get no size or position here; the view lays them out once it has its
            // content.
            for (int i = 0; i < rows; ++i)
                scene.CreateObject("Row", contentObject)->AddComponent<RectTransform>();
            bar = scene.CreateObject("Bar")->AddComponent<Slider>();
            view = viewport->AddComponent<ScrollView>();
            view->content = content;
            view->scrollbar = bar;
        });
        // The first frame does the layout, so tests may read row positions and visibility right
        // after construction.
        game.RunFrames(1);
    }
    // The view hides a row by deactivating its object, so the active flags in child order tell
    // what is shown.
    std::vector<bool> Shown() {
        std::vector<bool> shown;
        Transform& rows = view->content->gameObject().transform();
        for (int i = 0; i < rows.childCount(); ++i)
            shown.push_back(rows.GetChild(i)->gameObject().activeSelf());
        return shown;
    }
    float RowY(int i) {
        return view->content->gameObject()
            .transform()
            .GetChild(i)
            ->gameObject()
            .GetComponent<RectTransform>()
            ->anchoredPosition.y;
    }

    // The game owns the scene, and the two pointers below refer to components in it, so they are
    // valid as long as this struct lives.
    testing::HeadlessGame game;
    ScrollView* view = nullptr;
    Slider* bar = nullptr;
};

TEST(ScrollView, ShowsTheWholeRowsThatFitAndScrollsWithinTheRows) {
    ScrollScene scene(5);  // 350 of rows in 200: 150 to scroll
    // Two rows take 140 of the 200. The third would end at 210, so it is hidden entirely.
    EXPECT_EQ(scene.Shown(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_FLOAT_EQ(scene.RowY(1), -70.0f);

    // One wheel step moves by one row of 70. The window then spans 70 to 270: rows 1 and 2 fit,
    // while row 3 ends at 280.
    scene.view->Wheel(-1.0f);  // towards the user: down the list
    scene.game.RunFrames(1);
    EXPECT_FLOAT_EQ(scene.view->offset(), 70.0f);
    EXPECT_EQ(scene.Shown(), (std::vector<bool>{false, true, true, false, false}));
    EXPECT_NEAR(scene.bar->value(), 70.0f / 150.0f, 1e-5);

    // Ten steps would be 700 either way. The offset is clamped to 0..150 at once, without a frame
    // in between.
    scene.view->Wheel(-10.0f);
    EXPECT_FLOAT_EQ(scene.view->offset(), 150.0f);
    scene.view->Wheel(10.0f);
    EXPECT_FLOAT_EQ(scene.view->offset(), 0.0f);
}

TEST(ScrollView, DragMovesTheRowsWithThePointerAndTheBarSteers) {
    ScrollScene scene(5);
    // Pointer positions are fractions of the viewport with y growing upwards, so dragging up moves
    // further down the list.
    ASSERT_TRUE(scene.view->OnPointerDown({0.5f, 0.2f}));
    scene.view->OnDrag({0.5f, 0.5f});  // up by 0.3 of 200
    EXPECT_FLOAT_EQ(scene.view->offset(), 60.0f);
    // The pointer is now 0.2 below the press, which would mean an offset of -40.
    scene.view->OnDrag({0.5f, 0.0f});  // back below the start: clamped at the top
    EXPECT_FLOAT_EQ(scene.view->offset(), 0.0f);
    scene.view->OnPointerUp();

    // The bar runs from 0 to 1 over the scrollable distance, so 1 is the full 150.
    scene.bar->SetValue(1.0f);
    EXPECT_FLOAT_EQ(scene.view->offset(), 150.0f);
}

TEST(ScrollView, FewRowsDoNotScroll) {
    ScrollScene scene(2);
    // The rows take 140 of 200. The scroll range must stop at 0 and not become 140 - 200 = -60.
    scene.view->Wheel(-3.0f);
    scene.game.RunFrames(1);
    EXPECT_FLOAT_EQ(scene.view->offset(), 0.0f);
    EXPECT_EQ(scene.Shown(), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace luvora
