// A curve of keyframes with tangents, evaluated as cubic Hermite between neighbouring keys.
#pragma once

#include "engine/FieldCodec.h"

#include <vector>

namespace luvora {

/// One key of a curve: its value at a time and the slopes leaving and arriving.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   ///< slope arriving at the key (value per unit of time)
    float outTangent = 0.0f;  ///< slope leaving the key
};

/// Keys sorted by time. Before the first key the curve holds the first value, after the last
/// the last value; no keys evaluate to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;
};

/// Scene documents write a curve as a list of keys: [{"time": 0, "value": 1, "inTangent": -4,
/// "outTangent": -4}, ...]; missing tangents are 0.
template <>
struct FieldCodec<AnimationCurve> {
    static Status Read(const nlohmann::json& v, AnimationCurve& out, LoadContext& c);
};

}  // namespace luvora
