// The mesh collider's Bullet triangle mesh.
#include "physics/MeshCollider.h"

#include "engine/Log.h"
#include "physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

namespace luvora {

namespace {
/// A triangle-mesh shape that owns its triangles.
class OwningMeshShape final : public btBvhTriangleMeshShape {
public:
    // Bases are built before members, so Bullet gets the raw pointer while `mesh` still holds it;
    // the move into mesh_ comes after.
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    // Bullet's shape keeps a plain pointer to the triangles and reads them during collision, so
    // they must live as long as the shape.
    std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(glm::vec3 scale) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    const int count = static_cast<int>(vertices.size());
    // One or two indexes left over at the end are ignored: 7 indexes give triangles at i = 0 and
    // 3, and the last index is unused.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            Log::Warning("{}: triangle {} names a vertex that does not exist", gameObject().name, i / 3);
            continue;
        }
        // The scale is baked into the vertices, so the shape needs no Bullet local scaling; the
        // collider's center is not applied here.
        mesh->addTriangle(ToBullet(vertices[static_cast<std::size_t>(a)] * scale),
                          ToBullet(vertices[static_cast<std::size_t>(b)] * scale),
                          ToBullet(vertices[static_cast<std::size_t>(c)] * scale));
    }
    // Reached with empty arrays and also when the loop skipped every triangle.
    if (mesh->getNumTriangles() == 0) {
        // Bullet cannot build a tree of nothing; a far-away speck stands in.
        mesh->addTriangle(btVector3(0, -1e4f, 0), btVector3(1e-3f, -1e4f, 0), btVector3(0, -1e4f, 1e-3f));
    }
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

LUVORA_COMPONENT(MeshCollider) {
    DescribeCollider(type);
    type.Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

}  // namespace luvora
