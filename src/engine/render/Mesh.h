// Triangle meshes generated from a few numbers: sphere, box, cylinder, ring arc, plane.
#pragma once

#include "engine/FieldCodec.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

enum class MeshShape { Sphere, Box, Cylinder, RingArc, Plane };

/// The numbers a mesh is generated from. Units are metres and degrees; y is up.
/// Angles of a ring arc are measured around +y from +z toward +x (the maze's convention).
struct MeshDescription {
    MeshShape shape = MeshShape::Box;
    float radius = 0.5f;        ///< sphere, cylinder
    glm::vec3 size{1.0f};       ///< box edges; plane uses x and z
    float height = 1.0f;        ///< cylinder (centred on 0) and ring arc (from 0 up)
    float innerRadius = 0.8f;   ///< ring arc
    float outerRadius = 1.0f;   ///< ring arc
    float startAngle = 0.0f;    ///< ring arc, degrees
    float sweepAngle = 360.0f;  ///< ring arc, degrees (360 = closed ring)
    int segments = 32;          ///< around a sphere/cylinder, or per full turn of a ring arc
    bool operator==(const MeshDescription&) const = default;
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

/// Generated geometry; immutable and shared between renderers with equal descriptions.
class Mesh {
public:
    MeshDescription description;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    /// The mesh for `description`, generated once and shared while anything holds it.
    static std::shared_ptr<const Mesh> Get(const MeshDescription& description);
    /// Generates without the cache (tests, tools).
    static Mesh Generate(const MeshDescription& description);
};

/// Reads {"shape": "ringArc", "innerRadius": 1.35, ...}; shapes are "sphere", "box",
/// "cylinder", "ringArc", "plane".
Status ReadMeshDescription(const nlohmann::json& v, MeshDescription& out);

/// A mesh field in a scene document is its description; the geometry is generated at load.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>, void> {
    static Status Read(const nlohmann::json& v, std::shared_ptr<const Mesh>& out, LoadContext&);
};

}  // namespace luvora
