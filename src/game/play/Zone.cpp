// Damping zones.
#include "game/play/Zone.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace luvora {

// Swaps a ball's mass and both dampings on entry and writes the stored values back on exit. The
// two handlers choose their body through the same helper, so entry and exit apply the same test.
LUVORA_COMPONENT(Zone) {
    type.Field("ChangeMassTo", &Zone::ChangeMassTo)
        .Field("ChangeLinearDampingTo", &Zone::ChangeLinearDampingTo)
        .Field("ChangeAngularDampingTO", &Zone::ChangeAngularDampingTO);
}

namespace {
Rigidbody* BallBody(Collider& other) {
    // A null result covers both an untagged object and a tagged one without a rigidbody; the
    // handlers then change nothing.
    if (!other.gameObject().CompareTag("Ball")) return nullptr;
    return other.gameObject().GetComponent<Rigidbody>();  // the scenes keep both on one object
}
}  // namespace

void Zone::OnTriggerEnter(Collider& other) {
    Rigidbody* body = BallBody(other);
    if (!body) return;
    // The body's values must be stored before the writes below, or the exit would restore the
    // zone's own settings.
    OriginalMass = body->mass;
    OriginalLinearDamping = body->linearDamping;
    OriginalAngularDamping = body->angularDamping;
    body->mass = ChangeMassTo;
    body->linearDamping = ChangeLinearDampingTo;
    body->angularDamping = ChangeAngularDampingTO;
}

void Zone::OnTriggerExit(Collider& other) {
    Rigidbody* body = BallBody(other);
    if (!body) return;
    body->mass = OriginalMass;
    body->linearDamping = OriginalLinearDamping;
    body->angularDamping = OriginalAngularDamping;
}

}  // namespace luvora
