// Gives hits that a speculative (continuous-collision) contact stopped their restitution back.
#pragma once

#include <glm/glm.hpp>

#include <vector>

class btCollisionObject;
class btPersistentManifold;

namespace luvora {

/// Bullet stops a fast body at the wall it is about to reach with a speculative contact, whose
/// restitution Bullet sets to 0: a ball meeting a wall at 6 m/s with restitution 1 came back
/// at 1.2 to 4.2 m/s depending on where in the step it arrived. Bullet's own remedy
/// (applySpeculativeContactRestitution) dereferences a missing body for static walls and
/// crashes in Bullet 3.24. So each step this notes, before the solver, how fast every pair
/// with a speculative contact approaches, and after the step gives the pairs whose contact
/// did stop them the separating speed restitution asks for: the approach speed times the
/// pair's combined restitution, whatever the arrival phase.
class SpeculativeBounce {
public:
    /// Notes one speculative contact of the step being solved (velocities not yet solved).
    /// `velocityThreshold`: approaches slower than this (m/s) do not bounce, as in the solver.
    void Record(btPersistentManifold& manifold, float velocityThreshold);
    /// After the step: bounces the pairs their speculative contact stopped, then forgets all.
    void Apply();

private:
    struct Arrival {
        const btCollisionObject* a = nullptr;
        const btCollisionObject* b = nullptr;
        btPersistentManifold* manifolds[2] = {nullptr, nullptr};  // both balls of a pair sweep
        glm::vec3 normalOnB{0.0f};                                // from b toward a
        float approachSpeed = 0.0f;                               // m/s, > 0
        float restitution = 0.0f;
    };
    std::vector<Arrival> arrivals_;  // capacity kept between steps
};

}  // namespace luvora
