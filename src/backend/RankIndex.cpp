// Rank index operations; every public call takes the lock once.
#include "backend/RankIndex.h"

#include <algorithm>
#include <mutex>

namespace luvora::backend {

// Keeps a leaderboard in memory by pairing each player's current key with a tree sorted on it. An
// update swaps the old key for the new one under the exclusive lock, while queries find the key by
// player and ask the tree for its position under the shared lock. Player numbers are given once
// and never reused, so they stay valid as indexes.
bool RankIndex::Apply(const std::string& playerId, std::int32_t value, std::int64_t seq) {
    std::unique_lock lock(mutex_);
    auto [found, inserted] = numbers_.try_emplace(playerId, std::uint32_t(players_.size()));
    if (inserted) {
        players_.push_back(playerId);
        current_.emplace_back();
    }
    std::uint32_t number = found->second;
    std::optional<Key>& current = current_[number];
    if (current && current->value >= value) return false;
    // The old key must leave the tree before `current` is overwritten, since it is the only way to
    // find that node; otherwise the player would be ranked twice.
    if (current) tree_.erase(*current);
    current = Key{value, seq, number};
    tree_.insert(*current);
    return true;
}

std::optional<std::int64_t> RankIndex::RankOf(const std::string& playerId) const {
    std::shared_lock lock(mutex_);
    auto found = numbers_.find(playerId);
    if (found == numbers_.end() || !current_[found->second]) return std::nullopt;
    return std::int64_t(tree_.order_of_key(*current_[found->second]));
}

// The caller must hold the lock. Positions outside the list give an empty page.
std::vector<RankedEntry> RankIndex::PageLocked(std::int64_t start, std::size_t count) const {
    std::vector<RankedEntry> page;
    if (start < 0 || std::size_t(start) >= tree_.size()) return page;
    page.reserve(std::min(count, tree_.size() - std::size_t(start)));
    auto it = tree_.find_by_order(std::size_t(start));
    for (std::int64_t position = start; it != tree_.end() && page.size() < count; ++it, ++position) {
        page.push_back({players_[it->player], it->value, position});
    }
    return page;
}

std::vector<RankedEntry> RankIndex::Page(std::int64_t start, std::size_t count) const {
    std::shared_lock lock(mutex_);
    return PageLocked(start, count);
}

std::vector<RankedEntry> RankIndex::Around(const std::string& playerId, std::size_t count) const {
    std::shared_lock lock(mutex_);
    auto found = numbers_.find(playerId);
    if (count == 0 || found == numbers_.end() || !current_[found->second]) return {};
    auto rank = std::int64_t(tree_.order_of_key(*current_[found->second]));
    // Centre the player, then slide the window back inside the list.
    std::int64_t start = rank - std::int64_t(count / 2);
    // With 10 players, count 4 and rank 9, start goes from 7 to 6, so the page is still full. A
    // list shorter than count gives a negative start, which the next line lifts to 0.
    start = std::min(start, std::int64_t(tree_.size()) - std::int64_t(count));
    start = std::max<std::int64_t>(start, 0);
    return PageLocked(start, count);
}

std::size_t RankIndex::Size() const {
    std::shared_lock lock(mutex_);
    return tree_.size();
}

}  // namespace luvora::backend
