// Cubic Hermite evaluation and the document form of curves.
#include "physics/AnimationCurve.h"

#include <algorithm>

namespace luvora {

// Keeps keys in time order and blends between the two around a given time. The constructor sorts,
// AddKey inserts in place and Evaluate searches by halves, so all three depend on that order. Keys
// with equal times stay in the order given. The codec builds its curve through the same
// constructor, so a document may list keys in any order.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Goes after keys of the same time, which matches what the stable sort does with a key listed
// last.
void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written so that NaN lands here too: it compares false with every key, and the search
    // below would then run past the last one.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The two returns above leave a time strictly between the first and last key, so next is
    // neither begin nor end and both neighbours exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float t = (time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1;
    const float h10 = t3 - 2 * t2 + t;
    const float h01 = -2 * t3 + 3 * t2;
    const float h11 = t3 - t2;
    // Tangents are per unit of time while t runs 0 to 1, hence the factor span. For keys (0, 1)
    // with slope -4 and (1, 0) with slope 0, t = 0.5 gives 0.5 * 1 + 0.125 * -4 = 0.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

Status FieldCodec<AnimationCurve>::Read(const nlohmann::json& v, AnimationCurve& out, LoadContext&) {
    if (!v.is_array()) return detail::Expected("a list of keys");
    // Collected apart from out, so a bad key leaves the old curve in place.
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& k = v[i];
        if (!k.is_object() || !k.contains("time") || !k.contains("value")) {
            return Status::Failure("[" + std::to_string(i) + "]: expected a key with time and value");
        }
        Keyframe key;
        for (auto [name, field] :
             {std::pair{"time", &key.time}, std::pair{"value", &key.value},
              std::pair{"inTangent", &key.inTangent}, std::pair{"outTangent", &key.outTangent}}) {
            // Only the tangents can be absent here, as time and value were checked above.
            if (!k.contains(name)) continue;
            const std::optional<float> number = FiniteFloat(k[name]);
            if (!number)
                return Status::Failure("[" + std::to_string(i) + "]." + name + ": expected a finite number");
            *field = *number;
        }
        keys.push_back(key);
    }
    out = AnimationCurve(std::move(keys));
    return Status::Ok();
}

}  // namespace luvora
