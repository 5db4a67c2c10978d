#include "game/levels/MazeGenerator.h"

#include "engine/Assert.h"
#include "game/levels/MazeCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace luvora {

namespace {

/// splitmix64: tiny, well mixed, and the same everywhere (std's distributions are not).
class SeedStream {
public:
    explicit SeedStream(std::uint32_t seed) : state_(0x4C75766F72614D7AULL ^ seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// A whole number in [0, count).
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

constexpr float kBoard = 2.25f;
// Ring radii and gap widths as the hand-made levels use them: every gap lets a ball through
// with room to spare, and a wider gap further in keeps the last steps from dragging on.
constexpr std::array<float, 4> kFourRings = {0.45f, 0.95f, 1.45f, 1.9f};
constexpr std::array<float, 3> kThreeRings = {0.45f, 1.0f, 1.55f};
constexpr std::array<float, 4> kGapWidths = {70.0f, 50.0f, 40.0f, 36.0f};
constexpr float kSpokeClearance = 0.04f;  // between a spoke's end and the ring wall
constexpr float kSpokeGapMargin = 15.0f;  // degrees kept free beside a gap's edge
constexpr std::array<std::array<float, 3>, 6> kWallColours = {{{0.4f, 0.62f, 0.9f},
                                                               {0.36f, 0.78f, 0.5f},
                                                               {0.86f, 0.36f, 0.42f},
                                                               {0.5f, 0.46f, 0.92f},
                                                               {0.92f, 0.64f, 0.3f},
                                                               {0.3f, 0.76f, 0.78f}}};

float Normalised(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

/// Shortest angle between two directions, degrees in [0, 180].
float Apart(float a, float b) {
    const float d = std::fabs(Normalised(a) - Normalised(b));
    return std::min(d, 360.0f - d);
}

/// Region index 0 is the goal disc inside ring 0; region k lies between ring k-1 and ring k;
/// the last lies outside the outer ring. A spoke splits a region when it spans it wall to wall.
bool SpokeSpans(const SpokeLayout& spoke, float inner, float outer) {
    return spoke.from <= inner + 2.0f * kSpokeClearance && spoke.to >= outer - 2.0f * kSpokeClearance;
}

/// The sector of region `region` that holds direction `angle`: index of the spoke counter-
/// clockwise before it, in the region's sorted spoke list (0 when the region is whole).
int SectorOf(const std::vector<float>& sortedSpokes, float angle) {
    if (sortedSpokes.size() < 2) return 0;
    angle = Normalised(angle);
    int sector = static_cast<int>(sortedSpokes.size()) - 1;  // before the first spoke: the last one's
    for (std::size_t i = 0; i < sortedSpokes.size(); ++i) {
        if (angle >= sortedSpokes[i]) sector = static_cast<int>(i);
    }
    return sector;
}

struct Regions {
    std::vector<float> bounds;                    // region k spans bounds[k] .. bounds[k + 1]
    std::vector<std::vector<float>> spokeAngles;  // per region, sorted, normalised
    std::vector<int> firstNode;                   // node of region k's sector 0
    int nodes = 0;
};

Regions RegionsOf(const LevelDescription& level) {
    Regions r;
    r.bounds.push_back(0.0f);
    for (const RingLayout& ring : level.rings) r.bounds.push_back(ring.radius);
    r.bounds.push_back(level.board);
    const std::size_t count = r.bounds.size() - 1;
    r.spokeAngles.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        for (const SpokeLayout& spoke : level.spokes) {
            if (SpokeSpans(spoke, r.bounds[k], r.bounds[k + 1]))
                r.spokeAngles[k].push_back(Normalised(spoke.angle));
        }
        std::sort(r.spokeAngles[k].begin(), r.spokeAngles[k].end());
        r.firstNode.push_back(r.nodes);
        r.nodes += std::max<int>(1, static_cast<int>(r.spokeAngles[k].size()));
    }
    return r;
}

int RegionOfRadius(const Regions& r, float radius) {
    for (std::size_t k = 0; k + 1 < r.bounds.size(); ++k) {
        if (radius < r.bounds[k + 1]) return static_cast<int>(k);
    }
    return static_cast<int>(r.bounds.size()) - 2;
}

}  // namespace

bool EveryBallReachesGoal(const LevelDescription& level) {
    const Regions r = RegionsOf(level);
    std::vector<int> parent(static_cast<std::size_t>(r.nodes));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        return x;
    };
    auto join = [&](int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); };
    auto node = [&](int region, float angle) {
        return r.firstNode[static_cast<std::size_t>(region)] +
               SectorOf(r.spokeAngles[static_cast<std::size_t>(region)], angle);
    };
    for (std::size_t k = 0; k < level.rings.size(); ++k) {
        const RingLayout& ring = level.rings[k];
        const int inside = static_cast<int>(k), outside = static_cast<int>(k) + 1;
        if (ring.gaps.empty()) continue;
        if (ring.spin != 0.0f) {
            // Its gaps sweep past every sector on both sides in turn.
            for (int a = 0;
                 a <
                 std::max<int>(1, static_cast<int>(r.spokeAngles[static_cast<std::size_t>(inside)].size()));
                 ++a)
                join(r.firstNode[static_cast<std::size_t>(inside)] + a,
                     r.firstNode[static_cast<std::size_t>(outside)]);
            for (int a = 0;
                 a <
                 std::max<int>(1, static_cast<int>(r.spokeAngles[static_cast<std::size_t>(outside)].size()));
                 ++a)
                join(r.firstNode[static_cast<std::size_t>(outside)] + a,
                     r.firstNode[static_cast<std::size_t>(outside)]);
            continue;
        }
        for (const glm::vec2& gap : ring.gaps) {
            // A spoke standing in the gap would block it: such a gap joins nothing.
            bool blocked = false;
            for (const SpokeLayout& spoke : level.spokes) {
                const bool touches = spoke.from <= ring.radius + kSpokeClearance * 2.0f &&
                                     spoke.to >= ring.radius - kSpokeClearance * 2.0f;
                if (touches && Apart(spoke.angle, gap.x) <= gap.y * 0.5f) blocked = true;
            }
            if (!blocked) join(node(inside, gap.x), node(outside, gap.x));
        }
    }
    const int goal = find(node(0, 0.0f));
    for (const BoardPoint& ball : level.balls) {
        if (find(node(RegionOfRadius(r, ball.radius), ball.angle)) != goal) return false;
    }
    return true;
}

