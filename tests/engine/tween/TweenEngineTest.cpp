// Tweens in a running game: the facade, the clocks under a paused game, destroyed targets.
#include "engine/tween/Tweens.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

/// A widget with an alpha, like a canvas group.
class Fader : public Component {
public:
    float alpha = 1;
    int writes = 0;
};

/// The same with accessors, like an image.
class Picture : public Component {
public:
    // With alpha_ private, a fade has to go through this pair, where Fader offers the bare field.
    float alpha() const { return alpha_; }
    void SetAlpha(float value) { alpha_ = value; }

private:
    float alpha_ = 0;
};

// The callback has filled in made by the time LoadScene returns. The pointer is for looking only;
// callers don't delete it.
GameObject* MakeObject(HeadlessGame& game, const char* name) {
    GameObject* made = nullptr;
    game.LoadScene([&](Scene& scene) { made = scene.CreateObject(name); });
    return made;
}

TEST(TweenEngine, TheDefaultUpdateModeAppliesOnlyToTweensCreatedAfterIt) {
    HeadlessGame game;
    GameObject* before = nullptr;
    GameObject* after = nullptr;
    GameObject* pinned = nullptr;
    game.LoadScene([&](Scene& scene) {
        before = scene.CreateObject("before");
        after = scene.CreateObject("after");
        pinned = scene.CreateObject("pinned");
    });
    EXPECT_EQ(Tweens::DefaultUpdateMode(), UpdateMode::GameTime);
    Tweens::ScaleTo(before->transform(), 2, 0.5f);
    // Changes the mode for tweens made from here on; the one on before keeps the mode it was
    // created with.
    Tweens::SetDefaultUpdateMode(UpdateMode::RealTime);
    Tweens::ScaleTo(after->transform(), 2, 0.5f);
    // SetUpdate overrides the default for this one tween.
    Tweens::ScaleTo(pinned->transform(), 2, 0.5f).SetUpdate(UpdateMode::GameTime);
    Time::SetTimeScale(0);
    // 30 frames of 0.02 s make 0.6 s, longer than the 0.5 s tweens, so a tween whose clock runs is
    // finished by now.
    game.RunFrames(30, 0.02);
    EXPECT_EQ(before->transform().localScale().x, 1.0f);  // stands still while paused
    EXPECT_EQ(after->transform().localScale().x, 2.0f);   // ran on real time
    EXPECT_EQ(pinned->transform().localScale().x, 1.0f);
    Time::SetTimeScale(1);
    // Game time moves again, so the halted tween carries on and reaches its end.
    game.RunFrames(30, 0.02);
    EXPECT_EQ(before->transform().localScale().x, 2.0f);
}

TEST(TweenEngine, ATweenWhoseObjectIsDestroyedEndsQuietly) {
    HeadlessGame game;
    GameObject* panel = MakeObject(game, "panel");
    GameObject* bystander = game.activeScene().CreateObject("bystander");
    Fader* fader = panel->AddComponent<Fader>();
    int calls = 0;
    Tween scale = Tweens::ScaleTo(panel->transform(), 0, 1).OnComplete([&] { ++calls; });
    // Passing fader as the first argument ties the tween to that component. The lambdas hold only
    // a raw pointer, which can't tell that the panel is gone.
    Tweens::To(
        fader, [fader] { return fader->alpha; },
        [fader](float a) {
            fader->alpha = a;
            ++fader->writes;
        },
        0, 1)
        .OnComplete([&] { ++calls; });
    // Only the second step uses the panel. At 0.1 s, when the panel is destroyed, the first step
    // is still running on an object that lives on, yet the whole sequence must end.
    TweenSequence popup = Tweens::Sequence();
    popup.Append(Tweens::ScaleTo(bystander->transform(), 2, 0.5f))
        .Append(Tweens::MoveY(panel->transform(), 3, 0.5f))
        .OnComplete([&] { ++calls; });
    game.RunFrames(5, 0.02);
    Destroy(panel);
    game.RunFrames(100, 0.02);  // sanitizer builds catch any touch of the freed panel
    // Ending because the target is gone does not count as completing, so none of the three
    // callbacks runs.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(popup.IsActive());
    EXPECT_EQ(game.engine().tweens().ActiveCount(), 0u);
}

