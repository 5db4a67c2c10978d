// A Bullet compound shape that owns its child shapes.
#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <memory>
#include <vector>

namespace luvora {

/// A compound that keeps its children alive as long as itself.
class OwningCompoundShape final : public btCompoundShape {
public:
    explicit OwningCompoundShape(int expectedChildren) : btCompoundShape(true, expectedChildren) {}

    /// Adds `child` at `local` (in the compound's frame) and takes ownership of it.
    void AddOwned(const btTransform& local, std::unique_ptr<btCollisionShape> child) {
        addChildShape(local, child.get());
        owned_.push_back(std::move(child));
    }

private:
    std::vector<std::unique_ptr<btCollisionShape>> owned_;
};

}  // namespace luvora
