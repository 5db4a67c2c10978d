// The tilt set-up panel: neutral pose, dead zone, sensitivity, curve, key ramp and a live preview.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/input/TiltSetup.h"

namespace luvora {

class RectTransform;
class Slider;
class Text;

/// Shows the stored set-up on its sliders when shown and keeps every change at once (the
/// settings store key "TiltSetup"); levels read it when they start. The preview ball moves
/// inside its area as the shaped tilt would push a ball: at the area's edge for a full 0.5 g.
class TiltSetupUI : public Component {
public:
    Ref<Slider> deadZoneSlider;      ///< 0..TiltSetup::kMaxDeadZone g; may be none
    Ref<Slider> sensitivitySlider;   ///< kMinSensitivity..kMaxSensitivity; may be none
    Ref<Slider> curveSlider;         ///< kMinCurve..kMaxCurve; may be none
    Ref<Slider> rampSlider;          ///< s, 0..VirtualTilt::kMaxRampSeconds; may be none
    Ref<Text> summary;               ///< the values in words; may be none
    Ref<RectTransform> previewBall;  ///< moved around the centre of its parent; may be none
    float previewRadius = 200.0f;    ///< canvas units from the centre at full tilt

    /// Takes the way the device is held now as its neutral pose.
    void Calibrate();
    /// Forgets the neutral pose: levels calibrate by themselves as they start.
    void ClearCalibration();
    void SetDeadZone(float g);
    void SetSensitivity(float times);
    void SetCurve(float exponent);
    void SetRampSeconds(float seconds);

    const TiltSetup& setup() const { return setup_; }
    /// The tilt the preview shows now (x, y in g, shaped).
    glm::vec2 PreviewTilt() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Keep();
    void ShowSummary();

    TiltSetup setup_;
    bool gyroWasEnabled_ = false;
};

}  // namespace luvora
