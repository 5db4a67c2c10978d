// An order-statistic index of one statistic: rank and pages in O(log n).
#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace luvora::backend {

/// One ranked player. `position` is 0 for first place.
struct RankedEntry {
    std::string playerId;
    std::int32_t value = 0;
    std::int64_t position = 0;
};

/// Players ordered by value descending, then by who reached the value first (`seq` ascending),
/// then by player id. A red-black tree with subtree sizes answers rank and position queries in
/// O(log n). Thread-safe: readers share, writers exclude.
class RankIndex {
public:
    RankIndex() = default;
    RankIndex(const RankIndex&) = delete;  // the tree's order points at players_
    RankIndex& operator=(const RankIndex&) = delete;

    /// Records that a player reached `value` at `seq`; ignored unless it raises the player's
    /// value (the same change may arrive twice: from this instance's write and its notification).
    /// Returns whether the index changed.
    bool Apply(const std::string& playerId, std::int32_t value, std::int64_t seq);

    /// The player's 0-based position, or none when unranked.
    std::optional<std::int64_t> RankOf(const std::string& playerId) const;
    /// At most `count` entries from position `start`.
    std::vector<RankedEntry> Page(std::int64_t start, std::size_t count) const;
    /// A window of at most `count` entries holding the player, who comes first when count is 1;
    /// empty when the player is unranked.
    std::vector<RankedEntry> Around(const std::string& playerId, std::size_t count) const;
    std::size_t Size() const;

private:
    struct Key {
        std::int32_t value;
        std::int64_t seq;
        std::uint32_t player;  ///< index into players_
    };
    struct Order {
        const std::vector<std::string>* players;
        bool operator()(const Key& a, const Key& b) const {
            if (a.value != b.value) return a.value > b.value;
            if (a.seq != b.seq) return a.seq < b.seq;
            if (a.player == b.player) return false;
            return (*players)[a.player] < (*players)[b.player];
        }
    };
    using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Order, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    std::vector<RankedEntry> PageLocked(std::int64_t start, std::size_t count) const;

    mutable std::shared_mutex mutex_;
    std::vector<std::string> players_;                        // interned ids
    std::unordered_map<std::string, std::uint32_t> numbers_;  // id -> index in players_
    std::vector<std::optional<Key>> current_;                 // by player number
    Tree tree_{Order{&players_}};
};

}  // namespace luvora::backend
