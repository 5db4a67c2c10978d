// Every statistic's rank index and the display names shown beside the entries.
#pragma once

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "backend/RankIndex.h"
#include "backend/Store.h"

namespace luvora::backend {

/// In-process read side of the leaderboards, kept current by this instance's writes and by the
/// store's change notes from other instances.
class Leaderboards {
public:
    /// Loads every statistic value and display name from the store.
    void Load(Store& store);

    void ApplyStatistic(const StatisticChange& change);
    void ApplyDisplayName(const std::string& playerId, const std::string& name);
    void Apply(const StoreChange& change);

    /// The index of `statistic`, or null when nobody posted it yet.
    const RankIndex* Find(const std::string& statistic) const;
    std::optional<std::string> DisplayName(const std::string& playerId) const;

private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<RankIndex>> indexes_;
    std::unordered_map<std::string, std::string> displayNames_;
};

}  // namespace luvora::backend
