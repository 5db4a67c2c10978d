// Lifecycle order, run-time additions, deactivation and deferred destruction.
#include "support/HeadlessGame.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;
using testing::Recorder;

TEST(Lifecycle, EveryAwakeRunsBeforeAnyStart) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    // The whole scene is built before its hooks run, so the log follows the finished hierarchy and
    // not the moments at which components were added.
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("a")->AddComponent<Recorder>(&log);
        GameObject* b = scene.CreateObject("b");
        b->AddComponent<Recorder>(&log);
        scene.CreateObject("c", b)->AddComponent<Recorder>(&log);
    });
    // Awake and OnEnable come in pairs, object by object; there is no separate pass of OnEnable
    // after all the Awakes. Start is absent because no frame has run yet.
    EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"));
    log.clear();
    game.RunFrames(1);
    // Each phase covers all objects before the next begins. An Update can therefore count on every
    // Start having run, and a LateUpdate on every Update.
    EXPECT_THAT(log, ElementsAre("a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update",
                                 "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"));
}

TEST(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    GameObject* hidden = nullptr;
    game.LoadScene([&](Scene& scene) {
        hidden = scene.CreateObject("hidden");
        // Leaves the update calls out of the log, so that the lists below hold lifecycle hooks
        // alone.
        hidden->AddComponent<Recorder>(&log)->recordUpdates = false;
        // Deactivated while the scene is still being built, before any hook has had a chance to
        // run.
        hidden->SetActive(false);
    });
    game.RunFrames(2);
    EXPECT_TRUE(log.empty());
    // The hooks run inside SetActive: both are in the log although no frame has passed. Start
    // still waits for the next frame.
    hidden->SetActive(true);
    EXPECT_THAT(log, ElementsAre("hidden.Awake", "hidden.OnEnable"));
    game.RunFrames(1);
    hidden->SetActive(false);
    // Awake and Start happen once in a component's life. Going off and on again adds just
    // OnDisable and OnEnable.
    hidden->SetActive(true);
    EXPECT_THAT(log, ElementsAre("hidden.Awake", "hidden.OnEnable", "hidden.Start", "hidden.OnDisable",
                                 "hidden.OnEnable"));
}

TEST(Lifecycle, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsNextUpdate) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    game.LoadScene([&](Scene& scene) {
        // This Recorder is given no log, so the list below shows the late component alone.
        auto* spawner = scene.CreateObject("spawner")->AddComponent<Recorder>();
        spawner->onUpdate = [&](Recorder& self) {
            // Frames count from 0, so the child appears in the second of the three frames, and
            // just once.
            if (Time::frameCount() != 1) return;
            GameObject* child = self.gameObject().scene()->CreateObject("late");
            child->AddComponent<Recorder>(&log);
            log.push_back("added");
        };
    });
    game.RunFrames(3);
    // "added" comes after late.OnEnable, so AddComponent woke the component before it returned.
    // Its one Start, Update and LateUpdate belong to frame 2; it sits out the rest of frame 1.
    EXPECT_THAT(log, ElementsAre("late.Awake", "late.OnEnable", "added", "late.Start", "late.Update",
                                 "late.LateUpdate"));
}

