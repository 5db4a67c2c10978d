// Building a ring maze's geometry and wall colliders from its numbers.
#include "game/levels/Maze.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Rotator.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "physics/RingArcCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace luvora {

template <>
struct FieldCodec<MazeGap> {
    static Status Read(const nlohmann::json& v, MazeGap& out, LoadContext& c) {
        return ReadRecord<MazeGap>(v, out, c,
                                   {Member("angle", &MazeGap::angle), Member("width", &MazeGap::width)});
    }
};

/// Each gap, ring and spoke is walls and colliders; shipped levels have at most 2 gaps a ring,
/// 4 rings and 2 spokes.
template <>
struct FieldCodec<std::vector<MazeGap>> {
    static Status Read(const nlohmann::json& v, std::vector<MazeGap>& out, LoadContext& c) {
        return ReadBoundedList(v, out, c, Maze::kMaxGapsPerRing);
    }
};

template <>
struct FieldCodec<MazeRing> {
    static Status Read(const nlohmann::json& v, MazeRing& out, LoadContext& c) {
        return ReadRecord<MazeRing>(v, out, c,
                                    {Member("radius", &MazeRing::radius), Member("gaps", &MazeRing::gaps),
                                     Member("rotationSpeed", &MazeRing::rotationSpeed)});
    }
};

template <>
struct FieldCodec<MazeSpoke> {
    static Status Read(const nlohmann::json& v, MazeSpoke& out, LoadContext& c) {
        return ReadRecord<MazeSpoke>(v, out, c,
                                     {Member("angle", &MazeSpoke::angle), Member("from", &MazeSpoke::from),
                                      Member("to", &MazeSpoke::to)});
    }
};

// Rings and spokes have separate limits, and the gap limit applies to each ring on its own: 16
// rings of 16 gaps make 256 gaps at the most.
template <>
struct FieldCodec<std::vector<MazeRing>> {
    static Status Read(const nlohmann::json& v, std::vector<MazeRing>& out, LoadContext& c) {
        return ReadBoundedList(v, out, c, Maze::kMaxRings);
    }
};

template <>
struct FieldCodec<std::vector<MazeSpoke>> {
    static Status Read(const nlohmann::json& v, std::vector<MazeSpoke>& out, LoadContext& c) {
        return ReadBoundedList(v, out, c, Maze::kMaxSpokes);
    }
};

LUVORA_COMPONENT(Maze) {
    type.Field("rings", &Maze::rings)
        .Field("spokes", &Maze::spokes)
        .Field("boardRadius", &Maze::boardRadius)
        .Field("wallThickness", &Maze::wallThickness)
        .Field("wallHeight", &Maze::wallHeight)
        .Field("goalRadius", &Maze::goalRadius)
        .Field("wallLayer", &Maze::wallLayer)
        .Field("wallFriction", &Maze::wallFriction)
        .Field("wallRestitution", &Maze::wallRestitution)
        .Field("floorMaterial", &Maze::floorMaterial)
        .Field("rimMaterial", &Maze::rimMaterial)
        .Field("wallMaterial", &Maze::wallMaterial)
        .Field("goalMaterial", &Maze::goalMaterial);
}

