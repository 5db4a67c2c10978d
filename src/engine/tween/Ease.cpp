// Our table of easing curves: one small function per curve, indexed by Ease.
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace luvora {

namespace {

// Maps linear progress to eased progress with one stateless function per curve. EvaluateEase and
// EaseName both look a curve up through Entry, which uses the enum value as an index into kEases,
// so a new curve needs its enum value and its table row at the same position. EvaluateEase answers
// for both ends itself and calls a curve only for progress strictly between 0 and 1.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;                      // about 10% past the end
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;  // the same 10% on each half

float Linear(float t) {
    return t;
}
float InSine(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
float OutSine(float t) {
    return std::sin(t * kPi / 2.0f);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}
float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
float InOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    // Here u falls from 1 at the midpoint to 0 at the end, so both halves meet at 0.5; t = 0.75
    // gives 0.875.
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u / 2.0f;
}
float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
float InOutCubic(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u / 2.0f;
}
float InBack(float t) {
    // The subtracted square outweighs the cube early on, so the curve first dips below zero: about
    // -0.088 at t = 0.5.
    return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
}
float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
}
float InOutBack(float t) {
    constexpr float c = kBackOvershootInOut;
    if (t < 0.5f) {
        // Each half rescales time to a full unit, and the result is halved so that they join at
        // 0.5.
        const float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) / 2.0f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
}
float OutBounce(float t) {
    // Four parabolas, each bounce a quarter as high as the one before.
    constexpr float n = 7.5625f;
    // Because n equals d squared, the first parabola reaches exactly 1 at t = 1 / d.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Shifting t centres the parabola on its segment. Half a segment is 0.5 / d, which adds
        // 0.25 to the low point of 0.75, so it meets its neighbours at 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) {
    // OutBounce with both time and value reversed.
    return 1.0f - OutBounce(1.0f - t);
}
float InOutBounce(float t) {
    return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

struct EaseEntry {
    float (*curve)(float);
    const char* name;
};

// Same order as the enum.
constexpr std::array<EaseEntry, kEaseCount> kEases{{
    {Linear, "Linear"},
    {InSine, "InSine"},
    {OutSine, "OutSine"},
    {InOutSine, "InOutSine"},
    {InQuad, "InQuad"},
    {OutQuad, "OutQuad"},
    {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"},
    {OutCubic, "OutCubic"},
    {InOutCubic, "InOutCubic"},
    {InBack, "InBack"},
    {OutBack, "OutBack"},
    {InOutBack, "InOutBack"},
    {InBounce, "InBounce"},
    {OutBounce, "OutBounce"},
    {InOutBounce, "InOutBounce"},
}};

const EaseEntry& Entry(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    // An enum value outside the table falls back to the first entry, Linear.
    return kEases[index < kEases.size() ? index : 0];
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Exact ends: a finished tween must land on its end value, whatever rounding the curve has.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The result is not clamped, so Back curves can leave 0..1.
    return Entry(ease).curve(t);
}

const char* EaseName(Ease ease) {
    return Entry(ease).name;
}

}  // namespace luvora
