// The attraction force law and its per-step application.
#include "physics/Attraction.h"

#include "engine/TypeRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>

namespace luvora {

AnimationCurve Attraction::DefaultFalloff() {
    return AnimationCurve({Keyframe{0.0f, 1.0f, -4.0f, -4.0f}, Keyframe{1.0f, 0.0f, 0.0f, 0.0f}});
}

void Attraction::Awake() { body_ = gameObject().GetComponent<Rigidbody>(); }

void Attraction::Start() {
    if (attractorBody) return;
    // Every other body attracts; with none at all there is nothing to do, ever.
    PhysicsWorld* world = PhysicsWorld::Find();
    const bool anyOther = world && std::any_of(world->rigidbodies().begin(), world->rigidbodies().end(),
                                               [this](Rigidbody* b) { return b != body_; });
    if (!anyOther) SetEnabled(false);
}

glm::vec3 Attraction::ForceToward(const Rigidbody& ball, const Rigidbody& attractor) const {
    const glm::vec3 offset = attractor.position() - ball.position();
    const float distance = glm::length(offset);
    const glm::vec3 direction = distance > 0.00001f ? offset / distance : glm::vec3(0.0f);
    glm::vec3 force = direction * strength;
    if (useMasses) force *= ball.mass * attractor.mass;
    if (range > 0.0f) force *= falloff.Evaluate(std::clamp(distance / range, 0.0f, 1.0f));
    // At distance 0 the direction is already zero, so the division cannot make a NaN matter;
    // skip it to keep the result finite.
    if (inverseSquare && distance > 0.00001f) force /= distance * distance;
    return force;
}

void Attraction::FixedUpdate() {
    if (!body_ || !body_->bullet()) return;
    if (Rigidbody* attractor = attractorBody.Get()) {
        body_->AddForce(ForceToward(*body_, *attractor));
        return;
    }
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world) return;
    for (Rigidbody* other : world->rigidbodies()) {
        if (other != body_) body_->AddForce(ForceToward(*body_, *other));
    }
}

LUVORA_COMPONENT(Attraction) {
    type.Field("attractorBody", &Attraction::attractorBody)
        .Field("strength", &Attraction::strength)
        .Field("useMasses", &Attraction::useMasses)
        .Field("range", &Attraction::range)
        .Field("falloff", &Attraction::falloff)
        .Field("inverseSquare", &Attraction::inverseSquare);
}

}  // namespace luvora
