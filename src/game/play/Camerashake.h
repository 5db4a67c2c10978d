// Shakes the camera in its local x/y plane, decaying linearly back to its rest position.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace luvora {

/// On the camera (or the object holding it). The first one created is `Instance`; a later one
/// destroys its object on creation. A shake always ends at the rest position.
class Camerashake : public Component {
public:
    /// The live camera shake, or none.
    static inline thread_local Ref<Camerashake> Instance;

    glm::vec3 _originalLocalPos{0.0f};  ///< rest position in the parent's space
    RoutineHandle _shakeRoutine;        ///< the running shake, or none

    /// Starts a shake of `intensity` (world units at its start) fading to nothing over
    /// `duration` s of game time, replacing any shake in progress from wherever it left the
    /// camera. Duration 0 puts the camera back at rest at once.
    void Shake(float intensity, float duration);
    /// The same as Shake.
    void ShakeOnce(float intensity, float duration) { Shake(intensity, duration); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine ShakeRoutine(float intensity, float duration, std::uint64_t shake);

    bool duplicate_ = false;
    std::uint64_t shakes_ = 0;    // serial of the latest shake
    std::uint64_t finished_ = 0;  // serial of the latest shake that ran to its end
};

}  // namespace luvora
