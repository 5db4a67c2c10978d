// An analytics service for tests: its readiness check answers when the test says so.
#pragma once

#include "game/online/AnalyticsService.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace luvora::testing {

/// A service whose check answers only when the test says so, from a thread of its own.
class HeldAnalyticsService : public AnalyticsService {
public:
    void CheckDependencies(StatusHandler done) override { pending_.push_back(std::move(done)); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    /// Answers every pending check with `status` on a worker thread and waits for it.
    void Answer(AnalyticsStatus status) {
        std::thread worker([this, status] {
            for (auto& done : pending_) done(status);
        });
        worker.join();
        pending_.clear();
    }
    std::size_t pendingChecks() const { return pending_.size(); }

    std::vector<std::pair<std::string, std::vector<AnalyticsParameter>>> events;

private:
    std::vector<StatusHandler> pending_;
};

}  // namespace luvora::testing
