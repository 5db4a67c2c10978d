// The scene loader: checks a load request, offers a paced interstitial, then loads the scene
// behind a fading loading screen that shows the progress.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"

#include <functional>
#include <memory>
#include <string>

namespace luvora {

class CanvasGroup;
class Slider;
class Text;

/// Every scene that loads another scene carries one; it is not kept across scene changes (the
/// newest one created is `instance`). Its log lines all begin "SimpleSceneManager:".
class Luvora_SceneManager : public Component {
public:
    /// Begins the asynchronous load of a target scene and returns its handle (none when the
    /// engine refuses the target).
    using AsyncOpFactory = std::function<std::shared_ptr<AsyncOperation>()>;

    static inline thread_local Ref<Luvora_SceneManager> instance;

    Ref<GameObject> loadingPanel;                   ///< the loading screen, shown for the whole load
    Ref<Slider> progressBar;                        ///< load progress, 0..1
    Ref<Text> progressText;                         ///< load progress as "N%"
    Ref<CanvasGroup> fadeCanvasGroup;               ///< faded in before the load and out after it
    float fadeDuration = 0.25f;                     ///< s of real time per fade; 0 or less: no fade
    Ref<GameObject> quitConfirmPanel;               ///< shown by the scene's own controls
    std::shared_ptr<AsyncOperation> currentLoadOp;  ///< the load under way
    RoutineHandle loadingRoutine;                   ///< set while a load is under way: one load at a time

    // Load requests (bound to buttons; the level map calls LoadSceneByBuildIndex).
    void LoadSceneByBuildIndex(int buildIndex);
    void LoadSceneByName(const std::string& sceneName);
    void ReloadCurrentScene();
    void LoadNextScene();
    void LoadPreviousScene();

    void QuitGame();
    void ConfirmQuit();
    void CancelQuit();

    /// Starts the loading routine unless a load is already under way.
    void StartLoadingScene(AsyncOpFactory asyncOpFactory);
    /// Shows the panel, fades in, loads with progress, lets the new scene activate, fades out.
    Routine RunLoading(AsyncOpFactory asyncOpFactory);
    /// Fades the alpha of `cg` from `from` to `to` over `time` s of real time, a step a frame.
    static Routine FadeCanvasGroup(Ref<CanvasGroup> cg, float from, float to, float time);

    /// 0 <= idx < the number of scenes in the build list.
    static bool IsValidBuildIndex(int idx);
    /// The file name (no folder, no extension) of a scene in the build list, exactly.
    static bool IsValidSceneName(const std::string& name);

    /// Shows a raw load progress (0..0.9 while loading) on the bar and the label as 0..1.
    void ShowProgress(float progress);
    /// "N%" for a percentage, rounded to the nearest whole number (halves to the even one).
    static std::string PercentText(float percent);

    void Awake() override;

private:
    /// Asks the pacing, while the device has network, and shows an interstitial when due.
    static void OfferInterstitial();
    void Request(AsyncOpFactory asyncOpFactory);
};

}  // namespace luvora
