// Access log lines: time, remote address, method, route pattern, status, duration, bytes.
#include "backend/AccessLog.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace luvora::backend {

AccessLog::AccessLog(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

void AccessLog::Write(const std::string& remoteAddress, const std::string& method, const std::string& route,
                      int status, double seconds, std::size_t bytes) {
    auto now = std::chrono::system_clock::now();
    std::time_t time = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char stamp[40];
    std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ", int(millis));

    // Methods come from the client; only well-formed ones reach here, but the JSON stays valid
    // whatever they hold (invalid UTF-8 is replaced).
    nlohmann::json line = {{"time", stamp},  {"remote", remoteAddress}, {"method", method},
                           {"route", route}, {"status", status},        {"durationMs", seconds * 1000},
                           {"bytes", bytes}};
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    if (sink_) {
        sink_(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

}  // namespace luvora::backend
