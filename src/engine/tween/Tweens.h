// The static tween facade for game code: create, sequence and kill tweens of the running engine.
#pragma once

#include "engine/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/TweenSequence.h"

#include <glm/glm.hpp>

#include <concepts>
#include <functional>

namespace luvora {

class Transform;

/// Tweens of the current engine (Engine::Current().tweens()). Every call returns a handle
/// with chainable options, for example
///     Tweens::ScaleTo(panel.transform(), 0, 0.35f).SetEase(Ease::InBack).OnComplete(hide);
/// A new tween takes the default update mode (GameTime until SetDefaultUpdateMode) and ease
/// OutQuad. It starts moving at the next tween step (made in a component's Update: this
/// frame's) and reads its start value when its delay has passed.
class Tweens {
public:
    /// Local scale to `end` over `duration` s.
    static Tween ScaleTo(Transform& transform, glm::vec3 end, float duration);
    /// Local scale to (`end`, `end`, `end`) over `duration` s.
    static Tween ScaleTo(Transform& transform, float end, float duration);
    /// World position to `end` over `duration` s.
    static Tween MoveTo(Transform& transform, glm::vec3 end, float duration);
    /// One world coordinate to `end` over `duration` s; the other two stay free for others.
    static Tween MoveX(Transform& transform, float end, float duration);
    static Tween MoveY(Transform& transform, float end, float duration);
    static Tween MoveZ(Transform& transform, float end, float duration);
    /// Pushes the local scale by `punch` and springs back to exactly the start scale over
    /// `duration` s: `vibrato` oscillations (default 10), `elasticity` 0..1 how far it swings
    /// back past the start (default 1). See PunchOffset for the curve.
    static Tween PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    /// A float from `getter()` (read when it starts) to `end` through `setter`, over
    /// `duration` s. `target` (may be null) owns it: when `target` is destroyed the tween ends
    /// without calling `setter` again, and Kill(target) finds it.
    static Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);
    /// Fades a widget with `alpha()`/`SetAlpha(float)` to `end` (0..1) over `duration` s.
    template <typename T>
    requires std::derived_from<T, Object> && requires(T& t, float a) {
        { t.alpha() } -> std::convertible_to<float>;
        t.SetAlpha(a);
    }
    static Tween FadeTo(T& target, float end, float duration) {
        // The tween never runs after its target is gone, so the raw pointer cannot dangle.
        T* widget = &target;
        return To(
            widget, [widget] { return static_cast<float>(widget->alpha()); },
            [widget](float alpha) { widget->SetAlpha(alpha); }, end, duration);
    }
    /// Fades a widget with a public `float alpha` field to `end` (0..1) over `duration` s.
    template <typename T>
    requires std::derived_from<T, Object> && requires(T& t) {
        { t.alpha } -> std::convertible_to<float>;
    }
    static Tween FadeTo(T& target, float end, float duration) {
        T* widget = &target;
        return To(
            widget, [widget] { return static_cast<float>(widget->alpha); },
            [widget](float alpha) { widget->alpha = alpha; }, end, duration);
    }
    /// An empty sequence: Append, Join, AppendInterval, AppendCallback, then OnComplete.
    static TweenSequence Sequence();

    /// Kills every tween and sequence animating `target` (a GameObject for transform tweens,
    /// the component for value tweens). With `complete` they jump to their end values and run
    /// their callbacks; without, values stay where they are and no callback runs. Returns how
    /// many ended.
    static int Kill(const Object* target, bool complete = false);
    /// Kills the tweens of `transform`'s object.
    static int Kill(const Transform& transform, bool complete = false);
    /// Kills every tween of the engine.
    static int KillAll(bool complete = false);
    /// True while a tween or sequence animates `target`.
    static bool IsTweening(const Object* target);

    /// Update mode of every tween created from now on (tweens that exist keep theirs). The
    /// engine starts with GameTime.
    static void SetDefaultUpdateMode(UpdateMode mode);
    static UpdateMode DefaultUpdateMode();
};

}  // namespace luvora
