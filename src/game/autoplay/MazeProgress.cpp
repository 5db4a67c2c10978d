// Shortest roll to the goal over a polar grid of the maze's channels.
#include "game/autoplay/MazeProgress.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/levels/Maze.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <tuple>

namespace luvora::autoplay {

namespace {

// Cuts the maze into channels between the rings and 72 angular bins, searches once outward from
// the goal, and answers distance queries from the resulting table. MazeLayout::Of takes a snapshot
// of the maze, the MazeProgress constructor turns it into blocked and open flags and runs the
// search, and DistanceLeft then only looks up and blends. The table is fixed after construction,
// so once a ring has turned, a new layout and a new MazeProgress are needed. Rings must arrive in
// ascending radius, which Of ensures and the constructor relies on.
constexpr float kBinDegrees = 360.0f / static_cast<float>(MazeProgress::kBins);
// Being finite matters in DistanceLeft: infinity times a blend weight of zero would give NaN.
constexpr float kUnreachable = 1e6f;

// fmod keeps the sign of its input, so -30 stays -30 and is then lifted to 330. A tiny negative
// input can round up to 360 itself, so a bin index derived from this still needs the modulo.
float Wrap360(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

/// The unsigned turn between two angles, degrees in [0, 180].
float AngleBetween(float a, float b) {
    // For 350 and 10 the wrapped difference is 340, which is folded back to 20.
    const float d = Wrap360(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

float BinCentre(int bin) {
    return (static_cast<float>(bin) + 0.5f) * kBinDegrees;
}

}  // namespace

MazeLayout MazeLayout::Of(const Maze& maze) {
    MazeLayout layout;
    layout.boardRadius = maze.boardRadius;
    layout.wallThickness = maze.wallThickness;
    const Transform& self = maze.transform();
    for (std::size_t i = 0; i < maze.rings.size(); ++i) {
        const MazeRing& source = maze.rings[i];
        Ring ring;
        ring.radius = source.radius;
        // A turning ring's holder carries its gaps round with it.
        const Transform* holder = self.Find("Ring" + std::to_string(i + 1));
        const glm::quat turn = holder ? holder->localRotation() : glm::quat(1, 0, 0, 0);
        for (const MazeGap& gap : source.gaps) {
            const float a = glm::radians(gap.angle);
            // Angles run from +z toward +x, so sine goes to x and cosine to z: a gap at 90 points
            // along (1, 0, 0). The atan2(x, z) below reads the turned direction back in the same
            // convention.
            const glm::vec3 direction = turn * glm::vec3(std::sin(a), 0.0f, std::cos(a));
            ring.gaps.push_back({Wrap360(glm::degrees(std::atan2(direction.x, direction.z))), gap.width});
        }
        layout.rings.push_back(std::move(ring));
    }
    // Sorting has to follow the holder lookup, because the names "Ring1", "Ring2" go by the order
    // of maze.rings, not by radius.
    std::sort(layout.rings.begin(), layout.rings.end(),
              [](const Ring& a, const Ring& b) { return a.radius < b.radius; });
    for (const MazeSpoke& spoke : maze.spokes) layout.spokes.push_back({spoke.angle, spoke.from, spoke.to});
    return layout;
}

MazeProgress::MazeProgress(const MazeLayout& layout, float ballRadius) {
    for (const MazeLayout::Ring& ring : layout.rings) ringRadii_.push_back(ring.radius);
    const int channels = static_cast<int>(layout.rings.size()) + 1;
    std::vector<float> mid(static_cast<std::size_t>(channels), 0.0f);
    std::vector<float> outer(static_cast<std::size_t>(channels), 0.0f);
    inner_.assign(static_cast<std::size_t>(channels), 0.0f);
    // Rings at 0.5 and 1.0 on a board of radius 2.25 give three channels with middles 0, 0.75 and
    // 1.625. Without rings only the goal channel remains.
    for (int k = 0; k < channels; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        inner_[ku] = k == 0 ? 0.0f : ringRadii_[ku - 1];
        outer[ku] = k + 1 < channels ? ringRadii_[ku] : layout.boardRadius;
        mid[ku] = k == 0 ? 0.0f : 0.5f * (inner_[ku] + outer[ku]);
    }

    // blocked[k][b]: a spoke stands between bin b and bin b+1 in channel k.
    std::vector<std::array<bool, kBins>> blocked(static_cast<std::size_t>(channels));
    for (auto& row : blocked) row.fill(false);
    for (const MazeLayout::Spoke& spoke : layout.spokes) {
        const float from = std::min(spoke.from, spoke.to), to = std::max(spoke.from, spoke.to);
        // Bins are joined centre to centre, hence the shift by half a bin: a spoke at 10 degrees
        // gives 7.5 / 5, so bin 1, and stands between the centres 7.5 and 12.5. A spoke at 0 wraps
        // to bin 71.
        const int bin =
            static_cast<int>(std::floor(Wrap360(spoke.angle - 0.5f * kBinDegrees) / kBinDegrees)) % kBins;
        for (int k = 1; k < channels; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            const float wall = layout.wallThickness;
            const float overlap = std::min(to, outer[ku]) - std::max(from, inner_[ku]);
            // In a channel from 0.5 to 1.0 with walls of 0.08, a spoke covering 0.1 leaves 0.32,
            // enough for a ball of radius 0.12; one covering the full width leaves less than
            // nothing and blocks.
            const float room = (outer[ku] - inner_[ku]) - wall - std::max(overlap, 0.0f);
            if (overlap > 0.0f && room < 2.0f * ballRadius) blocked[ku][static_cast<std::size_t>(bin)] = true;
        }
    }
    // open[k][b]: a ball in channel k at bin b can pass inward through the ring at inner_[k].
    std::vector<std::array<bool, kBins>> open(static_cast<std::size_t>(channels));
    for (auto& row : open) row.fill(false);
    for (int k = 1; k < channels; ++k) {
        const MazeLayout::Ring& ring = layout.rings[static_cast<std::size_t>(k - 1)];
        const float ballHalfAngle = glm::degrees(ballRadius / std::max(ring.radius, 1e-3f));
        for (int b = 0; b < kBins; ++b) {
            for (glm::vec2 gap : ring.gaps) {
                // The ball's centre must keep its own half angle away from the gap's edges. At
                // ring radius 1 a ball of 0.12 takes about 6.9 degrees, so a gap 30 wide is
                // passable within 8.1 of its centre. The lower limit of half a bin lets a narrow
                // gap between two bin centres still reach one of them.
                const float reach = std::max(0.5f * gap.y - ballHalfAngle, 0.5f * kBinDegrees);
                if (gap.y > 0.0f && AngleBetween(BinCentre(b), gap.x) <= reach) {
                    open[static_cast<std::size_t>(k)][static_cast<std::size_t>(b)] = true;
                }
            }
        }
    }

    // Dijkstra from the goal channel outwards.
    distance_.assign(static_cast<std::size_t>(channels), {});
    for (auto& row : distance_) row.fill(kUnreachable);
    using Item = std::tuple<float, int, int>;
    // Distance comes first in the tuple, so std::greater puts the nearest entry on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int b = 0; b < kBins; ++b) {
        distance_[0][static_cast<std::size_t>(b)] = 0.0f;
        queue.emplace(0.0f, 0, b);
    }
    auto relax = [&](int k, int b, float d) {
        float& slot = distance_[static_cast<std::size_t>(k)][static_cast<std::size_t>(b)];
        if (d < slot) {
            slot = d;
            queue.emplace(d, k, b);
        }
    };
    // Crossing a ring costs the difference of the two channel middles. These costs add up to the
    // middle radius itself, so a bin in line with open gaps all the way in holds exactly mid.
    // Ascending radii keep the costs from going negative, which Dijkstra needs.
    while (!queue.empty()) {
        const auto [d, k, b] = queue.top();
        queue.pop();
        const auto ku = static_cast<std::size_t>(k);
        // relax leaves the older, longer entries in the queue; they are dropped here.
        if (d > distance_[ku][static_cast<std::size_t>(b)]) continue;
        if (k > 0) {
            // The arc of one bin along the middle of the channel: about 0.065 at radius 0.75.
            const float step = mid[ku] * glm::radians(kBinDegrees);
            // Adding kBins before subtracting keeps the index from going negative at bin 0. The
            // flag for the step back is the one stored under previous, since a flag belongs to the
            // lower bin of its pair.
            const int next = (b + 1) % kBins, previous = (b + kBins - 1) % kBins;
            if (!blocked[ku][static_cast<std::size_t>(b)]) relax(k, next, d + step);
            if (!blocked[ku][static_cast<std::size_t>(previous)]) relax(k, previous, d + step);
        }
        // Outward: from channel k to channel k+1 through a gap of the ring between them.
        if (k + 1 < channels && open[ku + 1][static_cast<std::size_t>(b)])
            relax(k + 1, b, d + mid[ku + 1] - mid[ku]);
    }
    // Keep what the bins cannot know: whether a spoke sits between two neighbours.
    blocked_ = std::move(blocked);
    mid_ = std::move(mid);
}

// Counts the rings whose radius is at most the given one, so a ball exactly on a ring belongs to
// the channel outside it. Beyond the board's edge the result is still the outermost channel.
int MazeProgress::ChannelAt(float radius) const {
    return static_cast<int>(std::upper_bound(ringRadii_.begin(), ringRadii_.end(), radius) -
                            ringRadii_.begin());
}

float MazeProgress::DistanceLeft(glm::vec2 local) const {
    const float radius = glm::length(local);
    const int k = ChannelAt(radius);
    if (k == 0) return 0.0f;
    const auto ku = static_cast<std::size_t>(k);
    const float angle = Wrap360(glm::degrees(std::atan2(local.x, local.y)));
    // Position measured in bins from the centre of bin 0. At 1 degree f is -0.3, so b0 wraps to
    // 71, b1 is 0 and t is 0.7: bin 0 gets the larger weight.
    const float f = angle / kBinDegrees - 0.5f;
    const float floorF = std::floor(f);
    const int b0 = (static_cast<int>(floorF) + kBins) % kBins;
    const int b1 = (b0 + 1) % kBins;
    const float t = f - floorF;
    const auto& row = distance_[ku];
    float along;
    // The two sides of a spoke can be far apart in distance. With 0.9 and 4.1 on either side and t
    // at 0.3, blending would give 1.86, which fits neither side; the nearer bin gives 0.9.
    if (blocked_[ku][static_cast<std::size_t>(b0)]) {
        along = row[static_cast<std::size_t>(t < 0.5f ? b0 : b1)];
    } else {
        along = row[static_cast<std::size_t>(b0)] * (1.0f - t) + row[static_cast<std::size_t>(b1)] * t;
    }
    // Pressed against the inner wall is closer than the middle of the channel.
    return along + (radius - mid_[ku]);
}

}  // namespace luvora::autoplay
