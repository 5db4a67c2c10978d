// Frame-rate display.
#include "game/play/FpsManager.h"

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>
#include <cmath>

namespace luvora {

LUVORA_COMPONENT(FpsManager) {
    type.Field("TestingFps", &FpsManager::TestingFps).Field("fpsText", &FpsManager::fpsText);
}

void FpsManager::Start() {
    Application::SetTargetFrameRate(TestingFps);
}

void FpsManager::Update() {
    Text* label = fpsText.Get();
    if (!label) return;
    const float frame = Time::deltaTime();
    if (frame <= 0.0f) return;  // a paused frame has no rate to show
    // Nearest integer, halves to even.
    label->text = fmt::format("FPS: {}", static_cast<long long>(std::nearbyint(1.0f / frame)));
}

}  // namespace luvora
