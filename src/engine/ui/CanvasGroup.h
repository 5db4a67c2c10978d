// Fades and locks a whole branch of the UI: alpha, interactable and raycast blocking.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// Applies to its own object and everything below it. Groups nest: alphas multiply, and any
/// group that is not interactable (or does not block raycasts) switches that off for the whole
/// branch. A disabled group has no effect. Alpha tweens drive `alpha` directly.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          ///< opacity of the branch, 0..1 (values outside are clamped when used)
    bool interactable = true;    ///< false: no control in the branch takes pointers or keys
    bool blocksRaycasts = true;  ///< false: pointers pass through the branch to what lies below

    /// Product of the alphas of the enabled groups on `object` and its parents, 0..1.
    static float EffectiveAlpha(const GameObject& object);
    /// False when an enabled group on `object` or a parent is not interactable.
    static bool AllowsInteraction(const GameObject& object);
    /// False when an enabled group on `object` or a parent does not block raycasts.
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace luvora
