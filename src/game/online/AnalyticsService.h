// The game's view of an analytics service: a readiness check and event logging.
#pragma once

#include "engine/RotatingFile.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace luvora {

/// How the readiness check ended.
enum class AnalyticsStatus {
    Available,    ///< events can be logged
    NoService,    ///< no analytics service is installed
    NotWritable,  ///< the event store cannot be written
};

const char* AnalyticsStatusName(AnalyticsStatus status);

/// One event parameter: a name with a 64-bit integer or a text value.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

/// An analytics client. The readiness check returns at once and reports its status exactly
/// once, later, on a worker thread; events are logged from the main thread.
class AnalyticsService {
public:
    using StatusHandler = std::function<void(AnalyticsStatus status)>;

    virtual ~AnalyticsService() = default;
    /// Starts checking that events can be logged; `done` runs once on a worker thread.
    virtual void CheckDependencies(StatusHandler done) = 0;
    /// Logs one event with its parameters in order. Main thread.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;

    /// The service the game reports to, or nullptr. Not owned. Installed per thread: the
    /// service of the engine running on it.
    static AnalyticsService* Current() { return current_; }
    /// Installs the service (the app at start, tests around a case); nullptr removes it.
    static void SetCurrent(AnalyticsService* service) { current_ = service; }

private:
    static inline thread_local AnalyticsService* current_ = nullptr;
};

/// Keeps events on the device: each is appended as one JSON line to analytics.jsonl in a
/// folder, for a later upload, e.g.
///   {"name":"level_failed","parameters":[{"name":"level","type":"int","value":3},
///    {"name":"reason","type":"string","value":"Time Over"}],"time":"2026-12-23T09:55:02.125Z"}
/// The check creates the folder and opens the file on a worker thread. The file is rotated like
/// the log (analytics.jsonl.1 .. .3 beside it), so events never fill the disk.
class LocalAnalyticsService : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// Stores events in `folder` (the persistent data folder), rotating the file at `maxBytes`.
    explicit LocalAnalyticsService(std::string folder,
                                   std::uintmax_t maxBytes = RotatingFile::kDefaultMaxBytes);
    /// Waits for running checks; destroy the service before whatever their handlers reach.
    ~LocalAnalyticsService() override;
    LocalAnalyticsService(const LocalAnalyticsService&) = delete;
    LocalAnalyticsService& operator=(const LocalAnalyticsService&) = delete;

    void CheckDependencies(StatusHandler done) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    /// Blocks until every check started so far has reported.
    void WaitForChecks();
    /// Where the events go.
    std::string path() const { return folder_ + "/" + kFileName; }

    /// The line an event is stored as, stamped with `utcTime` (ISO 8601).
    static std::string FormatEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters,
                                   const std::string& utcTime);

private:
    std::string folder_;
    std::mutex mutex_;  // guards file_ and workers_
    RotatingFile file_;
    std::vector<std::thread> workers_;
};

}  // namespace luvora
