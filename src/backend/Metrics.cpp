// Prometheus text format 0.0.4: HELP and TYPE lines, then samples.
#include "backend/Metrics.h"

#include <fmt/format.h>

namespace luvora::backend {
namespace {

// Label values escape backslash, quote and newline.
std::string EscapeLabel(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == '"') escaped += '\\';
        // A newline becomes a backslash and an n, so a sample stays on one line.
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace

void Metrics::CountRequest(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    // Finds the first bound not below the duration. 0.003 s passes 0.0005, 0.001 and 0.0025 and
    // stops at index 3, the 0.005 bucket; exactly 0.005 lands there too, as `le` includes the
    // bound. 3 s passes all twelve and falls in the extra last slot.
    std::size_t bucket = 0;
    while (bucket < kBucketBounds.size() && seconds > kBucketBounds[bucket]) ++bucket;
    ++buckets_[bucket];
    latencySum_ += seconds;
    ++latencyCount_;
}

// Holds the lock throughout, so request counts, buckets, sum and total come from the same moment;
// the connection gauge is atomic and read separately.
std::string Metrics::Render(std::int64_t players) const {
    std::lock_guard lock(mutex_);
    std::string text;
    text += "# HELP luvora_http_requests_total Requests answered, by route and status.\n";
    text += "# TYPE luvora_http_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        text += fmt::format("luvora_http_requests_total{{route=\"{}\",status=\"{}\"}} {}\n",
                            EscapeLabel(key.first), key.second, count);
    }
    text += "# HELP luvora_http_request_duration_seconds Time from a request's headers to its response.\n";
    text += "# TYPE luvora_http_request_duration_seconds histogram\n";
    // CountRequest raises one bucket per request, while the format wants running totals: stored 2,
    // 1, 4 come out as 2, 3, 7.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBucketBounds.size(); ++i) {
        cumulative += buckets_[i];
        text += fmt::format("luvora_http_request_duration_seconds_bucket{{le=\"{}\"}} {}\n", kBucketBounds[i],
                            cumulative);
    }
    // Adding the overflow slot makes this total equal latencyCount_.
    cumulative += buckets_.back();
    text += fmt::format("luvora_http_request_duration_seconds_bucket{{le=\"+Inf\"}} {}\n", cumulative);
    text += fmt::format("luvora_http_request_duration_seconds_sum {}\n", latencySum_);
    text += fmt::format("luvora_http_request_duration_seconds_count {}\n", latencyCount_);
    text += "# HELP luvora_open_connections Client connections open now.\n";
    text += "# TYPE luvora_open_connections gauge\n";
    text += fmt::format("luvora_open_connections {}\n", openConnections_.load());
    if (players >= 0) {
        text += "# HELP luvora_players Player accounts in the store.\n";
        text += "# TYPE luvora_players gauge\n";
        text += fmt::format("luvora_players {}\n", players);
    }
    return text;
}

}  // namespace luvora::backend
