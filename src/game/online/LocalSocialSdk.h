// The desktop's social layer: starts at once, counts activations in the analytics log, and
// hides the game while its Share overlay covers it.
#pragma once

#include "game/online/SocialSdk.h"

namespace luvora {

/// Activations reported before analytics is ready wait for it (its check runs on a worker
/// thread at start-up), so the first start of a run is counted too.
class LocalSocialSdk : public SocialSdk {
public:
    bool IsInitialized() const override { return initialized_; }
    /// Succeeds at once; `done` runs before this returns, on the main thread.
    void Init(Completion done, VisibilityHandler visibility) override;
    /// Logs "app_activation" now, or as soon as analytics is ready.
    void ActivateApp() override;
    /// Logs the activations that waited for analytics. Main thread, once a frame.
    void Poll();

    /// The Share overlay covers the game (false) or gives it back (true).
    void SetGameShown(bool shown);
    bool gameShown() const { return shown_; }
    int waitingActivations() const { return waiting_; }

private:
    bool initialized_ = false;
    bool shown_ = true;
    int waiting_ = 0;
    VisibilityHandler visibility_;
};

}  // namespace luvora
