// The scene loader with its loading screen.
#include "game/menus/Luvora_SceneManager.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/AdsManager.h"
#include "game/online/AdDisplayManager.h"

#include <algorithm>
#include <cmath>

namespace luvora {

LUVORA_COMPONENT(Luvora_SceneManager) {
    type.Field("loadingPanel", &Luvora_SceneManager::loadingPanel)
        .Field("progressBar", &Luvora_SceneManager::progressBar)
        .Field("progressText", &Luvora_SceneManager::progressText)
        .Field("fadeCanvasGroup", &Luvora_SceneManager::fadeCanvasGroup)
        .Field("fadeDuration", &Luvora_SceneManager::fadeDuration)
        .Field("quitConfirmPanel", &Luvora_SceneManager::quitConfirmPanel)
        .Operation("LoadSceneByBuildIndex", &Luvora_SceneManager::LoadSceneByBuildIndex)
        .Operation("LoadSceneByName", &Luvora_SceneManager::LoadSceneByName)
        .Operation("ReloadCurrentScene", &Luvora_SceneManager::ReloadCurrentScene)
        .Operation("LoadNextScene", &Luvora_SceneManager::LoadNextScene)
        .Operation("LoadPreviousScene", &Luvora_SceneManager::LoadPreviousScene)
        .Operation("QuitGame", &Luvora_SceneManager::QuitGame)
        .Operation("ConfirmQuit", &Luvora_SceneManager::ConfirmQuit)
        .Operation("CancelQuit", &Luvora_SceneManager::CancelQuit);
}

namespace {
SceneManager& Scenes() {
    return Engine::Current().scenes();
}
int ActiveBuildIndex() {
    return Scenes().GetActiveScene().buildIndex;
}
}  // namespace

void Luvora_SceneManager::Awake() {
    instance = this;  // the newest loader takes over; the previous one leaves with its scene
    if (loadingPanel) loadingPanel->SetActive(false);
    if (quitConfirmPanel) quitConfirmPanel->SetActive(false);
    if (fadeCanvasGroup) fadeCanvasGroup->alpha = 0.0f;
}

bool Luvora_SceneManager::IsValidBuildIndex(int idx) {
    return idx >= 0 && idx < Scenes().sceneCountInBuildSettings();
}

bool Luvora_SceneManager::IsValidSceneName(const std::string& name) {
    return Scenes().GetBuildIndexByName(name) >= 0;
}

void Luvora_SceneManager::LoadSceneByBuildIndex(int buildIndex) {
    if (!IsValidBuildIndex(buildIndex)) {
        Log::Warning("SimpleSceneManager: Build index {} is out of range.", buildIndex);
        return;
    }
    Request([buildIndex] { return Scenes().LoadSceneAsync(buildIndex); });
}

void Luvora_SceneManager::LoadSceneByName(const std::string& sceneName) {
    if (!IsValidSceneName(sceneName)) {
        Log::Warning("SimpleSceneManager: Scene '" + sceneName + "' is not in Build Settings.");
        return;
    }
    Request([sceneName] { return Scenes().LoadSceneAsync(sceneName); });
}

void Luvora_SceneManager::ReloadCurrentScene() {
    // The active scene is read when the load begins, after the fade-in.
    Request([] { return Scenes().LoadSceneAsync(ActiveBuildIndex()); });
}

void Luvora_SceneManager::LoadNextScene() {
    const int next = ActiveBuildIndex() + 1;
    if (next >= Scenes().sceneCountInBuildSettings()) {
        Log::Warning("SimpleSceneManager: Next scene index out of range.");
        return;
    }
    Request([next] { return Scenes().LoadSceneAsync(next); });
}

void Luvora_SceneManager::LoadPreviousScene() {
    const int previous = ActiveBuildIndex() - 1;
    if (previous < 0) {
        Log::Warning("SimpleSceneManager: Previous scene index out of range.");
        return;
    }
    Request([previous] { return Scenes().LoadSceneAsync(previous); });
}

void Luvora_SceneManager::QuitGame() {
    Application::Quit();
}

void Luvora_SceneManager::ConfirmQuit() {
    Application::Quit();
}

void Luvora_SceneManager::CancelQuit() {
    if (quitConfirmPanel) quitConfirmPanel->SetActive(false);
}

void Luvora_SceneManager::Request(AsyncOpFactory asyncOpFactory) {
    // The interstitial is offered before the single-load guard: a request dropped by the
    // guard has still asked the pacing.
    OfferInterstitial();
    StartLoadingScene(std::move(asyncOpFactory));
}

void Luvora_SceneManager::OfferInterstitial() {
    if (!Device::isReachable()) return;  // offline loads leave the pacing counter alone
    AdDisplayManager* pacing = AdDisplayManager::Instance.Get();
    if (!pacing || !pacing->CanShowAds()) return;
    if (AdsManager* ads = AdsManager::instance.Get()) ads->ShowInterstitialAds();
}

void Luvora_SceneManager::StartLoadingScene(AsyncOpFactory asyncOpFactory) {
    if (loadingRoutine) {
        Log::Info("SimpleSceneManager: Already loading a scene \u2014 ignoring request.");
        return;
    }
    const RoutineHandle handle = StartCoroutine(RunLoading(std::move(asyncOpFactory)));
    // A load the engine refused at once, without fades, is over before this returns.
    if (Engine::Current().routines().IsRunning(handle)) loadingRoutine = handle;
}

Routine Luvora_SceneManager::RunLoading(AsyncOpFactory asyncOpFactory) {
    if (loadingPanel) loadingPanel->SetActive(true);
    const bool fades = fadeCanvasGroup && fadeDuration > 0.0f;
    if (fades) co_await FadeCanvasGroup(fadeCanvasGroup, 0.0f, 1.0f, fadeDuration);

    currentLoadOp = asyncOpFactory();
    // A refused target (a reload of a scene made outside the build list) ends the load like a
    // finished one, so the loader is free for the next request.
    if (currentLoadOp) currentLoadOp->allowSceneActivation = false;
    while (currentLoadOp && !currentLoadOp->isDone()) {
        const std::shared_ptr<AsyncOperation> op = currentLoadOp;
        ShowProgress(op->progress());
        if (op->progress() >= 0.9f) {
            ShowProgress(0.9f);  // the bar full and "100%"
            co_await NextFrame();
            op->allowSceneActivation = true;
        }
        co_await NextFrame();
    }

    // Only a loader that outlives the switch (or whose load failed) gets here.
    if (fadeCanvasGroup && fadeDuration > 0.0f)
        co_await FadeCanvasGroup(fadeCanvasGroup, 1.0f, 0.0f, fadeDuration);
    if (loadingPanel) loadingPanel->SetActive(false);
    currentLoadOp.reset();
    loadingRoutine = {};
}

Routine Luvora_SceneManager::FadeCanvasGroup(Ref<CanvasGroup> cg, float from, float to, float time) {
    if (!cg) co_return;
    float t = 0.0f;
    cg->alpha = from;
    while (t < time) {
        t += Time::unscaledDeltaTime();
        cg->alpha = from + (to - from) * std::clamp(t / time, 0.0f, 1.0f);
        co_await NextFrame();
        if (!cg) co_return;
    }
    cg->alpha = to;
}

void Luvora_SceneManager::ShowProgress(float progress) {
    const float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (progressBar) progressBar->SetValue(p);
    if (progressText) progressText->text = PercentText(p * 100.0f);
}

std::string Luvora_SceneManager::PercentText(float percent) {
    // The default rounding mode rounds an exact half to the even neighbour.
    return std::to_string(std::lrint(percent)) + "%";
}

}  // namespace luvora