namespace {

constexpr int kSegmentsPerTurn = 120;

// fmod keeps the sign of its input, so negative angles need the extra turn: -20 stays -20 and
// becomes 340, while 380 becomes 20.
float Wrap360(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

std::unique_ptr<GameObject> MakePart(const std::string& name, int layer) {
    auto part = std::make_unique<GameObject>(name);
    part->layer = layer;
    return part;
}

// The mesh and the collider take the same radii, height and angles, so balls hit exactly the wall
// that is drawn. `arc` is {start, sweep} in degrees, not {start, end}. The renderer is returned so
// that the caller can record it in `walls_`.
MeshRenderer* AddArc(GameObject& part, float inner, float outer, float height, glm::vec2 arc,
                     const std::shared_ptr<Material>& material, const Maze& maze) {
    MeshDescription mesh;
    mesh.shape = MeshShape::RingArc;
    mesh.innerRadius = inner;
    mesh.outerRadius = outer;
    mesh.height = height;
    mesh.startAngle = arc.x;
    mesh.sweepAngle = arc.y;
    mesh.segments = kSegmentsPerTurn;
    auto* renderer = part.AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Get(mesh);
    renderer->material = material;
    auto* collider = part.AddComponent<RingArcCollider>();
    collider->innerRadius = inner;
    collider->outerRadius = outer;
    collider->height = height;
    collider->startAngle = arc.x;
    collider->sweepAngle = arc.y;
    collider->friction = maze.wallFriction;
    collider->restitution = maze.wallRestitution;
    return renderer;
}

/// A flat cylinder drawn with `material` (the board, the goal marking).
MeshRenderer* AddDisc(GameObject& part, float radius, float height, int segments,
                      const std::shared_ptr<Material>& material) {
    MeshDescription disc;
    disc.shape = MeshShape::Cylinder;
    disc.radius = radius;
    disc.height = height;
    disc.segments = segments;
    auto* renderer = part.AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Get(disc);
    renderer->material = material;
    return renderer;
}

}  // namespace

// Sine goes to x and cosine to z because angle 0 points along +z: 90 degrees at radius 2 gives x =
// 2, z = 0.
glm::vec3 Maze::PointOnBoard(float angleDegrees, float radius, float height) {
    const float a = glm::radians(angleDegrees);
    return {radius * std::sin(a), height, radius * std::cos(a)};
}

// Works on the gaps first and returns what lies between them. Gaps of width 40 at 0 and 90 become
// [340, 380) and [70, 110), which leave walls {110, 230} and {20, 50}: 280 degrees of wall and 80
// of opening.
std::vector<glm::vec2> Maze::WallArcs(const std::vector<MazeGap>& gaps) {
    if (gaps.empty()) return {{0.0f, 360.0f}};
    // Gaps as [start, end) intervals on the unwrapped circle, sorted and merged.
    std::vector<glm::vec2> open;
    for (const MazeGap& gap : gaps) {
        const float width = std::clamp(gap.width, 0.0f, 360.0f);
        if (width <= 0.0f) continue;
        // Only the start is wrapped. The end may run past 360, which keeps each interval in one
        // piece with start below end.
        const float start = Wrap360(gap.angle - width * 0.5f);
        open.push_back({start, start + width});
    }
    if (open.empty()) return {{0.0f, 360.0f}};
    // The merge below compares each gap only with the last merged one, which is correct only in
    // order of start.
    std::sort(open.begin(), open.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    std::vector<glm::vec2> merged{open.front()};
    for (std::size_t i = 1; i < open.size(); ++i) {
        // `<=` joins gaps that merely touch, so no zero-width wall stands between them. The larger
        // end is kept because a gap can lie wholly inside the one before it: [10, 90) and [20, 30)
        // stay [10, 90).
        if (open[i].x <= merged.back().y) {
            merged.back().y = std::max(merged.back().y, open[i].y);
        } else {
            merged.push_back(open[i]);
        }
    }
    // A gap running past 360 may swallow the first ones.
    while (merged.size() > 1 && merged.front().x <= merged.back().y - 360.0f) {
        // For [5, 40) and [350, 380), the last gap reaches 20 on the next turn, past the first
        // one's start at 5. Its end becomes 400 and the first gap is erased, leaving one opening
        // from 350 round to 40.
        merged.back().y = std::max(merged.back().y, merged.front().y + 360.0f);
        merged.erase(merged.begin());
    }
    if (merged.size() == 1 && merged.front().y - merged.front().x >= 360.0f) return {};
    std::vector<glm::vec2> walls;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const float start = merged[i].y;
        // The last wall ends at the first gap one turn later. With the single gap [340, 380) that
        // is 700 - 380, a wall of 320 degrees starting at 20.
        const float end = i + 1 < merged.size() ? merged[i + 1].x : merged.front().x + 360.0f;
        // Slivers that rounding leaves between gaps get no mesh or collider.
        if (end - start > 1e-3f) walls.push_back({Wrap360(start), end - start});
    }
    return walls;
}

// WallRenderers() is empty until this has run; it then lists the rim, the ring arcs and the spokes
// in that order. Part names count from 1, so rings[0] becomes "Ring1".
void Maze::Awake() {
    BuildFloor();
    for (std::size_t i = 0; i < rings.size(); ++i) BuildRing(rings[i], static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < spokes.size(); ++i) BuildSpoke(spokes[i], static_cast<int>(i) + 1);
    BuildGoalMarking();
}

void Maze::BuildFloor() {
    auto floor = MakePart("Floor", 0);
    // Sinking the slab by half its 0.3 m thickness puts its top at height 0, the level on which
    // the other parts are placed.
    floor->transform().SetLocalPosition({0.0f, -0.15f, 0.0f});
    AddDisc(*floor, boardRadius, 0.3f, 96, floorMaterial);
    auto* collider = floor->AddComponent<BoxCollider>();
    // The collider is a square around the round board, so its corners reach out beyond the rim.
    collider->size = {boardRadius * 2.0f, 0.3f, boardRadius * 2.0f};
    collider->friction = 0.8f;
    gameObject().AddChild(std::move(floor));

    auto rim = MakePart("Rim", wallLayer);
    // The rim takes its thickness from inside the board: at the default sizes it fills 2.17 to
    // 2.25 m. Recording the renderer before the part is handed over is fine, as moving the
    // unique_ptr does not move the object.
    walls_.push_back(AddArc(*rim, boardRadius - wallThickness, boardRadius, wallHeight, {0.0f, 360.0f},
                            rimMaterial, *this));
    gameObject().AddChild(std::move(rim));
}

void Maze::BuildRing(const MazeRing& ring, int index) {
    const std::string name = "Ring" + std::to_string(index);
    auto holder = MakePart(name, wallLayer);
    const float inner = ring.radius - wallThickness * 0.5f;
    const float outer = ring.radius + wallThickness * 0.5f;
    int arcIndex = 0;
    for (glm::vec2 arc : WallArcs(ring.gaps)) {
        auto part = MakePart(name + "Arc" + std::to_string(arcIndex++), wallLayer);
        walls_.push_back(AddArc(*part, inner, outer, wallHeight, arc, wallMaterial, *this));
        holder->AddChild(std::move(part));
    }
    // A ring at rest gets neither a body nor a rotator; a negative speed counts as turning.
    if (ring.rotationSpeed != 0.0f) {
        // A moving wall must be a kinematic body so that balls are pushed, not tunnelled.
        holder->AddComponent<Rigidbody>()->isKinematic = true;
        auto* rotator = holder->AddComponent<Rotator>();
        rotator->rotationDirection = {0.0f, 1.0f, 0.0f};
        rotator->rotationSpeed = ring.rotationSpeed;
    }
    gameObject().AddChild(std::move(holder));
}

void Maze::BuildSpoke(const MazeSpoke& spoke, int index) {
    // The absolute value lets `from` and `to` come in either order. Equal ends would make a box of
    // no length, so that spoke is skipped.
    const float length = std::abs(spoke.to - spoke.from);
    if (length <= 0.0f) return;
    auto part = MakePart("Spoke" + std::to_string(index), wallLayer);
    // The box is centred on its object, hence the midpoint along the radius and half the wall
    // height: 0.5 to 1.0 m puts the centre at 0.75 m with a length of 0.5 m.
    part->transform().SetLocalPosition(
        PointOnBoard(spoke.angle, (spoke.from + spoke.to) * 0.5f, wallHeight * 0.5f));
    // The box's length lies along its z axis, and turning by the spoke's own angle lays that axis
    // along the radius, since angle 0 is +z on the board as well.
    part->transform().SetLocalEulerAngles({0.0f, spoke.angle, 0.0f});
    const glm::vec3 size{wallThickness, wallHeight, length};
    MeshDescription box;
    box.shape = MeshShape::Box;
    box.size = size;
    auto* renderer = part->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Get(box);
    renderer->material = wallMaterial;
    walls_.push_back(renderer);
    auto* collider = part->AddComponent<BoxCollider>();
    collider->size = size;
    collider->friction = wallFriction;
    collider->restitution = wallRestitution;
    gameObject().AddChild(std::move(part));
}

// Only drawn, with no collider, so balls roll through it undisturbed. The lift of 0.003 m is half
// the disc's height, which rests it on the floor's surface instead of inside it.
void Maze::BuildGoalMarking() {
    auto marking = MakePart("GoalMarking", 0);
    marking->transform().SetLocalPosition({0.0f, 0.003f, 0.0f});
    AddDisc(*marking, goalRadius, 0.006f, 64, goalMaterial)->castShadows = false;
    gameObject().AddChild(std::move(marking));
}

}  // namespace luvora
