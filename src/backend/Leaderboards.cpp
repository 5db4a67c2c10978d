// Indexes are created on first use and never removed, so a returned pointer stays valid.
#include "backend/Leaderboards.h"

#include <mutex>

namespace luvora::backend {

// Keeps one rank index per statistic and a map of display names, filled from the store by Load and
// then updated change by change through Apply. One shared mutex guards both maps; updates to an
// index happen after it is released, relying on each index staying at a fixed address.
void Leaderboards::Load(Store& store) {
    store.LoadStatistics([&](const StatisticChange& change) { ApplyStatistic(change); });
    store.LoadDisplayNames(
        [&](const std::string& id, const std::string& name) { ApplyDisplayName(id, name); });
}

void Leaderboards::ApplyStatistic(const StatisticChange& change) {
    RankIndex* index = nullptr;
    {
        std::shared_lock lock(mutex_);
        auto found = indexes_.find(change.name);
        if (found != indexes_.end()) index = found->second.get();
    }
    if (!index) {
        std::unique_lock lock(mutex_);
        // Looks again under the exclusive lock: another thread may have created the index between
        // the two locks, and replacing it would lose its entries and leave earlier pointers
        // dangling.
        auto& slot = indexes_[change.name];
        if (!slot) slot = std::make_unique<RankIndex>();
        index = slot.get();
    }
    index->Apply(change.playerId, change.value, change.seq);
}

void Leaderboards::ApplyDisplayName(const std::string& playerId, const std::string& name) {
    std::unique_lock lock(mutex_);
    displayNames_[playerId] = name;
}

void Leaderboards::Apply(const StoreChange& change) {
    if (change.kind == StoreChange::Kind::Statistic) {
        ApplyStatistic(change.statistic);
    } else {
        ApplyDisplayName(change.playerId, change.displayName);
    }
}

const RankIndex* Leaderboards::Find(const std::string& statistic) const {
    std::shared_lock lock(mutex_);
    auto found = indexes_.find(statistic);
    return found == indexes_.end() ? nullptr : found->second.get();
}

std::optional<std::string> Leaderboards::DisplayName(const std::string& playerId) const {
    std::shared_lock lock(mutex_);
    auto found = displayNames_.find(playerId);
    if (found == displayNames_.end()) return std::nullopt;
    // Copied while the lock is held, since a rename can overwrite the stored string.
    return found->second;
}

}  // namespace luvora::backend
