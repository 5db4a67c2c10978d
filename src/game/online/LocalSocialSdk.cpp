// The desktop's social layer.
#include "game/online/LocalSocialSdk.h"

#include "game/online/AnalyticsManager.h"

namespace luvora {

void LocalSocialSdk::Init(Completion done, VisibilityHandler visibility) {
    visibility_ = std::move(visibility);
    // Set before `done` runs, so a callback that asks IsInitialized() already gets true.
    initialized_ = true;
    if (done) done();
}

void LocalSocialSdk::ActivateApp() {
    // Counting first and then polling gives both cases one path: with analytics ready the count is
    // logged and back at 0 on return, otherwise it stays for a later Poll().
    ++waiting_;
    Poll();
}

void LocalSocialSdk::Poll() {
    if (!AnalyticsManager::IsReady()) return;
    for (; waiting_ > 0; --waiting_) AnalyticsManager::LogAppActivation();
}

void LocalSocialSdk::SetGameShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (visibility_) visibility_(shown);
}

}  // namespace luvora
