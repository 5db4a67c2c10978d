// The scene loader: refused targets, the single-load guard and its ad step, the interstitial
// pacing with and without network, the progress figure, the fades and the return to idle.
#include "game/menus/Luvora_SceneManager.h"

#include "engine/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/AdsManager.h"
#include "game/menus/MenuTestSupport.h"
#include "game/online/AdDisplayManager.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"
#include "support/Recorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace luvora {
namespace {

using test::CountLines;
using test::kInterstitialRequested;
using testing::HeadlessGame;

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(scenes().SetBuildList(test::MenuBuildList()).Problem(), std::nullopt);
        ASSERT_EQ(scenes().LoadSceneNow(0).Problem(), std::nullopt);
    }
    SceneManager& scenes() { return game.engine().scenes(); }
    Luvora_SceneManager& loader() { return *Luvora_SceneManager::instance; }
    GameObject& panel() { return *loader().loadingPanel; }
    /// Interstitial pacing (kept for the run) and an ads manager in the active scene.
    AdDisplayManager* AddAds(int showAdsAfterLevel, int wins) {
        auto* pacing = CreateGameObject("Pacing")->AddComponent<AdDisplayManager>();
        pacing->ShowAdsAfterLevel = showAdsAfterLevel;
        pacing->levelCounter = wins;
        CreateGameObject("Ads")->AddComponent<AdsManager>();
        return pacing;
    }
    /// Runs frames until the active scene is `buildIndex`; true when it became active.
    bool RunUntilScene(int buildIndex) {
        return game.RunUntil([&] { return scenes().GetActiveScene().buildIndex == buildIndex; }, 30);
    }

    HeadlessGame game;
    test::NetworkDevice device;
};

TEST_F(LoaderTest, CreationHidesThePanelsAndClearsTheFade) {
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(loader().quitConfirmPanel->activeSelf());
    EXPECT_FLOAT_EQ(loader().fadeCanvasGroup->alpha, 0.0f);

    loader().quitConfirmPanel->SetActive(true);
    loader().CancelQuit();
    EXPECT_FALSE(loader().quitConfirmPanel->activeSelf());
    EXPECT_FALSE(Application::isQuitRequested());
    loader().QuitGame();
    EXPECT_TRUE(Application::isQuitRequested());
}

struct RefusedCase {
    const char* name;
    int activeScene;
    std::function<void(Luvora_SceneManager&)> request;
    const char* warning;
};

