// Fades and locks a whole branch of the UI: alpha, interactable and raycast blocking.
#include "engine/ui/CanvasGroup.h"

#include "engine/TypeRegistry.h"

#include <algorithm>

namespace luvora {

namespace {
/// Calls `visit` with every enabled group from `object` up to the root.
template <typename Visit>
void ForEachGroupAbove(const GameObject& object, Visit visit) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
            if (group->enabled()) visit(*group);
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroupAbove(object,
                      [&](const CanvasGroup& group) { alpha *= std::clamp(group.alpha, 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

LUVORA_COMPONENT(CanvasGroup) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace luvora
