// Pulls its ball toward one attractor body (or toward every other body) each physics step.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "physics/AnimationCurve.h"

namespace luvora {

class Rigidbody;

/// The force on a ball toward the gravity changer: unit direction x strength, x both masses
/// when useMasses, x falloff(distance / range) when range > 0, / distance^2 when inverseSquare,
/// added as a force each fixed step (so Bullet divides it by the ball's mass).
class Attraction : public Component {
public:
    Ref<Rigidbody> attractorBody;  ///< the body pulled toward; none = every other rigid body
    float strength = 10.0f;        ///< N before the factors below (30 touch mode, 5 tilt mode)
    bool useMasses = false;        ///< multiply by the ball's and the attractor's mass
    float range = 10.0f;           ///< m; the falloff is read at distance / range; 0 = no falloff
    AnimationCurve falloff = DefaultFalloff();  ///< 1 at 0 (slope -4) down to 0 at 1 (slope 0)
    bool inverseSquare = false;    ///< divide by the distance squared

    /// The default falloff: -(t-1)^2 (2t-1); slightly below 0 between 0.5 and 1.
    static AnimationCurve DefaultFalloff();
    /// The force on `ball` toward `attractor` with these settings, N.
    glm::vec3 ForceToward(const Rigidbody& ball, const Rigidbody& attractor) const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    Rigidbody* body_ = nullptr;
};

}  // namespace luvora
