// The on-device analytics store: a readiness check on a worker thread and JSON lines.
#include "game/online/AnalyticsService.h"

#include "engine/FileSystem.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace luvora {

// Keeps analytics events as JSON lines in a local file that is opened by a readiness check.
// CheckDependencies starts a worker that creates the folder, opens the file and reports the
// status; LogEvent appends only while the file is open. mutex_ covers the file and the worker
// list, and WaitForChecks joins the workers.
const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available:
            return "Available";
        case AnalyticsStatus::NoService:
            return "NoService";
        case AnalyticsStatus::NotWritable:
            return "NotWritable";
    }
    return "?";
}

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    // The remainder after whole seconds is the millisecond part, padded to three digits: 7 prints
    // as 007.
    const auto seconds = time_point_cast<std::chrono::seconds>(now);
    const auto millis = (now - seconds).count();
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(system_clock::to_time_t(seconds)), millis);
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string folder, std::uintmax_t maxBytes)
    : folder_(std::move(folder)), file_(folder_ + "/" + kFileName, maxBytes) {}

LocalAnalyticsService::~LocalAnalyticsService() {
    // The workers use mutex_ and file_, so they must end before the members go.
    WaitForChecks();
}

void LocalAnalyticsService::CheckDependencies(StatusHandler done) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, done = std::move(done)] {
        AnalyticsStatus status = AnalyticsStatus::NotWritable;
        {
            std::lock_guard fileLock(mutex_);
            // A repeated check finds the file open and reports Available without opening it again.
            if (!file_.IsOpen() && EnsureFolder(folder_)) file_.Open();
            if (file_.IsOpen()) status = AnalyticsStatus::Available;
        }
        // Called after the lock is released, so the handler can log an event without deadlocking
        // on mutex_.
        done(status);
    });
}

void LocalAnalyticsService::WaitForChecks() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        // The threads are taken out under the lock but joined without it: a worker needs mutex_ to
        // finish, so joining while holding it would deadlock.
        running.swap(workers_);
    }
    for (std::thread& worker : running) worker.join();
}

std::string LocalAnalyticsService::FormatEvent(const std::string& name,
                                               const std::vector<AnalyticsParameter>& parameters,
                                               const std::string& utcTime) {
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameters"] = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& parameter : parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = parameter.name;
        if (const auto* number = std::get_if<std::int64_t>(&parameter.value)) {
            entry["type"] = "int";
            entry["value"] = *number;
        } else {
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(parameter.value);
        }
        line["parameters"].push_back(std::move(entry));
    }
    line["time"] = utcTime;
    // Indent -1 keeps the event on one line, and invalid UTF-8 is replaced where dump would
    // otherwise throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
    const std::string line = FormatEvent(name, parameters, UtcNow());
    std::lock_guard lock(mutex_);
    if (!file_.IsOpen()) return;  // not checked, or not writable: the event is lost
    file_.AppendLine(line);
}

}  // namespace luvora