TEST(TweenEngine, AFreedTargetIsNeverTouched) {
    // A manager of its own, stepped by hand, so that the object can be freed outright between two
    // updates.
    TweenManager tweens;
    auto doomed = std::make_unique<GameObject>("doomed");
    Tween tween =
        tweens.ScaleTo(doomed->transform(), glm::vec3(2), 1).OnComplete([] { FAIL() << "completed"; });
    tweens.Update(0.25, 0.25);
    doomed.reset();
    tweens.Update(0.25, 0.25);
    // The target is already freed here, so even this call must not run the completion callback,
    // which would fail the test.
    tween.Kill(true);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(TweenEngine, FadesAndPunchesThroughTheFacade) {
    HeadlessGame game;
    GameObject* button = MakeObject(game, "button");
    Fader* group = button->AddComponent<Fader>();
    Picture* picture = button->AddComponent<Picture>();
    Tweens::FadeTo(*group, 0, 0.2f);
    Tweens::FadeTo(*picture, 1, 0.2f).SetEase(Ease::Linear);
    Tweens::PunchScale(button->transform(), glm::vec3(0.08f), 0.18f, 1, 0.6f);
    game.RunFrames(2, 0.02);  // near the punch's crest
    EXPECT_GT(button->transform().localScale().x, 1.07f);
    game.RunFrames(3, 0.02);
    EXPECT_GT(group->alpha, 0.0f);
    // Five frames make 0.1 s, half of the 0.2 s fade, so a linear fade from 0 to 1 stands at 0.5.
    // The other fade keeps its default ease and is only checked to be unfinished.
    EXPECT_FLOAT_EQ(picture->alpha(), 0.5f);
    // 0.3 s in all, past both fades and the punch, which must leave the scale exactly where it
    // began.
    game.RunFrames(10, 0.02);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(picture->alpha(), 1.0f);
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1));
    // Kill returns how many tweens it stopped; finished ones no longer count.
    EXPECT_EQ(Tweens::Kill(button->transform()), 0);
}

TEST(TweenEngine, HideOnCompleteAfterKillingTheShowTween) {
    // A panel shown with a grow is hidden with a shrink that first stops the grow.
    HeadlessGame game;
    GameObject* panel = MakeObject(game, "panel");
    std::vector<std::string> log;
    panel->transform().SetLocalScale(glm::vec3(0));
    Tweens::ScaleTo(panel->transform(), 1, 0.35f).SetEase(Ease::OutBack).OnComplete([&] {
        log.push_back("shown");
    });
    game.RunFrames(5, 0.02);
    // Stops the grow where it stands, without its completion, so "shown" is never logged. Left
    // running, it would go on writing the same scale as the shrink.
    EXPECT_EQ(Tweens::Kill(panel->transform()), 1);
    const float stoppedAt = panel->transform().localScale().x;
    Tweens::ScaleTo(panel->transform(), 0, 0.35f).SetEase(Ease::InBack).OnComplete([&] {
        log.push_back("hidden");
        panel->SetActive(false);
    });
    game.RunFrames(1, 0.02);
    // The shrink must start from the present scale, with no jump to 0 or 1. The difference is
    // taken without its sign because InBack first swings a little the other way, making the panel
    // slightly larger.
    EXPECT_LT(std::abs(panel->transform().localScale().x - stoppedAt),
              0.05f);  // shrinks from where it stopped
    // 21 frames since the shrink began make 0.42 s, past its 0.35 s, so its callback has hidden
    // the panel.
    game.RunFrames(20, 0.02);
    EXPECT_THAT(log, ElementsAre("hidden"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->transform().localScale().x, 0.0f);
}

}  // namespace
}  // namespace luvora
