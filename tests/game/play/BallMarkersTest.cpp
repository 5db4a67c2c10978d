// Finding the balls: edge arrows for a ball off the screen, behind the camera or hidden behind
// a wall, and shape markers for the balls and the goal only when the player chose them.
#include "engine/Accessibility.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "game/play/BallMarkers.h"
#include "physics/BoxCollider.h"
#include "physics/SphereCollider.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Puts a camera, a ball, a wall and a BallMarkers component into a headless scene, then asks
// Collect for the marks on a screen of this size. Build makes the scene with the wall switched
// off; a table of ball positions then drives the arrow test, while the last test switches the
// shape marker setting. Screen positions are in pixels, and directions have y up.
constexpr glm::vec2 kScreen{1280, 720};

/// A camera at z = -10 looking along +z at a ball; a wall can stand between them.
struct Stage {
    // These point at objects of the loaded scene, so they are of use only while the HeadlessGame
    // that Build received is alive.
    GameObject* ball = nullptr;
    GameObject* wall = nullptr;
    BallMarkers* markers = nullptr;
};

Stage Build(HeadlessGame& game) {
    Stage stage;
    // The lambda fills the local stage by reference, so it has to run before Build returns.
    game.LoadScene([&](Scene& scene) {
        GameObject* camera = scene.CreateObject("Camera");
        camera->transform().SetPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        stage.ball = scene.CreateObject("Ball");
        stage.ball->tag = "Ball";
        stage.ball->AddComponent<SphereCollider>()->radius = 0.06f;
        stage.wall = scene.CreateObject("Wall");
        // Halfway between the camera at z = -10 and a ball at the origin, so once active the box
        // cuts the line of sight.
        stage.wall->transform().SetPosition({0, 0, -5});
        stage.wall->AddComponent<BoxCollider>()->size = glm::vec3(2, 2, 0.2f);
        stage.wall->SetActive(false);
        stage.markers = scene.CreateObject("Markers")->AddComponent<BallMarkers>();
    });
    game.RunFrames(2);
    return stage;
}

struct ArrowCase {
    const char* label;
    glm::vec3 ball;
    bool wall;
    glm::vec2 pointing;  ///< (0, 0): no arrow
};

class EdgeArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(EdgeArrows, PointTowardABallThePlayerCannotSee) {
    HeadlessGame game;
    Stage stage = Build(game);
    stage.ball->transform().SetPosition(GetParam().ball);
    stage.wall->SetActive(GetParam().wall);
    game.RunFrames(2);
    std::vector<ScreenMark> marks;
    stage.markers->Collect(kScreen, marks);
    if (GetParam().pointing == glm::vec2(0.0f)) {
        EXPECT_TRUE(marks.empty());
        return;
    }
    ASSERT_EQ(marks.size(), 1u);
    const ScreenMark& arrow = marks[0];
    EXPECT_EQ(arrow.kind, ScreenMarkKind::EdgeArrow);
    // For a unit direction, 0.9 allows about 26 degrees either side of the expected one.
    EXPECT_GT(glm::dot(arrow.direction, GetParam().pointing), 0.9f)
        << arrow.direction.x << ", " << arrow.direction.y;
    // On the screen, near one of its edges.
    const glm::vec2 p = arrow.position;
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= kScreen.x && p.y <= kScreen.y);
    // The smallest of the four distances is the gap to the nearest edge. An arrow on the right
    // with a margin of m has x = 1280 - m, which gives m.
    const float edge = std::min({p.x, p.y, kScreen.x - p.x, kScreen.y - p.y});
    EXPECT_NEAR(edge, stage.markers->edgeMargin, 1.0f);
}

// Behind the camera a plain perspective divide mirrors the position, so the ball at x = -3 checks
// that the arrow still points left. The ball behind the wall is at the screen's centre, where no
// side is nearer, and the expected arrow points down.
INSTANTIATE_TEST_SUITE_P(Table, EdgeArrows,
                         ::testing::Values(ArrowCase{"in view", {0.5f, 0, 0}, false, {0, 0}},
                                           ArrowCase{"off to the right", {40, 0, 0}, false, {1, 0}},
                                           ArrowCase{"above the screen", {0, 30, 0}, false, {0, 1}},
                                           ArrowCase{
                                               "behind the camera on the left", {-3, 0, -20}, false, {-1, 0}},
                                           ArrowCase{"behind a wall", {0, 0, 0}, true, {0, -1}}),
                         cases::NamedBy([](const ArrowCase& c) { return c.label; }));

TEST(ShapeMarkers, RingVisibleBallsOnlyWhenChosen) {
    HeadlessGame game;
    Stage stage = Build(game);
    std::vector<ScreenMark> marks;
    stage.markers->Collect(kScreen, marks);
    EXPECT_TRUE(marks.empty());
    Accessibility::Set(Accessibility::kShapeMarkersKey, true);
    // No frame runs after the setting changes, so Collect has to read it on each call.
    stage.markers->Collect(kScreen, marks);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].kind, ScreenMarkKind::Ball);
    // The ball is straight ahead of the camera, so it projects to the middle, x = 640.
    EXPECT_NEAR(marks[0].position.x, kScreen.x / 2, 1.0f);
    EXPECT_GT(marks[0].radius, 1.0f);
}

}  // namespace
}  // namespace luvora
