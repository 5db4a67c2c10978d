// Request counters, the latency histogram and gauges, rendered in the Prometheus text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace luvora::backend {

class Metrics {
public:
    /// Counts one answered request by route (its pattern, not the raw path) and status.
    void CountRequest(const std::string& route, int status, double seconds);
    void ConnectionOpened() { ++openConnections_; }
    void ConnectionClosed() { --openConnections_; }
    std::int64_t OpenConnections() const { return openConnections_; }

    /// The exposition text; `players` is the store's player count (negative: unknown).
    std::string Render(std::int64_t players) const;

    static constexpr std::array<double, 12> kBucketBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                             0.05,   0.1,   0.25,   0.5,   1,    2.5};

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::array<std::uint64_t, kBucketBounds.size() + 1> buckets_{};  // last: +Inf
    double latencySum_ = 0;
    std::uint64_t latencyCount_ = 0;
    std::atomic<std::int64_t> openConnections_{0};
};

}  // namespace luvora::backend
