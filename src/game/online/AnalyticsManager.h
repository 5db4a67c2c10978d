// Gameplay analytics: starts the analytics service and reports level and ad events.
#pragma once

#include "engine/Component.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace luvora {

/// Survives scene changes (every copy does, and each starts its own readiness check). The
/// reporting operations need no instance; until a check has succeeded they drop their event.
class AnalyticsManager : public Component {
public:
    /// True once a readiness check started on this thread's engine reported the service
    /// available; never false again.
    static bool IsReady() { return Readiness()->load(std::memory_order_acquire); }

    /// Starts the current service's readiness check; its reply arrives on a worker thread.
    void InitializeAnalytics();

    /// "level_complete" with "level" (the level's build index).
    static void LogLevelComplete(std::int32_t level);
    /// "level_failed" with "level" and "reason".
    static void LogLevelFailed(std::int32_t level, const std::string& reason);
    /// "ad_shown" with "ad_type" and "placement".
    static void LogAdShown(const std::string& adType, const std::string& placement);
    /// "rewarded_ad_completed" with "reward".
    static void LogRewardedAdCompleted(const std::string& reward);
    /// "app_activation", no parameters: the app was opened (the social start-up reports it).
    static void LogAppActivation();

    /// Tests only: back to the state of a fresh run.
    static void ResetReadinessForTests() { Readiness()->store(false, std::memory_order_release); }

    void Awake() override;

private:
    // The flag of the engine on the calling thread. Written once, from the readiness check's
    // worker thread (which holds on to it); read before every event.
    static const std::shared_ptr<std::atomic<bool>>& Readiness();
};

}  // namespace luvora
