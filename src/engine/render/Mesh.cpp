// Mesh generation for the primitive shapes, and a cache so equal descriptions share geometry.
#include "engine/render/Mesh.h"
#include "engine/Assert.h"
#include "engine/CheckedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace luvora {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends vertices and indices to a mesh it refers to but does not own, so the mesh must outlive
// it. The shape functions below all write through one of these.
class Builder {
public:
    explicit Builder(Mesh& mesh) : mesh_(mesh) {}
    std::uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh_.vertices.push_back({p, n, uv});
        // The returned index stays valid as the list grows, because vertices are only ever
        // appended.
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        LUVORA_ASSERT(std::max({a, b, c}) < mesh_.vertices.size(), "a triangle names a vertex not made yet");
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    /// a-b-c-d counter-clockwise seen from the front.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Both triangles share the diagonal a-c and keep the corner order, so they face the same
        // way.
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    /// A flat quad from four corners (counter-clockwise seen from the front).
    void FlatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvScale = glm::vec2(1.0f)) {
        // The normal comes from the turn a to b to c, so reversing the corners flips the face.
        // Those three must not lie on one line, or there is no direction to normalize.
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // C++ leaves the order in which these arguments are evaluated open, so the four vertices
        // may be stored in any order; each index still reaches its own corner.
        Quad(Vertex(a, n, glm::vec2(0, 0) * uvScale), Vertex(b, n, glm::vec2(1, 0) * uvScale),
             Vertex(c, n, glm::vec2(1, 1) * uvScale), Vertex(d, n, glm::vec2(0, 1) * uvScale));
    }

private:
    Mesh& mesh_;
};

/// Direction of an angle in the maze's convention: 0 deg = +z, 90 deg = +x.
glm::vec3 Around(float degrees) {
    // The result has unit length, so callers use it as a normal and, multiplied by a radius, as a
    // position.
    const float r = degrees * kPi / 180.0f;
    return glm::vec3(std::sin(r), 0.0f, std::cos(r));
}

// Lays out a grid of rings from the +y pole to the -y pole and joins neighbouring rows with
// triangles. The default 32 segments give 16 rings, so 17 rows of 33 vertices, 561 in all.
void Sphere(Builder& b, const MeshDescription& d) {
    const int around = std::max(3, d.segments);
    const int rings = std::max(2, around / 2);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(rings);
        const float polar = v * kPi;
        // Runs to around inclusive: the last column repeats the first one's positions but has u =
        // 1 instead of 0. Without it the final strip would squeeze the whole texture backwards.
        for (int j = 0; j <= around; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(around);
            const float azimuth = u * 2.0f * kPi;
            const glm::vec3 n(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                              std::sin(polar) * std::cos(azimuth));
            ids.push_back(b.Vertex(n * d.radius, n, glm::vec2(u, v)));
        }
    }
    // Each row holds around + 1 ids. With 32 segments, at(2, 5) is 2 * 33 + 5 = 71.
    const auto at = [&](int i, int j) { return ids[static_cast<std::size_t>(i * (around + 1) + j)]; };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < around; ++j) {
            // Top row (i) is nearer +y; seen from outside, j grows counter-clockwise around +y.
            if (i != 0) b.Triangle(at(i, j), at(i + 1, j), at(i, j + 1));
            // At a pole a whole row falls on one point, so one triangle of each cell has no area.
            // The first row skips its upper triangle and the last row its lower one.
            if (i != rings - 1) b.Triangle(at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
    }
}

