// Tilt set-up: sliders over the stored set-up, calibration, and the preview ball.
#include "game/menus/TiltSetupUI.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualTilt.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace luvora {

// Edits one in-memory tilt set-up that is loaded from the settings store each time the panel is
// enabled. Each setter clamps its value, changes that copy and goes through one shared step that
// stores it, saves it and rewrites the summary. Calibration uses the same step for the neutral
// pose. Meanwhile the per-frame update runs the live gravity reading through the same copy, so the
// preview ball reflects a change straight away. The gyro is switched on while the panel is enabled
// and returned to its earlier state afterwards.
LUVORA_COMPONENT(TiltSetupUI) {
    type.Field("deadZoneSlider", &TiltSetupUI::deadZoneSlider)
        .Field("sensitivitySlider", &TiltSetupUI::sensitivitySlider)
        .Field("curveSlider", &TiltSetupUI::curveSlider)
        .Field("rampSlider", &TiltSetupUI::rampSlider)
        .Field("summary", &TiltSetupUI::summary)
        .Field("previewBall", &TiltSetupUI::previewBall)
        .Field("previewRadius", &TiltSetupUI::previewRadius)
        .Operation("Calibrate", &TiltSetupUI::Calibrate)
        .Operation("ClearCalibration", &TiltSetupUI::ClearCalibration)
        .Operation("SetDeadZone", &TiltSetupUI::SetDeadZone)
        .Operation("SetSensitivity", &TiltSetupUI::SetSensitivity)
        .Operation("SetCurve", &TiltSetupUI::SetCurve)
        .Operation("SetRampSeconds", &TiltSetupUI::SetRampSeconds);
}

namespace {

constexpr float kFullTiltG = 0.5f;  // the virtual device's 30 degrees

// Setting the value without notifying keeps the sliders from calling the setters, which would save
// the set-up again while it is only being displayed.
void Show(Slider* slider, float value) {
    if (slider) slider->SetValueWithoutNotify(value);
}

}  // namespace

void TiltSetupUI::OnEnable() {
    setup_ = TiltSetup::Load(Engine::Current().settings());
    Show(deadZoneSlider.Get(), setup_.deadZone);
    Show(sensitivitySlider.Get(), setup_.sensitivity);
    Show(curveSlider.Get(), setup_.curve);
    Show(rampSlider.Get(), setup_.rampSeconds);
    // The preview reads the device like a level does.
    gyroWasEnabled_ = Input::gyroEnabled();
    // The earlier state has to be read before this call, or OnDisable would have nothing true to
    // restore.
    Input::SetGyroEnabled(true);
    ShowSummary();
}

void TiltSetupUI::OnDisable() {
    Input::SetGyroEnabled(gyroWasEnabled_);
}

void TiltSetupUI::Calibrate() {
    const glm::vec3 pose = Input::gyroGravity();
    // A vector this short gives no usable direction, so the previous neutral pose is kept and
    // nothing is saved.
    if (glm::length(pose) < 0.01f) {
        Log::Warning("Tilt set-up: no tilt reading to calibrate from");
        return;
    }
    setup_.neutral = pose;
    Keep();
}

void TiltSetupUI::ClearCalibration() {
    setup_.neutral.reset();
    Keep();
}

void TiltSetupUI::SetDeadZone(float g) {
    setup_.deadZone = std::clamp(g, 0.0f, TiltSetup::kMaxDeadZone);
    Keep();
}

void TiltSetupUI::SetSensitivity(float times) {
    setup_.sensitivity = std::clamp(times, TiltSetup::kMinSensitivity, TiltSetup::kMaxSensitivity);
    Keep();
}

void TiltSetupUI::SetCurve(float exponent) {
    setup_.curve = std::clamp(exponent, TiltSetup::kMinCurve, TiltSetup::kMaxCurve);
    Keep();
}

void TiltSetupUI::SetRampSeconds(float seconds) {
    setup_.rampSeconds = std::clamp(seconds, 0.0f, VirtualTilt::kMaxRampSeconds);
    Keep();
}

// The values go into the store before it is saved. A failed save is only logged, and the copy held
// here stays in use.
void TiltSetupUI::Keep() {
    Input::State().tiltRampSeconds = setup_.rampSeconds;  // the keys feel the new ramp at once
    SettingsStore& store = Engine::Current().settings();
    setup_.Store(store);
    if (!store.Save()) Log::Warning("Tilt set-up: could not be saved; it lasts until the game ends");
    ShowSummary();
}

glm::vec2 TiltSetupUI::PreviewTilt() const {
    glm::vec3 g = Input::gyroGravity();
    // Without a stored pose a level calibrates flat where it starts; the preview does the same.
    g -= setup_.neutral.value_or(glm::vec3(0.0f, 0.0f, -1.0f));
    // Only x and y of the difference are shaped, so holding the device exactly in its neutral pose
    // passes (0, 0).
    return setup_.Shape({g.x, g.y});
}

void TiltSetupUI::Update() {
    if (RectTransform* ball = previewBall.Get()) {
        // A shaped tilt of 0.25 g becomes 0.5, which puts the ball 100 units out at a radius of
        // 200.
        glm::vec2 offset = PreviewTilt() / kFullTiltG;
        // Limits the length rather than each axis, keeping the ball in a circle: (1, 1) becomes
        // about (0.71, 0.71). A zero offset never reaches the division in normalize.
        if (glm::length(offset) > 1.0f) offset = glm::normalize(offset);
        ball->anchoredPosition = offset * previewRadius;
    }
}

void TiltSetupUI::ShowSummary() {
    if (Text* label = summary.Get()) {
        label->text = fmt::format(
            "Dead zone {:.2f} g    Sensitivity {:.2f}x\nCurve {:.2f}    Key ramp {:.2f} s\n{}",
            setup_.deadZone, setup_.sensitivity, setup_.curve, setup_.rampSeconds,
            setup_.neutral ? "Neutral pose: as you held it" : "Neutral pose: taken as each level starts");
    }
}

}  // namespace luvora
