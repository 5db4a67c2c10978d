// Analytics readiness and the fixed event and parameter names of the game's reports.
#include "game/online/AnalyticsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/online/AnalyticsService.h"

namespace luvora {

// Reports gameplay moments as named events, but only after the analytics service has been found
// available. Awake keeps the object across scenes and starts the check, whose reply sets the flag
// held by Readiness. The Log functions go through Send, which reads that flag and then looks up
// the current service.
LUVORA_COMPONENT(AnalyticsManager) {}

namespace {
void Send(const char* name, std::vector<AnalyticsParameter> parameters) {
    if (!AnalyticsManager::IsReady()) return;  // lost, not queued
    if (AnalyticsService* service = AnalyticsService::Current()) service->LogEvent(name, parameters);
}
}  // namespace

void AnalyticsManager::Awake() {
    DontDestroyOnLoad(&gameObject());
    InitializeAnalytics();
}

const std::shared_ptr<std::atomic<bool>>& AnalyticsManager::Readiness() {
    // Each thread has its own flag; shared ownership keeps it alive for a check that outlasts the
    // thread which started it.
    thread_local const auto ready = std::make_shared<std::atomic<bool>>(false);
    return ready;
}

void AnalyticsManager::InitializeAnalytics() {
    AnalyticsService* service = AnalyticsService::Current();
    // The flag is fetched here, on the calling thread: calling Readiness() inside the handler
    // would give the worker's own flag, which IsReady on this thread does not read.
    auto done = [ready = Readiness(), log = Log::CurrentContext()](AnalyticsStatus status) {
        // Worker thread: only the flag and the (thread-safe) log are touched here.
        Log::ContextScope logScope(log);
        if (status == AnalyticsStatus::Available) {
            // Pairs with the acquire load in IsReady.
            ready->store(true, std::memory_order_release);
            Log::Info("AnalyticsManager: analytics initialised");
        } else {
            Log::Error("AnalyticsManager: analytics dependencies unresolved: {}",
                       AnalyticsStatusName(status));
        }
    };
    // With no service the handler runs right here on the calling thread, and the flag keeps its
    // value.
    if (!service) {
        done(AnalyticsStatus::NoService);
        return;
    }
    service->CheckDependencies(done);
}

void AnalyticsManager::LogLevelComplete(std::int32_t level) {
    Send("level_complete", {{"level", std::int64_t{level}}});
}

void AnalyticsManager::LogLevelFailed(std::int32_t level, const std::string& reason) {
    Send("level_failed", {{"level", std::int64_t{level}}, {"reason", reason}});
}

void AnalyticsManager::LogAdShown(const std::string& adType, const std::string& placement) {
    Send("ad_shown", {{"ad_type", adType}, {"placement", placement}});
}

void AnalyticsManager::LogAppActivation() {
    Send("app_activation", {});
}

void AnalyticsManager::LogRewardedAdCompleted(const std::string& reward) {
    Send("rewarded_ad_completed", {{"reward", reward}});
}

}  // namespace luvora
