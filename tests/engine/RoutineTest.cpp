// Timed routines: waits on game and real time, nesting, stopping, delayed calls.
#include "engine/TypeRegistry.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

/// Runs whatever routine the test gives it and records steps with the frame they ran in.
class Runner : public Component {
public:
    std::vector<std::string> steps;
    int pings = 0;
    // The frame number is part of each step, so one list checks both the order and the timing.
    void Note(const std::string& what) { steps.push_back(what + "@" + std::to_string(Time::frameCount())); }
    void Ping() { ++pings; }
};

// Invoke finds its target by this registered name, not by the C++ method name.
LUVORA_COMPONENT(Runner) { type.Operation("Ping", &Runner::Ping); }

Runner* MakeRunner(HeadlessGame& game) {
    Runner* runner = nullptr;
    game.LoadScene([&](Scene& scene) { runner = scene.CreateObject("runner")->AddComponent<Runner>(); });
    return runner;
}

// The coroutine holds a reference to the runner across its waits and does not keep it alive. It
// must therefore be stopped no later than the runner is destroyed.
Routine WaitScaled(Runner& r, double seconds) {
    r.Note("begin");
    co_await WaitForSeconds(seconds);
    r.Note("end");
}

Routine WaitReal(Runner& r, double seconds) {
    r.Note("begin");
    co_await WaitForSecondsRealtime(seconds);
    r.Note("end");
}

TEST(Routine, FirstStepRunsAtOnceAndWaitsCountFromTheNextFrame) {
    HeadlessGame game;
    Runner* runner = MakeRunner(game);
    // The body runs inside this call up to its first wait, so "begin" is there before any frame
    // has run.
    runner->StartCoroutine(WaitScaled(*runner, 0.3));
    EXPECT_THAT(runner->steps, ElementsAre("begin@0"));
    game.RunFrames(3, 0.1);
    EXPECT_THAT(runner->steps, ElementsAre("begin@0", "end@2"));  // frames 0,1,2 of 0.1 s: 0.3 s
}

TEST(Routine, ScaledWaitStandsStillAtTimeScaleZeroWhileRealWaitEnds) {
    HeadlessGame game;
    Runner* scaled = MakeRunner(game);
    Runner* real = scaled->gameObject().AddComponent<Runner>();
    // Scaled time now stands still: the first 100 frames add nothing to the scaled wait, while the
    // real one has its 0.5 s after frames 0 to 4.
    Time::SetTimeScale(0);
    scaled->StartCoroutine(WaitScaled(*scaled, 0.5));
    real->StartCoroutine(WaitReal(*real, 0.5));
    game.RunFrames(100, 0.1);
    EXPECT_THAT(scaled->steps, ElementsAre("begin@0"));
    EXPECT_THAT(real->steps, ElementsAre("begin@0", "end@4"));
    Time::SetTimeScale(1);
    game.RunFrames(5, 0.1);
    // Once the scale is back at 1, frames 100 to 104 supply the whole 0.5 s. The wait was held,
    // not dropped or restarted.
    EXPECT_THAT(scaled->steps, ElementsAre("begin@0", "end@104"));
}

Routine Inner(Runner& r) {
    r.Note("inner");
    co_await NextFrame();
    r.Note("inner-done");
}

Routine Outer(Runner& r) {
    r.Note("outer");
    co_await Inner(r);
    r.Note("outer-after");
    co_await NextFrame();
    r.Note("outer-done");
}

TEST(Routine, NestedRoutineRunsAtOnceAndResumesItsParentWhenItEnds) {
    HeadlessGame game;
    Runner* runner = MakeRunner(game);
    runner->StartCoroutine(Outer(*runner));
    game.RunFrames(3);
    // The parent goes on in the frame in which the nested routine ends, so inner-done and
    // outer-after are both in frame 1 and nesting costs no extra frame.
    EXPECT_THAT(runner->steps, ElementsAre("outer@0", "inner@0", "inner-done@1", "outer-after@1", "outer-done@2"));
}

Routine Forever(Runner& r) {
    for (;;) {
        r.Note("tick");
        co_await NextFrame();
    }
}

TEST(Routine, StopsWithItsHandleItsOwnersDeactivationAndDestruction) {
    HeadlessGame game;
    Runner* runner = MakeRunner(game);
    const RoutineHandle handle = runner->StartCoroutine(Forever(*runner));
    game.RunFrames(1);
    runner->StopCoroutine(handle);
    game.RunFrames(2);
    // The one step is the tick made by StartCoroutine. A wait begun before frame 0 ends in frame
    // 1, and by then the routine has been stopped.
    EXPECT_EQ(runner->steps.size(), 1u);

    runner->StartCoroutine(Forever(*runner));
    // Deactivation ends the routine for good; activating the object again does not resume it. One
    // step from before and the new first tick make two.
    runner->gameObject().SetActive(false);
    runner->gameObject().SetActive(true);
    game.RunFrames(2);
    EXPECT_EQ(runner->steps.size(), 2u);  // only the first step of the second routine

    runner->StartCoroutine(Forever(*runner));
    Destroy(&runner->gameObject());
    game.RunFrames(3);
    // The runner is gone by now, so the test asks the engine's own count whether a routine was
    // left behind.
    EXPECT_EQ(game.engine().routines().Count(), 0u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    HeadlessGame game;
    Runner* runner = MakeRunner(game);
    runner->gameObject().SetActive(false);
    // The refused start returns a handle that tests false. The body must not run even to its first
    // wait, so no tick is recorded.
    EXPECT_FALSE(runner->StartCoroutine(Forever(*runner)));
    EXPECT_TRUE(runner->steps.empty());
}

TEST(Invoke, CallsTheNamedOperationAfterGameTimeAndIsDroppedWithItsOwner) {
    HeadlessGame game;
    Runner* runner = MakeRunner(game);
    // At 0.1 s a frame the call is not yet due after one frame, and has been made once by the end
    // of the third.
    runner->Invoke("Ping", 0.2f);
    EXPECT_TRUE(runner->IsInvoking());
    game.RunFrames(1, 0.1);
    EXPECT_EQ(runner->pings, 0);
    game.RunFrames(2, 0.1);
    EXPECT_EQ(runner->pings, 1);
    EXPECT_FALSE(runner->IsInvoking());

    runner->Invoke("Ping", 0.1f);
    // Destroyed while the call is still pending, so the pending call has to go with its owner.
    Destroy(&runner->gameObject());
    game.RunFrames(5, 0.1);  // must not touch the destroyed runner

    Runner* other = MakeRunner(game);
    other->Invoke("NoSuchOperation", 0.1f);
    // No frame has run since Invoke, so the unknown name is reported at the call itself and not
    // when the delay ends.
    EXPECT_TRUE(game.log().Contains("has no operation \"NoSuchOperation\""));
}

}  // namespace
}  // namespace luvora
