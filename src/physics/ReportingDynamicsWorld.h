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

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override {
        if (beforeSolve) beforeSolve(m_predictiveManifolds);
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }
};

}  // namespace luvora