TEST(Lifecycle, DestroyDuringUpdateFinishesTheFrameAndIsGoneTheNext) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    // Refs and not plain pointers, because they are tested again after the objects are gone.
    Ref<GameObject> doomed;
    Ref<Recorder> child;
    game.LoadScene([&](Scene& scene) {
        GameObject* target = scene.CreateObject("target");
        target->AddComponent<Recorder>(&log);
        child = scene.CreateObject("child", target)->AddComponent<Recorder>(&log);
        doomed = target;
        auto* killer = scene.CreateObject("killer")->AddComponent<Recorder>();
        // The killer was created last, so target and child have already had their Update in this
        // frame when Destroy is called.
        killer->onUpdate = [&](Recorder&) {
            if (Time::frameCount() == 1) Destroy(doomed.Get());
        };
    });
    // Frame 0 holds the Awake and Start entries, which are cleared so that the list below is frame
    // 1 alone.
    game.RunFrames(1);
    log.clear();
    game.RunFrames(1);
    // Still there for the rest of its frame, then disabled and destroyed with its child.
    EXPECT_THAT(log, ElementsAre("target.Update", "child.Update", "target.LateUpdate", "child.LateUpdate",
                                 "target.OnDisable", "child.OnDisable", "child.OnDestroy", "target.OnDestroy"));
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(child);
    EXPECT_EQ(game.activeScene().Find("target"), nullptr);
    log.clear();
    game.RunFrames(1);
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    GameObject* object = nullptr;
    Recorder* first = nullptr;
    game.LoadScene([&](Scene& scene) {
        object = scene.CreateObject("o");
        first = object->AddComponent<Recorder>(&log);
        // The second Recorder has no log and is there to show that its neighbour's removal leaves
        // it in place.
        object->AddComponent<Recorder>();
    });
    game.RunFrames(1);
    log.clear();
    Destroy(first);
    EXPECT_EQ(object->GetComponents<Recorder>().size(), 2u);  // until the end of the frame
    game.RunFrames(1);
    // The component gets its last Update and LateUpdate although Destroy was called before the
    // frame began.
    EXPECT_THAT(log, ElementsAre("o.Update", "o.LateUpdate", "o.OnDisable", "o.OnDestroy"));
    EXPECT_EQ(object->GetComponents<Recorder>().size(), 1u);
}

TEST(Lifecycle, DisabledComponentSkipsUpdatesButKeepsItsObjectAlive) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    Recorder* recorder = nullptr;
    game.LoadScene([&](Scene& scene) {
        recorder = scene.CreateObject("o")->AddComponent<Recorder>(&log);
        // Disabling a component differs from deactivating its object: Awake still runs, while
        // OnEnable and Start wait until it is first enabled.
        recorder->SetEnabled(false);
    });
    game.RunFrames(2);
    EXPECT_THAT(log, ElementsAre("o.Awake"));  // awake even while disabled, never started
    recorder->SetEnabled(true);
    game.RunFrames(1);
    EXPECT_THAT(log, ElementsAre("o.Awake", "o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    std::vector<std::string> log;  // outlives the game: its hooks write here until the end
    HeadlessGame game;
    GameObject* parent = nullptr;
    GameObject* mover = nullptr;
    game.LoadScene([&](Scene& scene) {
        parent = scene.CreateObject("parent");
        parent->SetActive(false);
        mover = scene.CreateObject("mover");
        mover->AddComponent<Recorder>(&log)->recordUpdates = false;
    });
    // The mover's own active flag is untouched. Its state in the hierarchy also depends on its
    // ancestors, so the move alone disables it, and OnDisable runs without waiting for a frame.
    mover->transform().SetParent(&parent->transform());
    EXPECT_FALSE(mover->activeInHierarchy());
    EXPECT_THAT(log, ElementsAre("mover.Awake", "mover.OnEnable", "mover.OnDisable"));
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    HeadlessGame game;
    GameObject* child = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* parent = scene.CreateObject("parent");
        parent->transform().SetLocalPosition({1, 0, 0});
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        parent->transform().SetLocalScale({2, 2, 2});
        child = scene.CreateObject("child", parent);
        child->transform().SetLocalPosition({0, 0, 1});
    });
    // Scale is applied first, then rotation, then position: (0,0,1) becomes (0,0,2), then (2,0,0),
    // and adding the parent's (1,0,0) gives (3,0,0).
    const glm::vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 3.0f, 1e-5f);  // +z turned 90 degrees about y is +x, scaled by 2
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    // Detaching keeps the world placement, so the local values have to be recomputed: the position
    // stays at x = 3, and the parent's scale of 2 and turn of 90 degrees pass to the child.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(child->transform().lossyScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90.0f, 1e-3f);
}

}  // namespace
}  // namespace luvora
