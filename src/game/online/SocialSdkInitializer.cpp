// Social start-up.
#include "game/online/SocialSdkInitializer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "game/core/PlayOptions.h"
#include "game/online/SocialSdk.h"

namespace luvora {

LUVORA_COMPONENT(SocialSdkInitializer) {}

void SocialSdkInitializer::Awake() {
    SocialSdk* sdk = SocialSdk::Current();
    if (!sdk) return;
    if (sdk->IsInitialized()) {
        sdk->ActivateApp();
        return;
    }
    // Both handlers are class-wide: a slow service may answer after this scene is gone.
    sdk->Init(&SocialSdkInitializer::OnSocialSdkInit, &SocialSdkInitializer::OnGameVisibilityChanged);
}

void SocialSdkInitializer::OnSocialSdkInit() {
    SocialSdk* sdk = SocialSdk::Current();
    if (sdk && sdk->IsInitialized()) {
        sdk->ActivateApp();
        Log::Info("SocialSdkInitializer: social SDK initialised successfully");
    } else {
        Log::Error("SocialSdkInitializer: social SDK failed to initialise");
    }
}

void SocialSdkInitializer::OnGameVisibilityChanged(bool isGameShown) {
    Time::SetTimeScale(isGameShown ? PlayOptions::LevelSpeed() : 0.0f);  // assist's slower speed stays
}

}  // namespace luvora