void Box(Builder& b, const MeshDescription& d) {
    const glm::vec3 h = d.size * 0.5f;
    // Corners 0 to 3 go round the -z side and 4 to 7 repeat them at +z, so c[i + 4] lies straight
    // across from c[i]. Every face makes its own four vertices, 24 in total, because corners
    // shared between faces would need three normals each.
    const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                            {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    b.FlatQuad(c[4], c[5], c[6], c[7]);  // +z
    b.FlatQuad(c[1], c[0], c[3], c[2]);  // -z
    b.FlatQuad(c[5], c[1], c[2], c[6]);  // +x
    b.FlatQuad(c[0], c[4], c[7], c[3]);  // -x
    b.FlatQuad(c[7], c[6], c[2], c[3]);  // +y
    b.FlatQuad(c[0], c[1], c[5], c[4]);  // -y
}

// Each step adds one wall quad and a wedge of both caps. Wall and caps keep separate vertices at
// the rim, since their normals differ there and the edge has to stay sharp.
void Cylinder(Builder& b, const MeshDescription& d) {
    const int around = std::max(3, d.segments);
    const float top = d.height * 0.5f;
    for (int j = 0; j < around; ++j) {
        const float a0 = 360.0f * static_cast<float>(j) / static_cast<float>(around);
        const float a1 = 360.0f * static_cast<float>(j + 1) / static_cast<float>(around);
        const glm::vec3 n0 = Around(a0), n1 = Around(a1);
        // The last step ends at u = 1 rather than returning to 0, so the texture closes cleanly at
        // the seam.
        const float u0 = static_cast<float>(j) / static_cast<float>(around);
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(around);
        b.Quad(b.Vertex(n0 * d.radius + glm::vec3(0, -top, 0), n0, {u0, 1}),
               b.Vertex(n1 * d.radius + glm::vec3(0, -top, 0), n1, {u1, 1}),
               b.Vertex(n1 * d.radius + glm::vec3(0, top, 0), n1, {u1, 0}),
               b.Vertex(n0 * d.radius + glm::vec3(0, top, 0), n0, {u0, 0}));
        const glm::vec3 up(0, 1, 0);
        // Maps the cap's circle into the texture square: the centre is (0.5, 0.5), +x lands on (1,
        // 0.5) and +z on (0.5, 0).
        const auto capUv = [](glm::vec3 n) { return glm::vec2(0.5f + n.x * 0.5f, 0.5f - n.z * 0.5f); };
        b.Triangle(b.Vertex({0, top, 0}, up, {0.5f, 0.5f}),
                   b.Vertex(n0 * d.radius + glm::vec3(0, top, 0), up, capUv(n0)),
                   b.Vertex(n1 * d.radius + glm::vec3(0, top, 0), up, capUv(n1)));
        // The rim points are swapped compared with the top cap, so this one faces down.
        b.Triangle(b.Vertex({0, -top, 0}, -up, {0.5f, 0.5f}),
                   b.Vertex(n1 * d.radius + glm::vec3(0, -top, 0), -up, capUv(n1)),
                   b.Vertex(n0 * d.radius + glm::vec3(0, -top, 0), -up, capUv(n0)));
    }
}

void RingArc(Builder& b, const MeshDescription& d) {
    const float sweep = std::clamp(d.sweepAngle, 0.1f, 360.0f);
    // Segments count a full turn, so a part arc gets its share rounded up: 32 segments over 90
    // degrees make 8 steps. The smallest sweep still gets one.
    const int steps = std::max(
        1, static_cast<int>(std::ceil(static_cast<float>(std::max(3, d.segments)) * sweep / 360.0f)));
    const float ri = d.innerRadius, ro = d.outerRadius, h = d.height;
    const glm::vec3 up(0, 1, 0);
    for (int j = 0; j < steps; ++j) {
        const float t0 = static_cast<float>(j) / static_cast<float>(steps);
        const float t1 = static_cast<float>(j + 1) / static_cast<float>(steps);
        const glm::vec3 n0 = Around(d.startAngle + sweep * t0), n1 = Around(d.startAngle + sweep * t1);
        // Three quads per step: the outer wall, the inner wall and the top. The inner wall runs
        // from n1 to n0 with negated normals, so that it faces the axis.
        b.Quad(b.Vertex(n0 * ro, n0, {t0, 1}), b.Vertex(n1 * ro, n1, {t1, 1}),
               b.Vertex(n1 * ro + up * h, n1, {t1, 0}), b.Vertex(n0 * ro + up * h, n0, {t0, 0}));
        b.Quad(b.Vertex(n1 * ri, -n1, {t1, 1}), b.Vertex(n0 * ri, -n0, {t0, 1}),
               b.Vertex(n0 * ri + up * h, -n0, {t0, 0}), b.Vertex(n1 * ri + up * h, -n1, {t1, 0}));
        b.Quad(b.Vertex(n0 * ri + up * h, up, {t0, 0}), b.Vertex(n0 * ro + up * h, up, {t0, 1}),
               b.Vertex(n1 * ro + up * h, up, {t1, 1}), b.Vertex(n1 * ri + up * h, up, {t1, 0}));
    }
    // An open arc needs a wall at each end; on a full ring both would sit inside the solid. The
    // corner order is mirrored between the two so that each faces away from the arc.
    if (sweep < 360.0f) {
        const glm::vec3 s = Around(d.startAngle), e = Around(d.startAngle + sweep);
        b.FlatQuad(s * ri, s * ro, s * ro + up * h, s * ri + up * h);
        b.FlatQuad(e * ro, e * ri, e * ri + up * h, e * ro + up * h);
    }
}

void Plane(Builder& b, const MeshDescription& d) {
    const float hx = d.size.x * 0.5f, hz = d.size.z * 0.5f;
    b.FlatQuad({-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {-hx, 0, -hz});
}

// ReadMeshDescription compares against these names too, so changing one changes what scene
// documents must say.
const char* ShapeName(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
            return "sphere";
        case MeshShape::Box:
            return "box";
        case MeshShape::Cylinder:
            return "cylinder";
        case MeshShape::RingArc:
            return "ringArc";
        case MeshShape::Plane:
            return "plane";
    }
    return "?";
}

}  // namespace

