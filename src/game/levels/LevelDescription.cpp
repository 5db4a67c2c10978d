// Reading compact level descriptions and expanding them into scene documents.
#include "game/levels/LevelDescription.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Entry.h"
#include "engine/FileSystem.h"
#include "engine/SceneDocument.h"
#include "game/core/SoundEffectsManager.h"
#include "game/levels/LevelSets.h"
#include "game/levels/Maze.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace luvora {

namespace {

using json = nlohmann::json;

// Passed to Items as the limit for "balls". It also bounds what SizeSoundPool asks for: 12 balls
// times 4 sources is 48, before that method's own cap.
constexpr std::size_t kMaxBalls = 12;
/// Each kind of mechanism; shipped levels place one or two.
constexpr std::size_t kMaxMechanisms = 32;

/// Reads [a, b] with both numbers finite.
Status ReadPair(const json& v, const std::string& where, glm::vec2& out) {
    // The type and length tests come first because || stops at the first failure, so a one-element
    // array is not indexed past its end. ReadPoint and ReadRing both replace the reason given here
    // with one that names the two numbers.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        return Status::Failure(where + ": expected [number, number]");
    }
    if (!FiniteFloat(v[0]) || !FiniteFloat(v[1])) return Status::Failure(where + ": numbers must be finite");
    out = {*FiniteFloat(v[0]), *FiniteFloat(v[1])};
    return Status::Ok();
}

// The angle may be any finite number, also negative or above 360; only the radius is limited, to
// zero or more. Its upper limit depends on the board, so callers follow up with CheckOnBoard.
// `out` is already assigned when the radius fails, so use it only after success.
Status ReadPoint(const json& v, const std::string& where, BoardPoint& out) {
    glm::vec2 pair;
    if (!ReadPair(v, where, pair)) return Status::Failure(where + ": expected [angle, radius]");
    out = {pair.x, pair.y};
    if (out.radius < 0.0f) return Status::Failure(where + ": the radius must not be negative");
    return Status::Ok();
}

// Asks only for bounds that need no level, 0 to 64. Whether that ring and gap exist is settled by
// CheckSlot, which must run before the slot is used as an index.
Status ReadSlot(const Entry& entry, GapSlot& out) {
    if (Status s = entry.Integer("ring", out.ring, true, 0, 64); !s) return s;
    return entry.Integer("gap", out.gap, true, 0, 64);
}

// Judges one ring by itself; the distance to the ring before it and the fit on the board are
// checked by ParseLevelDescription, which knows both. Gaps are appended to ring.gaps, so pass a
// fresh RingLayout.
Status ReadRing(const json& v, const std::string& where, RingLayout& ring) {
    Entry e(v, where);
    if (Status s = e.Begin({"radius", "gaps", "spin"}); !s) return s;
    if (Status s = e.Number("radius", ring.radius, true, 0.2f, 10.0f); !s) return s;
    if (Status s = e.Number("spin", ring.spin, false, -360.0f, 360.0f); !s) return s;
    return e.Items("gaps", Maze::kMaxGapsPerRing, [&](const json& gap, const std::string& at) -> Status {
        glm::vec2 pair;
        if (!ReadPair(gap, at, pair)) return Status::Failure(at + ": expected [centre angle, width]");
        // A width of 0 would leave no opening and one of 360 no wall, so both ends are excluded.
        // The width is shared evenly about the centre: [90, 60] opens the ring from 60 to 120
        // degrees.
        if (pair.y <= 0.0f || pair.y >= 360.0f)
            return Status::Failure(at + ": the width must be between 0 and 360 degrees");
        ring.gaps.push_back(pair);
        return Status::Ok();
    });
}

// The order matters: the ring index is proved before it selects a ring, and the gap index before
// anything uses it. Negative numbers are kept out by ReadSlot. A spinning ring is refused because
// GapBox places its box at the gap's written angle, and the gap would turn away from it.
Status CheckSlot(const LevelDescription& level, const GapSlot& slot, const std::string& where) {
    if (slot.ring >= static_cast<int>(level.rings.size()))
        return Status::Failure(where + ".ring: no ring " + std::to_string(slot.ring));
    if (slot.gap >= static_cast<int>(level.rings[slot.ring].gaps.size())) {
        return Status::Failure(where + ".gap: ring " + std::to_string(slot.ring) + " has no gap " +
                               std::to_string(slot.gap));
    }
    if (level.rings[slot.ring].spin != 0.0f)
        return Status::Failure(where + ": a turning ring's gaps hold nothing");
    return Status::Ok();
}