LevelDescription GenerateMaze(std::uint32_t seed) {
    seed &= kMazeSeedCount - 1;
    SeedStream random(seed);
    LevelDescription level;
    level.title = "Maze " + MazeCodeOf(seed);
    level.hint = "A maze of its own: share its code to race a friend through it.";
    level.time = 300.0f;
    level.exclusive = 150.0f;
    const auto& colour =
        kWallColours[static_cast<std::size_t>(random.Below(static_cast<int>(kWallColours.size())))];
    level.wallColor = glm::vec3(colour[0], colour[1], colour[2]);

    const bool four = random.Chance(60);
    // Four rings take the grand maze's wider board, so the outer lane still holds a ball.
    level.board = four ? kBoard + 0.05f : kBoard;
    const float ballRadius = four ? 2.08f : 1.9f;
    const std::vector<float> radii = four ? std::vector<float>(kFourRings.begin(), kFourRings.end())
                                          : std::vector<float>(kThreeRings.begin(), kThreeRings.end());
    // Gaps: each ring's first gap turns away from the one inside it, so the way in winds.
    int previous = random.Below(24) * 15;
    for (std::size_t k = 0; k < radii.size(); ++k) {
        RingLayout ring;
        ring.radius = radii[k];
        const float width = kGapWidths[k];
        const int first = k == 0 ? previous : (previous + 90 + random.Below(7) * 15) % 360;
        ring.gaps.push_back({static_cast<float>(first), width});
        if (k > 0 && random.Chance(40)) {
            const int second = (first + 120 + random.Below(9) * 15) % 360;
            ring.gaps.push_back({static_cast<float>(second), width});
        }
        previous = first;
        level.rings.push_back(ring);
    }
    // At most one turning ring, never the goal's: it makes the timing matter.
    int spinning = -1;
    if (random.Chance(50)) {
        spinning = 1 + random.Below(static_cast<int>(radii.size()) - 1);
        const float speeds[] = {15.0f, 20.0f, 25.0f};
        level.rings[static_cast<std::size_t>(spinning)].spin =
            speeds[random.Below(3)] * (random.Chance(50) ? 1.0f : -1.0f);
    }
    // Spokes between ring k-1 and ring k, clear of both rings' gaps and of a turning ring.
    const int spokesWanted = 1 + random.Below(3);
    for (int attempt = 0; attempt < 24 && static_cast<int>(level.spokes.size()) < spokesWanted; ++attempt) {
        const int k = 1 + random.Below(static_cast<int>(radii.size()) - 1);
        if (k == spinning || k - 1 == spinning) continue;
        const float angle = static_cast<float>(random.Below(24) * 15);
        bool clear = true;
        for (int ring : {k - 1, k}) {
            for (const glm::vec2& gap : level.rings[static_cast<std::size_t>(ring)].gaps) {
                if (Apart(angle, gap.x) < gap.y * 0.5f + kSpokeGapMargin) clear = false;
            }
        }
        for (const SpokeLayout& other : level.spokes) {
            if (Apart(angle, other.angle) < 30.0f) clear = false;
        }
        if (!clear) continue;
        level.spokes.push_back({angle, radii[static_cast<std::size_t>(k - 1)] + kSpokeClearance,
                                radii[static_cast<std::size_t>(k)] - kSpokeClearance});
        // Balls are placed after the spokes; a pocket with no gap onward would trap whoever
        // rolls in, so a spoke that leaves any part of the way unreachable goes.
        LevelDescription probe = level;
        for (int a = 0; a < 24; ++a) probe.balls.push_back({static_cast<float>(a * 15), ballRadius});
        if (!EveryBallReachesGoal(probe)) level.spokes.pop_back();
    }
    // Balls beyond the outer ring, at different places around it.
    std::vector<int> slots(12);
    std::iota(slots.begin(), slots.end(), 0);
    for (int i = 0; i < kGeneratedMazeBalls; ++i) {
        const int pick = i + random.Below(12 - i);
        std::swap(slots[static_cast<std::size_t>(i)], slots[static_cast<std::size_t>(pick)]);
        level.balls.push_back({static_cast<float>(slots[static_cast<std::size_t>(i)] * 30), ballRadius});
    }
    level.endless = true;
    level.mazeCode = MazeCodeOf(seed);
    // Spokes that would trap a ball were taken back above; the balls sit outside every ring.
    LUVORA_ASSERT(EveryBallReachesGoal(level), "a generated maze leaves a ball no way to the goal");
    return level;
}

