// The tilt set-up's settings entry and response shaping.
#include "engine/input/TiltSetup.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/input/VirtualTilt.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace luvora {

namespace {

/// `json[name]` clamped to [low, high] when it is a finite number, else `fallback`.
float Number(const nlohmann::json& json, const char* name, float fallback, float low, float high) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_number()) return fallback;
    const float value = it->get<float>();
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

TiltSetup TiltSetup::Load(const SettingsStore& store) {
    TiltSetup setup;
    const std::string text = store.GetString(kSettingsKey);
    if (text.empty()) return setup;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        Log::Warning("Tilt set-up: the stored entry is damaged; using the defaults");
        return setup;
    }
    setup.deadZone = Number(json, "deadZone", setup.deadZone, 0.0f, kMaxDeadZone);
    setup.sensitivity = Number(json, "sensitivity", setup.sensitivity, kMinSensitivity, kMaxSensitivity);
    setup.curve = Number(json, "curve", setup.curve, kMinCurve, kMaxCurve);
    setup.rampSeconds = Number(json, "rampSeconds", setup.rampSeconds, 0.0f, VirtualTilt::kMaxRampSeconds);
    const auto neutral = json.find("neutral");
    if (neutral != json.end() && neutral->is_array() && neutral->size() == 3) {
        glm::vec3 pose;
        bool valid = true;
        for (int i = 0; i < 3; ++i) {
            const auto& v = (*neutral)[static_cast<std::size_t>(i)];
            valid =
                valid && v.is_number() && std::isfinite(v.get<float>()) && std::abs(v.get<float>()) <= 2.0f;
            if (valid) pose[i] = v.get<float>();
        }
        if (valid) setup.neutral = pose;
    }
    return setup;
}

void TiltSetup::Store(SettingsStore& store) const {
    nlohmann::json json{
        {"deadZone", deadZone}, {"sensitivity", sensitivity}, {"curve", curve}, {"rampSeconds", rampSeconds}};
    if (neutral) json["neutral"] = {neutral->x, neutral->y, neutral->z};
    store.SetString(kSettingsKey, json.dump());
}

glm::vec2 TiltSetup::Shape(glm::vec2 tilt) const {
    const float length = glm::length(tilt);
    if (length <= deadZone || length <= 0.0f) return glm::vec2(0.0f);
    // Past the dead zone the response starts from nothing, so there is no jump at its edge;
    // the curve bends it over the 1 g range, and a straight response is the reading itself.
    const float span = 1.0f - deadZone;
    const float beyond = std::min((length - deadZone) / span, 1.0f);
    const float bent = std::pow(beyond, curve) * span + std::max(length - 1.0f, 0.0f);
    return tilt / length * bent * sensitivity;
}

}  // namespace luvora
