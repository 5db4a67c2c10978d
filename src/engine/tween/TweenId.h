// The identity of one tween in its manager: a slot and the slot's generation.
#pragma once

#include <cstdint>

namespace luvora {

/// Names one tween. A slot is reused after its tween ends, with a new generation, so an old
/// id never names a newer tween.
struct TweenId {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t index = kNone;
    std::uint32_t generation = 0;

    bool operator==(const TweenId&) const = default;
};

}  // namespace luvora