nlohmann::json LevelDescriptionToJson(const LevelDescription& level) {
    using nlohmann::json;
    json out = {{"title", level.title},
                {"hint", level.hint},
                {"time", level.time},
                {"exclusive", level.exclusive},
                {"coins", {level.normalCoins, level.exclusiveCoins}},
                {"board", level.board}};
    if (level.wallColor) out["wallColor"] = {level.wallColor->x, level.wallColor->y, level.wallColor->z};
    json rings = json::array();
    for (const RingLayout& ring : level.rings) {
        json gaps = json::array();
        for (const glm::vec2& gap : ring.gaps) gaps.push_back({gap.x, gap.y});
        json r = {{"radius", ring.radius}, {"gaps", gaps}};
        if (ring.spin != 0.0f) r["spin"] = ring.spin;
        rings.push_back(r);
    }
    out["rings"] = rings;
    json spokes = json::array();
    for (const SpokeLayout& s : level.spokes)
        spokes.push_back({{"angle", s.angle}, {"from", s.from}, {"to", s.to}});
    if (!spokes.empty()) out["spokes"] = spokes;
    json balls = json::array();
    for (const BoardPoint& b : level.balls) balls.push_back({b.angle, b.radius});
    out["balls"] = balls;
    return out;
}

}  // namespace luvora
