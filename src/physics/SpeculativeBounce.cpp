// The restitution of hits stopped by speculative contacts, applied after the step.
#include "physics/SpeculativeBounce.h"

#include "physics/BulletMath.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

namespace luvora {

namespace {

// Restores bounce in two phases around the solver. Before it, pairs that approach fast enough are
// noted with their normal, speed and combined restitution, because solving overwrites those
// velocities. After it, the impulses left in the manifolds tell which pairs were really stopped,
// and those get the missing separating speed as equal and opposite central impulses. The list of
// arrivals links the phases and is emptied by the second.
btRigidBody* MovableBody(const btCollisionObject* object) {
    auto* body = btRigidBody::upcast(const_cast<btCollisionObject*>(object));
    return body && !body->isStaticOrKinematicObject() ? body : nullptr;
}

btVector3 LinearVelocity(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getLinearVelocity() : btVector3(0, 0, 0);  // kinematic: its motion
}

// Accepts null because the second manifold slot stays empty unless both bodies of a pair sweep.
bool StoppedBy(const btPersistentManifold* manifold) {
    if (!manifold) return false;
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
        if (manifold->getContactPoint(i).m_appliedImpulse > 0) return true;
    }
    return false;
}

}  // namespace

void SpeculativeBounce::Record(btPersistentManifold& manifold, float velocityThreshold) {
    if (manifold.getNumContacts() == 0) return;
    const btCollisionObject* a = manifold.getBody0();
    const btCollisionObject* b = manifold.getBody1();
    // One arrival per pair, in either body order, so a pair cannot be bounced twice. The first
    // manifold's normal and speed stand; the second is kept only to look for an impulse.
    for (Arrival& arrival : arrivals_) {
        if ((arrival.a == a && arrival.b == b) || (arrival.a == b && arrival.b == a)) {
            if (!arrival.manifolds[1]) arrival.manifolds[1] = &manifold;
            return;
        }
    }
    const float restitution = static_cast<float>(gCalculateCombinedRestitutionCallback(a, b));
    if (restitution <= 0.0f) return;
    if (!MovableBody(a) && !MovableBody(b)) return;
    // Linear velocities only: balls are spheres, whose contact normal passes through the centre.
    const btVector3& normal = manifold.getContactPoint(0).m_normalWorldOnB;
    // The normal points from b to a, so an approach is negative along it. A ball a moving at -6
    // along the normal of a still wall b closes at 6.
    const float closing = static_cast<float>(-(LinearVelocity(a) - LinearVelocity(b)).dot(normal));
    if (closing < velocityThreshold) return;
    Arrival arrival;
    arrival.a = a;
    arrival.b = b;
    arrival.manifolds[0] = &manifold;
    arrival.normalOnB = ToGlm(normal);
    arrival.approachSpeed = closing;
    arrival.restitution = restitution;
    arrivals_.push_back(arrival);
}

void SpeculativeBounce::Apply() {
    for (const Arrival& arrival : arrivals_) {
        // Only a contact the solver pushed on stopped the pair; the rest were near misses.
        if (!StoppedBy(arrival.manifolds[0]) && !StoppedBy(arrival.manifolds[1])) continue;
        btRigidBody* a = MovableBody(arrival.a);
        btRigidBody* b = MovableBody(arrival.b);
        // A static or kinematic body counts as infinitely heavy, so the other one takes the whole
        // change.
        const btScalar inverseMassA = a ? a->getInvMass() : 0;
        const btScalar inverseMassB = b ? b->getInvMass() : 0;
        if (inverseMassA + inverseMassB <= 0) continue;
        const btVector3 normal = ToBullet(arrival.normalOnB);
        const btScalar separating = (LinearVelocity(arrival.a) - LinearVelocity(arrival.b)).dot(normal);
        const btScalar wanted = arrival.restitution * arrival.approachSpeed;
        if (separating >= wanted) continue;  // bounced already (an ordinary contact did it)
        // For a 2 kg ball against a wall, approach 6, restitution 0.8 and separating speed 0,
        // wanted is 4.8 and the impulse 4.8 / 0.5 = 9.6 N*s.
        const btVector3 impulse = normal * ((wanted - separating) / (inverseMassA + inverseMassB));
        if (a) a->applyCentralImpulse(impulse);
        if (b) b->applyCentralImpulse(-impulse);
    }
    // The stored body and manifold pointers must not be used in a later step.
    arrivals_.clear();
}

}  // namespace luvora
