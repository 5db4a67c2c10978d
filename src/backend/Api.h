// The service's routes: a request in, a response out, independent of the network layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/HouseAds.h"
#include "backend/Leaderboards.h"
#include "backend/Metrics.h"
#include "backend/RateLimiter.h"
#include "backend/Sessions.h"
#include "backend/Store.h"

namespace luvora::backend {

struct ApiRequest {
    std::string method;  ///< "GET", "POST", ...
    std::string target;  ///< path and query as sent, e.g. "/v1/leaderboards/Top%20Score?max=5"
    std::string body;
    std::string authorization;  ///< the Authorization header, empty when absent
    std::string remoteAddress;  ///< for the per-address rate limit
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string route = "unknown";  ///< the matched route pattern, for metrics and the access log
};

/// A JSON error response: {"error": name, "message": message}.
ApiResponse ErrorResponse(int status, const std::string& name, const std::string& message);

/// Deepest nesting of arrays and objects in a JSON text (strings skipped), counted without
/// parsing so that hostile depth never reaches the parser.
int JsonNestingDepth(const std::string& text);

constexpr int kMaxJsonNesting = 16;
constexpr std::size_t kMaxPageEntries = 100;

struct ApiLimits {
    double rateLimit = 100;  ///< per second, per address and per session; 0 = off
};

class Api {
public:
    /// `houseAds` may be none: every advertisement request is then a no fill.
    Api(Store& store, Leaderboards& leaderboards, Sessions& sessions, Metrics& metrics, ApiLimits limits,
        HouseAds* houseAds = nullptr);

    /// Answers one request; never throws (a store failure is a 503).
    ApiResponse Handle(const ApiRequest& request);

    /// Whether the request is answered from memory (leaderboard reads), with at most one store
    /// lookup for a session ticket not seen before.
    static bool AnswersFromMemory(const ApiRequest& request);

private:
    struct Caller;
    ApiResponse Route(const ApiRequest& request);
    ApiResponse Login(const ApiRequest& request);
    ApiResponse SetDisplayName(const Caller& caller, const ApiRequest& request);
    ApiResponse PostStatistics(const Caller& caller, const ApiRequest& request);
    ApiResponse TopList(const std::string& statistic, const std::string& query);
    ApiResponse AroundMe(const Caller& caller, const std::string& statistic, const std::string& query);
    ApiResponse PlayerDataOf(const std::string& playerId);
    ApiResponse MyData(const Caller& caller);
    ApiResponse UpdateMyData(const Caller& caller, const ApiRequest& request);
    ApiResponse PickAd(const std::string& query);
    ApiResponse AdMediaFile(const std::string& name);
    ApiResponse AdEvents(const std::string& creativeId, const ApiRequest& request);
    ApiResponse Health();
    ApiResponse MetricsText();
    ApiResponse EntriesResponse(const std::vector<RankedEntry>& entries) const;

    Store& store_;
    Leaderboards& leaderboards_;
    Sessions& sessions_;
    Metrics& metrics_;
    HouseAds* houseAds_;
    RateLimiter addressLimiter_;
    RateLimiter sessionLimiter_;
};

}  // namespace luvora::backend