// Keeps a point at least 0.2 inside the board's edge. On a board of 2.25 a radius of 2.0 passes
// and 2.1 fails, the limit being 2.05.
Status CheckOnBoard(const LevelDescription& level, float radius, const std::string& where) {
    if (radius > level.board - 0.2f)
        return Status::Failure(where + ": off the board (radius " + Entry::Format(level.board) + ")");
    return Status::Ok();
}

// Needs level.board and level.rings filled in, since the slots and points are checked against
// them. Each list reads an entry into a local and appends it only after its last check, so a
// refused entry does not reach the level. The `at` given by Items names the entry in the failure.
Status ReadMechanisms(const Entry& e, LevelDescription& level) {
    if (Status s = e.Items("breakableWalls", kMaxMechanisms,
                           [&](const json& v, const std::string& at) -> Status {
                               Entry w(v, at);
                               BreakableWallPlacement wall;
                               if (Status q = w.Begin({"ring", "gap", "hits"}); !q) return q;
                               if (Status q = ReadSlot(w, wall.slot); !q) return q;
                               if (Status q = w.Integer("hits", wall.hits, false, 1, 100); !q) return q;
                               if (Status q = CheckSlot(level, wall.slot, at); !q) return q;
                               level.breakableWalls.push_back(wall);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    if (Status s = e.Items("timeGates", kMaxMechanisms,
                           [&](const json& v, const std::string& at) -> Status {
                               Entry w(v, at);
                               TimeGatePlacement gate;
                               if (Status q = w.Begin({"ring", "gap", "period", "delay"}); !q) return q;
                               if (Status q = ReadSlot(w, gate.slot); !q) return q;
                               if (Status q = w.Number("period", gate.period, false, 0.1f, 60.0f); !q)
                                   return q;
                               if (Status q = w.Number("delay", gate.delay, false, 0.0f, 600.0f); !q)
                                   return q;
                               if (Status q = CheckSlot(level, gate.slot, at); !q) return q;
                               level.timeGates.push_back(gate);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    if (Status s = e.Items("buttonGates", kMaxMechanisms,
                           [&](const json& v, const std::string& at) -> Status {
                               Entry w(v, at);
                               ButtonGatePlacement gate;
                               if (Status q = w.Begin({"ring", "gap", "button", "stayDown"}); !q) return q;
                               if (Status q = ReadSlot(w, gate.slot); !q) return q;
                               // ReadPoint takes a value and not an entry, so a missing key has to
                               // be caught here, before w["button"] is looked up.
                               if (!w.Has("button")) return Status::Failure(w.Path("button") + ": missing");
                               if (Status q = ReadPoint(w["button"], w.Path("button"), gate.button); !q)
                                   return q;
                               if (Status q = w.Number("stayDown", gate.stayDown, false, 0.1f, 600.0f); !q)
                                   return q;
                               if (Status q = CheckSlot(level, gate.slot, at); !q) return q;
                               if (Status q = CheckOnBoard(level, gate.button.radius, w.Path("button")); !q)
                                   return q;
                               level.buttonGates.push_back(gate);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    // A zone fills no gap and so has no slot. It is placed by a point, as a ball is, and the board
    // check applies to its centre.
    return e.Items("zones", kMaxMechanisms, [&](const json& v, const std::string& at) -> Status {
        Entry w(v, at);
        ZonePlacement zone;
        if (Status q = w.Begin({"at", "radius"}); !q) return q;
        if (!w.Has("at")) return Status::Failure(w.Path("at") + ": missing");
        if (Status q = ReadPoint(w["at"], w.Path("at"), zone.at); !q) return q;
        if (Status q = w.Number("radius", zone.radius, false, 0.05f, 2.0f); !q) return q;
        if (Status q = CheckOnBoard(level, zone.at.radius, w.Path("at")); !q) return q;
        level.zones.push_back(zone);
        return Status::Ok();
    });
}

}  // namespace

Status ParseLevelDescription(const json& value, LevelDescription& level) {
    // The lists below are only appended to, so a level used before would keep its old rings and
    // balls without this reset. After a failure the level holds what was read up to that point.
    level = LevelDescription{};
    const Entry e(value, "", "level");
    if (Status s = e.Begin({"title", "hint", "time", "exclusive", "coins", "board", "wallColor", "rings",
                            "spokes", "balls", "breakableWalls", "timeGates", "buttonGates", "zones"});
        !s)
        return s;
    if (Status s = e.Text("title", level.title, true); !s) return s;
    if (Status s = e.Text("hint", level.hint, false); !s) return s;
    if (Status s = e.Number("time", level.time, true, 1.0f, 3600.0f); !s) return s;
    if (Status s = e.Number("exclusive", level.exclusive, true, 0.0f, 3600.0f); !s) return s;
    if (e.Has("coins")) {
        const json& coins = e["coins"];
        // Both values are compared as long long before they are narrowed to int. An unsigned
        // number too large for long long turns negative in the conversion and fails the test for
        // below 0. Whole numbers written with a decimal point, such as 5.0, are floats to the JSON
        // library and are refused.
        if (!coins.is_array() || coins.size() != 2 || !coins[0].is_number_integer() ||
            !coins[1].is_number_integer() || coins[0].get<long long>() < 0 || coins[1].get<long long>() < 0 ||
            coins[0].get<long long>() > 100000 || coins[1].get<long long>() > 100000) {
            return Status::Failure("coins: expected [normal, exclusive] whole numbers from 0 to 100000");
        }
        level.normalCoins = coins[0].get<int>();
        level.exclusiveCoins = coins[1].get<int>();
    }
    // Read ahead of the lists because the rings, spokes, balls, buttons and zones are all measured
    // against it.
    if (Status s = e.Number("board", level.board, false, 1.0f, 10.0f); !s) return s;
    if (e.Has("wallColor")) {
        const json& c = e["wallColor"];
        if (!c.is_array() || c.size() != 3 || !FiniteFloat(c[0]) || !FiniteFloat(c[1]) ||
            !FiniteFloat(c[2])) {
            return Status::Failure("wallColor: expected [red, green, blue] from 0 to 1");
        }
        level.wallColor = glm::vec3(*FiniteFloat(c[0]), *FiniteFloat(c[1]), *FiniteFloat(c[2]));
    }
    if (Status s =
            e.Items("rings", Maze::kMaxRings,
                    [&](const json& v, const std::string& at) -> Status {
                        RingLayout ring;
                        if (Status q = ReadRing(v, at, ring); !q) return q;
                        // Compares with the last ring accepted: after a radius of 1.0, one of 1.2
                        // fails and 1.4 passes. This order also fixes what a slot's ring number
                        // means, 0 being the innermost ring.
                        if (!level.rings.empty() && ring.radius <= level.rings.back().radius + 0.3f) {
                            return Status::Failure(at + ".radius: rings go inside out, at least 0.3 apart");
                        }
                        if (Status q = CheckOnBoard(level, ring.radius, at + ".radius"); !q) return q;
                        level.rings.push_back(ring);
                        return Status::Ok();
                    });
        !s) {
        return s;
    }
    if (Status s = e.Items("spokes", Maze::kMaxSpokes,
                           [&](const json& v, const std::string& at) -> Status {
                               Entry spokeEntry(v, at);
                               SpokeLayout spoke;
                               if (Status q = spokeEntry.Begin({"angle", "from", "to"}); !q) return q;
                               if (Status q = spokeEntry.Number("angle", spoke.angle, true, -360.0f, 360.0f);
                                   !q)
                                   return q;
                               if (Status q = spokeEntry.Number("from", spoke.from, true, 0.0f, 10.0f); !q)
                                   return q;
                               if (Status q = spokeEntry.Number("to", spoke.to, true, 0.0f, 10.0f); !q)
                                   return q;
                               if (spoke.to <= spoke.from)
                                   return Status::Failure(at + ": \"to\" must be beyond \"from\"");
                               // A spoke may run right up to the board's edge, so this compares
                               // with the full radius and not with the 0.2 margin of CheckOnBoard.
                               if (spoke.to > level.board) return Status::Failure(at + ".to: off the board");
                               level.spokes.push_back(spoke);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    if (Status s = e.Items("balls", kMaxBalls,
                           [&](const json& v, const std::string& at) -> Status {
                               BoardPoint ball;
                               if (Status q = ReadPoint(v, at, ball); !q) return q;
                               if (Status q = CheckOnBoard(level, ball.radius, at); !q) return q;
                               level.balls.push_back(ball);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    // The lambda above sees one ball at a time and cannot notice that there are none, so the count
    // is tested once the list is done.
    if (level.balls.empty()) return Status::Failure("balls: a level needs at least one ball");
    // Comes last because a mechanism's slot can be checked only against the finished list of
    // rings.
    return ReadMechanisms(e, level);
}

namespace {

// The height at which balls start. ExpandLevel puts the gravity changer at the same height.
constexpr float kBallHeight = 0.12f;
// BallObjects picks from this list with i % 3, so the two must change together: with fewer entries
// it would read past the end, and a fourth would not be used.
constexpr const char* kBallMaterials[] = {"assets/materials/BallOrange.json",
                                          "assets/materials/BallTeal.json", "assets/materials/BallPink.json"};

// Turns board coordinates into the [x, y, z] array that a transform's position takes. The
// conversion itself is left to Maze, so objects placed here and the maze share one convention for
// angles.
json Polar(float angleDegrees, float radius, float height) {
    const glm::vec3 point = Maze::PointOnBoard(angleDegrees, radius, height);
    return json::array({point.x, point.y, point.z});
}

/// The template's root object called `name`, or nullptr.
json* FindRoot(json& document, const std::string& name) {
    // Relies on ExpandLevel having checked that "objects" is an array. The first match wins. The
    // pointer leads into the document and holds only while the list of roots is not resized.
    for (json& object : document["objects"]) {
        if (object.value("name", "") == name) return &object;
    }
    return nullptr;
}

/// The object at a slash path below the roots ("UI/Title"), or nullptr.
json* FindPath(json& document, const std::string& path) {
    // Walks down one name per round. For "UI/Title" the first round cuts out "UI" and looks among
    // the roots; begin then moves to 3 and the second round looks for "Title" among the children
    // of "UI". It stops at the last name, or as soon as a name is not found.
    json* current = nullptr;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t slash = path.find('/', begin);
        const std::string name =
            path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (!current) {
            current = FindRoot(document, name);
        } else {
            // Starts as null so that an object without children, or without a child of this name,
            // ends the walk with null. The loop does not stop at a match, so among children of one
            // name the last is taken.
            json* next = nullptr;
            if (current->contains("children")) {
                for (json& child : (*current)["children"]) {
                    if (child.value("name", "") == name) next = &child;
                }
            }
            current = next;
        }
        if (!current || slash == std::string::npos) break;
        begin = slash + 1;
    }
    return current;
}

// Returns the first component of the type. Null is an ordinary answer here: Fill then tries the
// prefab overrides, while the other callers turn it into a failure.
json* FindComponent(json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (json& component : object["components"]) {
        if (component.value("type", "") == type) return &component;
    }
    return nullptr;
}

/// Sets `values` on component `type` of the object at `path`; a template without them is broken.
Status Fill(json& document, const std::string& path, const std::string& type, const json& values) {
    // Only the keys in `values` are written and the component's other settings stay as the
    // template has them. A key that is written is replaced whole, nested objects included.
    json* object = FindPath(document, path);
    if (!object) return Status::Failure(std::string(kLevelTemplatePath) + ": no object " + Quote(path));
    json* component = FindComponent(*object, type);
    // A prefab instance takes its values as overrides of its root.
    if (!component && object->contains("prefab")) component = &(*object)["overrides"]["."][type];
    if (!component)
        return Status::Failure(std::string(kLevelTemplatePath) + ": " + Quote(path) + " has no " + type);
    for (const auto& [key, value] : values.items()) (*component)[key] = value;
    return Status::Ok();
}

/// Hit sounds overlap: in a crowded level about four play at once for every ball.
constexpr std::size_t kSoundSourcesPerBall = 4;

/// Gives the level's sound pool, from the start, the sources its balls' hits need, so that no
/// source is made while the level plays (the pool would otherwise grow during the first hits).
Status SizeSoundPool(json& document, std::size_t balls) {
    json* object = FindPath(document, "Sounds");
    json* manager = object ? FindComponent(*object, "SoundEffectsManager") : nullptr;
    if (!manager)
        return Status::Failure(std::string(kLevelTemplatePath) + ": \"Sounds\" has no SoundEffectsManager");
    // The two arms of the conditional have different value kinds, so this is a copy, kept alive by
    // the reference; writing to the pool size has to go through manager. A missing or non-integer
    // size counts as the manager's default.
    const json& given = manager->contains("poolSize") ? (*manager)["poolSize"] : json();
    const long long templateSize =
        given.is_number_integer() ? given.get<long long>() : SoundEffectsManager::kDefaultPoolSize;
    const std::size_t needed =
        std::min(balls * kSoundSourcesPerBall, static_cast<std::size_t>(SoundEffectsManager::kMaxSources));
    // The pool is only ever raised. Five balls need 20 sources, so a template size of 16 becomes
    // 20 while one of 32 stays. The need is capped at kMaxSources before the comparison.
    if (static_cast<long long>(needed) > templateSize) (*manager)["poolSize"] = needed;
    return Status::Ok();
}

/// The walls' numbers, stated once on the template's Maze: the maze builds its walls from
/// them and the boxes standing in gaps take them too.
struct WallTuning {
    // The zeros are just starting values: ReadWallTuning fills all five fields or fails, and
    // ExpandLevel stops on that failure.
    float thickness = 0.0f;
    float height = 0.0f;
    int layer = 0;
    float friction = 0.0f;
    float restitution = 0.0f;
};

// Also proves that the template has a root "Maze" with a Maze component, which ExpandLevel relies
// on when it later uses that root without a null test.
Status ReadWallTuning(json& levelTemplate, WallTuning& out) {
    json* maze = FindRoot(levelTemplate, "Maze");
    json* component = maze ? FindComponent(*maze, "Maze") : nullptr;
    if (!component)
        return Status::Failure(std::string(kLevelTemplatePath) + ": no object \"Maze\" with a Maze");
    // Pairs each key with the field it fills, so that four numbers share one check. The names
    // decay to const char*, which gives the pairs one type and lets them form a single list.
    for (const auto& [key, target] :
         {std::pair{"wallThickness", &out.thickness}, std::pair{"wallHeight", &out.height},
          std::pair{"wallFriction", &out.friction}, std::pair{"wallRestitution", &out.restitution}}) {
        // A missing key is made to look like an unusable value, so both end in the same failure,
        // which names the key.
        const std::optional<float> value =
            component->contains(key) ? FiniteFloat((*component)[key]) : std::nullopt;
        if (!value)
            return Status::Failure(std::string(kLevelTemplatePath) + ": Maze." + key + ": expected a number");
        *target = *value;
    }
    if (!component->contains("wallLayer") || !(*component)["wallLayer"].is_number_integer())
        return Status::Failure(std::string(kLevelTemplatePath) + ": Maze.wallLayer: expected an integer");
    out.layer = (*component)["wallLayer"].get<int>();
    return Status::Ok();
}

/// An instance of the mechanism prefab `prefab` standing in gap `slot`, across the opening,
/// sized to the gap and made of the maze's walls; `overrides` go on the prefab's other parts.
json GapBox(const LevelDescription& level, const WallTuning& walls, const GapSlot& slot,
            const std::string& prefab, const std::string& name, json overrides = json::object()) {
    // Both indexes are used unchecked. Slots from a document have been through CheckSlot; a level
    // built in any other way has to keep the same rule.
    const RingLayout& ring = level.rings[slot.ring];
    const glm::vec2 gap = ring.gaps[slot.gap];
    // The straight distance between the two ends of the opening, plus half a wall thickness beyond
    // each end. For radius 2, a gap of 60 degrees and thickness 0.1 it is 2 * 2 * sin(30) + 0.1 =
    // 2.1.
    const float span = 2.0f * ring.radius * std::sin(glm::radians(gap.y * 0.5f)) + walls.thickness;
    const json size = json::array({span, walls.height, walls.thickness});
    // The mesh and the collider get the same size, so that the box seen is the box hit. Both are
    // added to the caller's overrides, which keep their other parts.
    overrides["MeshRenderer"] = {{"mesh", {{"shape", "box"}, {"size", size}}}};
    overrides["BoxCollider"] = {
        {"size", size}, {"friction", walls.friction}, {"restitution", walls.restitution}};
    // The box sits on the chord and not on the arc, hence the cosine: radius 2 with a gap of 60
    // degrees puts its centre at 2 * cos(30), about 1.73. Half the wall height as y stands its
    // base at 0, and the turn by the gap's angle lays it across the opening.
    return {
        {"prefab", prefab},
        {"name", name},
        {"layer", walls.layer},
        {"transform",
         {{"position", Polar(gap.x, ring.radius * std::cos(glm::radians(gap.y * 0.5f)), walls.height * 0.5f)},
          {"rotation", json::array({0, gap.x, 0})}}},
        {"overrides", {{".", overrides}}}};
}

// Builds the objects that ExpandLevel hangs below "Maze". The counter starts again for each kind,
// so names run from 1 within a kind, as in BreakableWall1, BreakableWall2, TimeGate1.
json MechanismObjects(const LevelDescription& level, const WallTuning& walls) {
    json objects = json::array();
    int n = 0;
    for (const BreakableWallPlacement& wall : level.breakableWalls) {
        objects.push_back(GapBox(level, walls, wall.slot, "content/prefabs/BreakableWall.json",
                                 "BreakableWall" + std::to_string(++n),
                                 {{"BreakingWall", {{"NumberOfHitsToBreak", wall.hits}}}}));
    }
    n = 0;
    for (const TimeGatePlacement& gate : level.timeGates) {
        // GapBox gives the closed position and only the height is changed afterwards. For walls
        // 0.4 high the centre moves from 0.2 to -0.22, which puts the top at -0.02, just under the
        // floor. The amplitude of 0.42 is exactly the way back to 0.2.
        json box = GapBox(
            level, walls, gate.slot, "content/prefabs/TimeGate.json", "TimeGate" + std::to_string(++n),
            {{"TimeGate",
              {{"amplitude", walls.height + 0.02f}, {"speed", gate.period}, {"startDelay", gate.delay}}}});
        // The gate rests in the floor and rises to close the gap.
        box["transform"]["position"][1] = walls.height * 0.5f - walls.height - 0.02f;
        objects.push_back(box);
    }
    n = 0;
    for (const ButtonGatePlacement& gate : level.buttonGates) {
        // The name is used twice, for the wall and in the button's "Gate" path, and the two must
        // agree. The path begins with "Maze/" because these objects become children of that root.
        const std::string gateName = "ButtonGateWall" + std::to_string(++n);
        objects.push_back(GapBox(level, walls, gate.slot, "content/prefabs/ButtonGateWall.json", gateName));
        // The wall keeps the standing height from GapBox, so this gate starts closed, unlike a
        // time gate. Its travel is again the wall height plus 0.02, enough to take the top just
        // below the floor. The button takes the wall's number n but lies at its own point on the
        // board.
        objects.push_back({{"prefab", "content/prefabs/GateButton.json"},
                           {"name", "Button" + std::to_string(n)},
                           {"transform", {{"position", Polar(gate.button.angle, gate.button.radius, 0.01f)}}},
                           {"overrides",
                            {{".",
                              {{"ButtonGate",
                                {{"Gate", "Maze/" + gateName},
                                 {"DoDownUnit", walls.height + 0.02f},
                                 {"stayDownTime", gate.stayDown}}}}}}}});
    }
    n = 0;
    for (const ZonePlacement& zone : level.zones) {
        objects.push_back(
            {{"prefab", "content/prefabs/Zone.json"},
             {"name", "Zone" + std::to_string(++n)},
             // A disc on the floor; its trigger reaches up to the centres of balls rolling over it.
             {"transform", {{"position", Polar(zone.at.angle, zone.at.radius, 0.005f)}}},
             {"overrides",
              {{".",
                {{"MeshRenderer",
                  {{"mesh",
                    {{"shape", "cylinder"}, {"radius", zone.radius}, {"height", 0.004}, {"segments", 48}}}}},
                 {"SphereCollider", {{"radius", zone.radius}}}}}}}});
    }
    return objects;
}

// Gives only the keys that differ by level or theme. Fill leaves the rest alone, so the wall
// thickness, height, layer, friction and restitution stay as the template states them.
json MazeComponent(const LevelDescription& level, const LevelTheme& theme) {
    json rings = json::array();
    for (const RingLayout& ring : level.rings) {
        json gaps = json::array();
        for (glm::vec2 gap : ring.gaps) gaps.push_back({{"angle", gap.x}, {"width", gap.y}});
        rings.push_back({{"radius", ring.radius}, {"gaps", gaps}, {"rotationSpeed", ring.spin}});
    }
    json spokes = json::array();
    for (const SpokeLayout& spoke : level.spokes) {
        spokes.push_back({{"angle", spoke.angle}, {"from", spoke.from}, {"to", spoke.to}});
    }
    json values = {{"rings", rings}, {"spokes", spokes}, {"boardRadius", level.board}};
    // With no theme material the key is left out, not written empty, and the template's floor
    // stays.
    if (!theme.boardMaterial.empty()) values["floorMaterial"] = theme.boardMaterial;
    // The level's own colour wins over the theme's. When neither is set no wallMaterial is written
    // and the template's remains; when one is, the whole material is replaced, shine included.
    if (const std::optional<glm::vec3> wall = level.wallColor ? level.wallColor : theme.wallColor) {
        const glm::vec3 c = *wall;
        values["wallMaterial"] = {
            {"color", json::array({c.r, c.g, c.b})}, {"specular", 0.35}, {"shininess", 40}};
    }
    return values;
}

json BallObjects(const LevelDescription& level) {
    json balls = json::array();
    // Names count from 1 and materials from 0, so Ball1 is orange, Ball2 teal, Ball3 pink and
    // Ball4 orange again.
    for (std::size_t i = 0; i < level.balls.size(); ++i) {
        const BoardPoint& at = level.balls[i];
        balls.push_back({{"prefab", "content/prefabs/Ball.json"},
                         {"name", "Ball" + std::to_string(i + 1)},
                         {"transform", {{"position", Polar(at.angle, at.radius, kBallHeight)}}},
                         {"overrides", {{".", {{"MeshRenderer", {{"material", kBallMaterials[i % 3]}}}}}}}});
    }
    return balls;
}

/// The level as the endless panel plays it: limits from the profile, balls switched on by the
/// start component, the profile's level progress untouched.
Status MakeEndless(json& document, json& ballParent, const std::string& mazeCode) {
    // Components are found by exact text, so type names such as TImeManager have to be spelled
    // here just as the template spells them.
    if (Status s = Fill(document, "TimeManager", "TImeManager", {{"IsEndlessLevel", true}}); !s) return s;
    if (Status s = Fill(document, "Goal", "LevelCompleteManager", {{"IsEndlessLevel", true}}); !s) return s;
    // Acts on the balls already placed under the parent, so BallObjects must have filled the
    // children before this runs.
    for (json& ball : ballParent["children"]) ball["active"] = false;
    // Replaces the parent's whole component list, dropping what the template gave it, so the start
    // component is the only one left.
    ballParent["components"] = json::array({{{"type", "GeneratedMazeStart"}, {"MazeCode", mazeCode}}});
    return Status::Ok();
}

}  // namespace

LevelCamera FrameLevelCamera(float boardRadius) {
    // Measured for a 2.25 m board at 1280x720 with a 50 degree view: looking down at 77 degrees a
    // ball resting just outside a wall on the far side still shows its upper half (at 65 the wall
    // hid it), and aiming 0.4 m beyond the centre keeps the far rim and the gravity changer's orb
    // below the title, countdown bar and hint. Other boards scale it; small boards are not blown
    // up past 0.85 of it.
    constexpr float kPitch = 80.0f, kDistance = 6.8f, kAimBeyondCentre = 0.35f;
    // The position scales with the board while the pitch stays the same. A board of 2.25 gives a
    // factor of 1 and a camera at about (0, 6.70, -0.83); one of 4.5 doubles both numbers. A board
    // of 1.5 counts as 1.9, for a factor of about 0.84.
    const float view = std::max(boardRadius, 1.9f) / 2.25f;
    const float pitch = glm::radians(kPitch);
    return {
        view * glm::vec3(0.0f, kDistance * std::sin(pitch), kAimBeyondCentre - kDistance * std::cos(pitch)),
        kPitch};
}

// Copies the template and fills the copy, so the caller's template stays untouched. A missing
// object or component is a failure that names the template file. `out` may then be partly filled
// and should not be used.
Status ExpandLevel(const LevelDescription& level, const json& levelTemplate, json& out,
                   const LevelTheme& theme) {
    out = levelTemplate;
    if (!out.is_object() || !out.contains("objects") || !out["objects"].is_array()) {
        return Status::Failure(std::string(kLevelTemplatePath) + ": expected {\"objects\": [...]}");
    }
    // Read before the mechanisms are made, since their boxes copy these numbers.
    WallTuning walls;
    if (Status s = ReadWallTuning(out, walls); !s) return s;
    // Serves both as the gravity changer's distance and as its starting offset along z, so it
    // starts on its own orbit: 2.28 for a board of 2.25.
    const float orbit = level.board + 0.03f;
    if (Status s = Fill(out, "Maze", "Maze", MazeComponent(level, theme)); !s) return s;
    if (Status s = Fill(out, "TimeManager", "TImeManager", {{"LevelTime", level.time}}); !s) return s;
    // The goal's total is taken from the same list that BallObjects places, so the number to
    // collect and the number on the board cannot differ.
    if (Status s = Fill(out, "Goal", "LevelCompleteManager",
                        {{"TotalBall", level.balls.size()},
                         {"ExclusiveWinTImeInSec", level.exclusive},
                         {"CoinToGive_NormalWIn", level.normalCoins},
                         {"CoinToGive_ExclusiveWin", level.exclusiveCoins}});
        !s)
        return s;
    if (Status s = SizeSoundPool(out, level.balls.size()); !s) return s;
    if (Status s = Fill(out, "GravityChanger", "GravityChangerObjectMovement", {{"distance", orbit}}); !s)
        return s;
    if (Status s = Fill(out, "UI/Title", "Text", {{"text", level.title}}); !s) return s;
    if (Status s = Fill(out, "UI/Hint", "Text", {{"text", level.hint}}); !s) return s;
    // The lookup cannot return null, because Fill has just succeeded on the same path; keep it
    // after that call. A level without a hint switches the object off. The gravity changer's root
    // below is used without a test for the same reason.
    FindPath(out, "UI/Hint")->operator[]("active") = !level.hint.empty();
    (*FindRoot(out, "GravityChanger"))["transform"]["position"] = json::array({0.0f, kBallHeight, -orbit});
    json* camera = FindRoot(out, "Main Camera");
    if (!camera) return Status::Failure(std::string(kLevelTemplatePath) + ": no object \"Main Camera\"");
    const LevelCamera framing = FrameLevelCamera(level.board);
    (*camera)["transform"]["position"] =
        json::array({framing.position.x, framing.position.y, framing.position.z});
    (*camera)["transform"]["rotation"] = json::array({framing.pitch, 0.0f, 0.0f});

    // Not tested for null, as ReadWallTuning has already found this root. Both pointers stay good
    // to the end because only the members of these roots change, not the list of roots.
    json* maze = FindRoot(out, "Maze");
    json* ballParent = FindRoot(out, "BallParent");
    if (!ballParent) return Status::Failure(std::string(kLevelTemplatePath) + ": no object \"BallParent\"");
    json& mazeChildren = (*maze)["children"];
    // Looking up a missing "children" creates it as null, which is turned into an array here so
    // that the mechanisms can be appended.
    if (!mazeChildren.is_array()) mazeChildren = json::array();
    // Mechanisms are added behind children the template's maze may already have, whereas the balls
    // below replace the children of their parent.
    for (json& mechanism : MechanismObjects(level, walls)) mazeChildren.push_back(std::move(mechanism));
    (*ballParent)["children"] = BallObjects(level);
    // Has to come after the balls are placed, since it switches them off. The parser accepts no
    // key for endless or mazeCode, so a "level" document cannot set them.
    if (level.endless) return MakeEndless(out, *ballParent, level.mazeCode);
    return Status::Ok();
}

// The number comes from the file name without folder and extension: Level_12.json gives 12 and
// Level_007.json gives 7. No number is an ordinary result, which ThemeOfLevel treats as a level
// without a theme.
std::optional<int> LevelNumberOf(const std::string& path) {
    if (!IsLevelPath(path)) return std::nullopt;
    const std::string name = std::filesystem::path(path).stem().string();
    constexpr std::string_view kPrefix = "Level_";
    // Searching backwards from position 0 is a test for the prefix. At least one and at most four
    // characters may follow it, so the number stays at or below 9999 and cannot overflow the int.
    if (name.rfind(kPrefix, 0) != 0 || name.size() == kPrefix.size() || name.size() > kPrefix.size() + 4)
        return std::nullopt;
    int number = 0;
    for (const char c : name.substr(kPrefix.size())) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII letters.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Fails only when an existing sets file cannot be read. A path without a level number, a missing
// file and a number in no set all succeed with the empty theme, and MazeComponent then leaves the
// template's look in place.
Status ThemeOfLevel(const std::string& path, Assets& assets, LevelTheme& out) {
    out = LevelTheme{};
    const std::optional<int> number = LevelNumberOf(path);
    const std::string setsPath = assets.FullPath(kLevelSetsPath);
    // A project without sets (a test's own folder) plays its levels in the template's look.
    if (!number || !std::filesystem::exists(setsPath)) return Status::Ok();
    LevelSets sets;
    if (Status read = ReadLevelSets(setsPath, sets); !read) return read;
    // SetOf answers with an index into sets.sets, so it has to be tested before it is used below.
    const std::optional<std::size_t> set = sets.SetOf(*number);
    if (!set) return Status::Ok();
    out.wallColor = sets.sets[*set].wall;
    out.boardMaterial = sets.sets[*set].board;
    return Status::Ok();
}

namespace {

// The constant exists for its initialiser, which registers the expander while statics are set up;
// its value is not used.
[[maybe_unused]] const bool kLevelExpander = [] {
    RegisterDocumentExpander(
        "level", [](const json& document, const std::string& path, Assets& assets, json& out) -> Status {
            if (document.size() != 1) return Status::Failure("a level document holds only \"level\"");
            LevelDescription level;
            // Indexing a const json needs the key to be present, so this relies on the expander
            // being called for documents that have "level". The prefix turns a reason such as
            // "coins: ..." into "level.coins: ...".
            if (Status s = ParseLevelDescription(document["level"], level); !s)
                return Status::Failure("level." + s.Reason());
            // Loaded anew for each document, after the description has been accepted, so a faulty
            // level is reported before a faulty template.
            json levelTemplate;
            if (Status s = ReadCheckedJson(assets.FullPath(kLevelTemplatePath), levelTemplate); !s)
                return Status::Failure(std::string(kLevelTemplatePath) + ": " + s.Reason());
            // The theme depends on the document's path, not its content: the number in the file
            // name selects the set.
            LevelTheme theme;
            if (Status s = ThemeOfLevel(path, assets, theme); !s) return s;
            return ExpandLevel(level, levelTemplate, out, theme);
        });
    return true;
}();

}  // namespace

}  // namespace luvora