class RefusedRequest : public LoaderTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused target logs its warning and nothing else runs: no pacing question, no load.
TEST_P(RefusedRequest, WarnsAndNeitherAsksForAnAdNorLoads) {
    const RefusedCase& c = GetParam();
    if (c.activeScene != 0) {
        ASSERT_EQ(scenes().LoadSceneNow(c.activeScene).Problem(), std::nullopt);
    }
    device.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    AdDisplayManager* pacing = AddAds(1, 1);
    game.log().Clear();

    c.request(loader());
    ASSERT_EQ(game.log().Entries().size(), 1u);
    EXPECT_EQ(game.log().Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(game.log().Entries()[0].text, c.warning);
    EXPECT_EQ(pacing->levelCounter, 1);
    EXPECT_FALSE(loader().loadingRoutine);
    EXPECT_FALSE(scenes().isLoading());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequest,
    ::testing::Values(
        RefusedCase{"IndexMinusOne", 0, [](Luvora_SceneManager& l) { l.LoadSceneByBuildIndex(-1); },
                    "SimpleSceneManager: Build index -1 is out of range."},
        RefusedCase{"IndexEqualToTheCount", 0, [](Luvora_SceneManager& l) { l.LoadSceneByBuildIndex(4); },
                    "SimpleSceneManager: Build index 4 is out of range."},
        RefusedCase{"EmptyName", 0, [](Luvora_SceneManager& l) { l.LoadSceneByName(""); },
                    "SimpleSceneManager: Scene '' is not in Build Settings."},
        RefusedCase{"NameInOtherLetterCase", 0, [](Luvora_SceneManager& l) { l.LoadSceneByName("level1"); },
                    "SimpleSceneManager: Scene 'level1' is not in Build Settings."},
        RefusedCase{"NextInTheLastScene", 3, [](Luvora_SceneManager& l) { l.LoadNextScene(); },
                    "SimpleSceneManager: Next scene index out of range."},
        RefusedCase{"PreviousInSceneZero", 0, [](Luvora_SceneManager& l) { l.LoadPreviousScene(); },
                    "SimpleSceneManager: Previous scene index out of range."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LoaderTest, NamesAndNeighboursLoadTheirScenes) {
    loader().LoadSceneByName("Level1");
    ASSERT_TRUE(RunUntilScene(2));
    loader().LoadPreviousScene();
    ASSERT_TRUE(RunUntilScene(1));
    loader().LoadNextScene();
    ASSERT_TRUE(RunUntilScene(2));
    loader().ReloadCurrentScene();
    Ref<Luvora_SceneManager> before = &loader();
    ASSERT_TRUE(game.RunUntil([&] { return !before; }, 30));  // the same scene again, new objects
    EXPECT_EQ(scenes().GetActiveScene().buildIndex, 2);
}

// The second request of a frame is dropped by the guard, after its own ad step has run.
TEST_F(LoaderTest, ASecondRequestIsIgnoredButHasAskedForItsInterstitial) {
    device.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    AddAds(0, 0);
    game.log().Clear();

    loader().LoadSceneByBuildIndex(1);
    loader().LoadSceneByBuildIndex(2);
    EXPECT_EQ(CountLines(game.log(), kInterstitialRequested), 2);
    const auto& last = game.log().Entries().back();
    EXPECT_EQ(last.level, LogLevel::Info);
    EXPECT_EQ(last.text, "SimpleSceneManager: Already loading a scene \xE2\x80\x94 ignoring request.");

    ASSERT_TRUE(RunUntilScene(1));
    game.RunFrames(10);
    EXPECT_EQ(scenes().GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(scenes().isLoading());
}

TEST_F(LoaderTest, OfflineLoadsKeepThePacingCounterAndTheFirstOnlineOneAsks) {
    AdDisplayManager* pacing = AddAds(1, 3);
    loader().LoadSceneByBuildIndex(1);
    EXPECT_EQ(CountLines(game.log(), kInterstitialRequested), 0);
    EXPECT_EQ(pacing->levelCounter, 3);
    ASSERT_TRUE(RunUntilScene(1));

    // The pacing survived; the new scene brings its own ads manager.
    CreateGameObject("Ads")->AddComponent<AdsManager>();
    device.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    loader().LoadSceneByBuildIndex(2);
    EXPECT_EQ(CountLines(game.log(), kInterstitialRequested), 1);
    EXPECT_EQ(pacing->levelCounter, 0);
    EXPECT_TRUE(RunUntilScene(2));
}

TEST_F(LoaderTest, WithNetworkButNoPacingOrAdsManagerTheLoadGoesOn) {
    device.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    loader().LoadSceneByBuildIndex(1);  // no pacing at all
    ASSERT_TRUE(RunUntilScene(1));
    auto* pacing = CreateGameObject("Pacing")->AddComponent<AdDisplayManager>();
    pacing->ShowAdsAfterLevel = 0;
    loader().LoadSceneByBuildIndex(2);  // due, but no ads manager in this scene
    EXPECT_TRUE(RunUntilScene(2));
    EXPECT_EQ(CountLines(game.log(), kInterstitialRequested), 0);
}

struct ProgressCase {
    float progress;
    const char* text;
    float bar;
};

class ProgressFigure : public LoaderTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressFigure, ShowsTheShareOfNinetyPercent) {
    loader().ShowProgress(GetParam().progress);
    EXPECT_EQ(loader().progressText->text, GetParam().text);
    EXPECT_FLOAT_EQ(loader().progressBar->value(), GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressFigure,
                         ::testing::Values(ProgressCase{0.0f, "0%", 0.0f}, ProgressCase{0.45f, "50%", 0.5f},
                                           ProgressCase{0.9f, "100%", 1.0f},
                                           ProgressCase{1.0f, "100%", 1.0f}),
                         luvora::cases::NamedBy([](const ProgressCase& c) {
                             return "Progress" + luvora::cases::NumberName(c.progress);
                         }));

TEST(LoaderPercent, ExactHalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(Luvora_SceneManager::PercentText(12.5f), "12%");
    EXPECT_EQ(Luvora_SceneManager::PercentText(13.5f), "14%");
    EXPECT_EQ(Luvora_SceneManager::PercentText(12.51f), "13%");
    EXPECT_EQ(Luvora_SceneManager::PercentText(99.6f), "100%");
}

// The figure rises with the load; activation is allowed one frame after "100%" is shown.
TEST_F(LoaderTest, ShowsTheLoadFromZeroToOneHundredAndThenSwitches) {
    loader().fadeDuration = 0;
    loader().LoadSceneByBuildIndex(1);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_EQ(loader().progressText->text, "0%");
    EXPECT_FLOAT_EQ(loader().progressBar->value(), 0.0f);
    ASSERT_TRUE(loader().currentLoadOp);
    EXPECT_FALSE(loader().currentLoadOp->allowSceneActivation);

    game.RunFrames(1);  // the scene is built at the end of this frame
    EXPECT_EQ(loader().progressText->text, "0%");
    game.RunFrames(1);
    EXPECT_EQ(loader().progressText->text, "100%");
    EXPECT_FLOAT_EQ(loader().progressBar->value(), 1.0f);
    EXPECT_FALSE(loader().currentLoadOp->allowSceneActivation);
    EXPECT_EQ(scenes().GetActiveScene().buildIndex, 0);

    game.RunFrames(1);
    EXPECT_EQ(scenes().GetActiveScene().buildIndex, 1);
    // The new scene's loader starts idle.
    EXPECT_FALSE(loader().loadingRoutine);
}

// On 0.1 s frames a 0.25 s fade started in a frame steps 0.4, 0.8, 1 on the following frames
// and ends at 1 on the next - also while the game is paused.
TEST_F(LoaderTest, FadeStepsOnRealFrameTime) {
    Time::SetTimeScale(0);
    CanvasGroup* cg = loader().fadeCanvasGroup.Get();
    cg->alpha = 0.9f;  // the fade starts from its own `from`
    RoutineHandle fade;
    auto* starter = CreateGameObject("Starter")->AddComponent<testing::Recorder>();
    starter->onUpdate = [&](testing::Recorder& self) {
        if (!fade) fade = self.StartCoroutine(Luvora_SceneManager::FadeCanvasGroup(cg, 0, 1, 0.25f));
    };
    for (float expected : {0.4f, 0.8f, 1.0f}) {
        game.RunFrames(1, 0.1);
        EXPECT_NEAR(cg->alpha, expected, 1e-6f);
        EXPECT_TRUE(game.engine().routines().IsRunning(fade));
    }
    game.RunFrames(1, 0.1);
    EXPECT_FLOAT_EQ(cg->alpha, 1.0f);
    EXPECT_FALSE(game.engine().routines().IsRunning(fade));
}

// A loader that outlives the switch fades back out, hides its panel and takes requests again.
class SurvivingLoader : public LoaderTest, public ::testing::WithParamInterface<float> {};

TEST_P(SurvivingLoader, ReturnsToIdleAfterTheSwitch) {
    const float fadeDuration = GetParam();
    loader().fadeDuration = fadeDuration;
    DontDestroyOnLoad(&loader().gameObject());
    DontDestroyOnLoad(&panel());
    Ref<Luvora_SceneManager> kept = &loader();
    CanvasGroup* cg = kept->fadeCanvasGroup.Get();

    kept->LoadSceneByBuildIndex(1);
    EXPECT_TRUE(panel().activeSelf());
    ASSERT_TRUE(RunUntilScene(1));
    EXPECT_FLOAT_EQ(cg->alpha, fadeDuration > 0 ? 1.0f : 0.0f);  // no fade: stays at its alpha
    ASSERT_TRUE(game.RunUntil([&] { return !kept->loadingRoutine; }, 30, 0.1));
    EXPECT_FALSE(kept->loadingPanel->activeSelf());
    EXPECT_FLOAT_EQ(cg->alpha, 0.0f);
    EXPECT_FALSE(kept->currentLoadOp);

    kept->LoadSceneByBuildIndex(2);
    EXPECT_FALSE(game.log().Contains("Already loading"));
    EXPECT_TRUE(RunUntilScene(2));
}

INSTANTIATE_TEST_SUITE_P(FadeDurations, SurvivingLoader, ::testing::Values(0.0f, 0.25f, -1.0f),
                         luvora::cases::NamedBy([](float fade) {
                             return "Fade" + luvora::cases::NumberName(fade);
                         }));

// Reloading a scene made outside the build list is refused by the engine; the loader hides its
// panel and stays free for the next request.
TEST(LoaderRefusedByTheEngine, ReloadOfASceneOutsideTheBuildListLeavesTheLoaderFree) {
    HeadlessGame game;
    ASSERT_EQ(game.engine().scenes().SetBuildList(test::MenuBuildList()).Problem(), std::nullopt);
    Luvora_SceneManager* loader = nullptr;
    game.LoadScene([&](Scene& scene) {
        loader = scene.CreateObject("Loader")->AddComponent<Luvora_SceneManager>();
        loader->loadingPanel = scene.CreateObject("Loading");
        loader->fadeDuration = 0;
    });
    loader->ReloadCurrentScene();
    EXPECT_TRUE(game.log().Contains("build index -1"));
    EXPECT_FALSE(loader->loadingPanel->activeSelf());
    EXPECT_FALSE(loader->loadingRoutine);

    loader->LoadSceneByBuildIndex(1);
    EXPECT_FALSE(game.log().Contains("Already loading"));
    EXPECT_TRUE(game.RunUntil([&] { return game.activeScene().buildIndex == 1; }, 30));
}

}  // namespace
}  // namespace luvora
