// Bullet's dynamics world with a hook between finding contacts and solving them.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>

namespace luvora {

/// Calls `beforeSolve` once per step with the step's predictive (speculative) contacts, while
/// every body still has the velocity it arrived with. A fast ball stopped by a speculative
/// contact never makes an ordinary manifold at speed, so this is where its hit is seen.
class ReportingDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    std::function<void(const btAlignedObjectArray<btPersistentManifold*>&)> beforeSolve;

    /// The speculative contacts of the last step (kept until the next one begins).
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const {
        return m_predictiveManifolds;
    }

    /// Releases the speculative contacts that name `object`. Bullet keeps them until the next
    /// step and releases them then, which would read a body that has since been freed; the
    /// removal of a body from the world must take them along.
    void ReleasePredictiveContactsOf(const btCollisionObject& object) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* manifold = m_predictiveManifolds[i];
            if (manifold->getBody0() != &object && manifold->getBody1() != &object) continue;
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
            m_dispatcher1->releaseManifold(manifold);
        }
    }

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override {
        if (beforeSolve) beforeSolve(m_predictiveManifolds);
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }
};

}  // namespace luvora