// Copies the description into the mesh, which is what Get later compares, then fills the geometry
// and measures its bounds.
Mesh Mesh::Generate(const MeshDescription& description) {
    Mesh mesh;
    mesh.description = description;
    Builder builder(mesh);
    switch (description.shape) {
        case MeshShape::Sphere:
            Sphere(builder, description);
            break;
        case MeshShape::Box:
            Box(builder, description);
            break;
        case MeshShape::Cylinder:
            Cylinder(builder, description);
            break;
        case MeshShape::RingArc:
            RingArc(builder, description);
            break;
        case MeshShape::Plane:
            Plane(builder, description);
            break;
    }
    if (!mesh.vertices.empty()) {
        // Starting from a real vertex matters: bounds grown from zero would always include the
        // origin, even for an arc that lies wholly to one side.
        mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
        for (const MeshVertex& v : mesh.vertices) {
            mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
            mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
        }
    }
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Get(const MeshDescription& description) {
    // Scene documents are built on a worker thread, so the cache is locked.
    static std::mutex mutex;
    // Weak pointers let a mesh die with its last user; the cache alone does not keep it alive.
    static std::vector<std::weak_ptr<const Mesh>> cache;
    // Held through generation as well, so two threads asking for the same shape cannot both build
    // it. The price is that other callers wait meanwhile.
    std::lock_guard lock(mutex);
    std::erase_if(cache, [](const auto& entry) { return entry.expired(); });
    for (const auto& entry : cache) {
        // Owners release meshes without taking this lock, so an entry can expire even after the
        // sweep above; lock() then gives nullptr. The comparison covers every field, so two
        // spheres that differ only in the unused height do not share.
        if (auto mesh = entry.lock(); mesh && mesh->description == description) return mesh;
    }
    auto mesh = std::make_shared<const Mesh>(Generate(description));
    cache.push_back(mesh);
    return mesh;
}

// Fields the document leaves out keep the value already in out, so pass a fresh description to get
// the defaults. A failure can leave out partly filled.
Status ReadMeshDescription(const nlohmann::json& v, MeshDescription& out) {
    if (!v.is_object() || !v.contains("shape") || !v["shape"].is_string()) {
        return Status::Failure("expected a mesh description with a \"shape\"");
    }
    const std::string shape = v["shape"].get<std::string>();
    bool known = false;
    for (MeshShape s :
         {MeshShape::Sphere, MeshShape::Box, MeshShape::Cylinder, MeshShape::RingArc, MeshShape::Plane}) {
        if (shape == ShapeName(s)) {
            out.shape = s;
            known = true;
        }
    }
    if (!known) return Status::Failure("unknown mesh shape " + Quote(shape));
    for (const auto& [key, value] : v.items()) {
        if (key == "shape") continue;
        if (key == "size") {
            if (!value.is_array() || value.size() != 3 || !FiniteFloat(value[0]) || !FiniteFloat(value[1]) ||
                !FiniteFloat(value[2])) {
                return Status::Failure("mesh size: expected 3 numbers");
            }
            out.size = glm::vec3(*FiniteFloat(value[0]), *FiniteFloat(value[1]), *FiniteFloat(value[2]));
            continue;
        }
        if (key == "segments") {
            // Only JSON integers pass: 32.0 is refused just as 2 is.
            if (!value.is_number_integer() || value.get<int>() < 3 || value.get<int>() > 512) {
                return Status::Failure("mesh segments: expected an integer 3..512");
            }
            out.segments = value.get<int>();
            continue;
        }
        // Picks the member to write, so the remaining number fields share one check. An unknown
        // key ends in an error rather than being ignored.
        float* target = key == "radius"        ? &out.radius
                        : key == "height"      ? &out.height
                        : key == "innerRadius" ? &out.innerRadius
                        : key == "outerRadius" ? &out.outerRadius
                        : key == "startAngle"  ? &out.startAngle
                        : key == "sweepAngle"  ? &out.sweepAngle
                                               : nullptr;
        if (!target) return Status::Failure("unknown mesh field " + Quote(key));
        const std::optional<float> number = FiniteFloat(value);
        if (!number) return Status::Failure("mesh " + key + ": expected a number");
        *target = *number;
    }
    // Checked after the loop because the two radii can come in either order or be left at their
    // defaults. An innerRadius of 1.35 alone fails, since outerRadius is then still 1.
    if (out.shape == MeshShape::RingArc && !(out.outerRadius > out.innerRadius && out.innerRadius >= 0.0f)) {
        return Status::Failure("ring arc: outerRadius must exceed innerRadius");
    }
    return Status::Ok();
}

Status FieldCodec<std::shared_ptr<const Mesh>, void>::Read(const nlohmann::json& v,
                                                           std::shared_ptr<const Mesh>& out, LoadContext&) {
    if (v.is_null()) {
        out = nullptr;
        return Status::Ok();
    }
    MeshDescription description;
    // Returning here leaves the field's previous mesh in place, as out is assigned only once the
    // description is complete.
    if (Status s = ReadMeshDescription(v, description); !s) return s;
    out = Mesh::Get(description);
    return Status::Ok();
}

}  // namespace luvora
