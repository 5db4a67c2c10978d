// The backend client that speaks the luvora-backend HTTP API over libcurl.
#pragma once

#include "game/online/Backend.h"
#include "game/online/CurlWorker.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace luvora {

class MainThreadQueue;

/// Requests go into a queue that one worker thread sends in order over one kept-alive
/// connection; each reply is posted to the main-thread queue, so no handler runs inside the call
/// that made the request. Every failure (offline, refused, timed out, an error status, a body
/// that is not the JSON expected) ends in the failure reply with a one-line report. The session
/// ticket lives in memory only.
class HttpBackend : public Backend {
public:
    struct Options {
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds requestTimeout{15000};  ///< the whole request, connecting included
    };

    /// `baseUrl` like "http://127.0.0.1:8080" or "https://host"; replies go to `replies`.
    HttpBackend(std::string baseUrl, MainThreadQueue& replies, Options options);
    HttpBackend(std::string baseUrl, MainThreadQueue& replies)
        : HttpBackend(std::move(baseUrl), replies, Options{}) {}
    /// Abandons queued requests and the one in flight (their replies never come) and joins the worker.
    ~HttpBackend() override;
    HttpBackend(const HttpBackend&) = delete;
    HttpBackend& operator=(const HttpBackend&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }

    bool IsClientLoggedIn() const override;
    void LoginWithCustomId(std::string customId, bool createAccount, LoginHandler onSuccess,
                           FailureHandler onFailure) override;
    void UpdateDisplayName(std::string displayName, DisplayNameHandler onSuccess,
                           FailureHandler onFailure) override;
    void UpdatePlayerStatistics(std::vector<StatisticUpdate> statistics, SuccessHandler onSuccess,
                                FailureHandler onFailure) override;
    void GetLeaderboard(std::string statistic, int start, int maxEntries, LeaderboardHandler onSuccess,
                        FailureHandler onFailure) override;
    void GetLeaderboardAroundPlayer(std::string statistic, int maxEntries, LeaderboardHandler onSuccess,
                                    FailureHandler onFailure) override;
    void GetPlayerData(std::string playerId, UserDataHandler onSuccess, FailureHandler onFailure) override;
    void UpdateUserData(UserDataEntries keysToSet, std::vector<std::string> keysToRemove,
                        UserDataPermission permission, SuccessHandler onSuccess,
                        FailureHandler onFailure) override;
    void GetUserData(UserDataHandler onSuccess, FailureHandler onFailure) override;

    struct Session;
    struct Request;

private:
    void Enqueue(Request request);
    /// Worker thread: sends `request` and returns its reply for the main thread.
    std::function<void()> Send(CurlWorker::Connection& connection, const Request& request);

    std::string baseUrl_;
    MainThreadQueue& replies_;
    std::shared_ptr<Session> session_;
    std::unique_ptr<CurlWorker> worker_;  ///< last: stopped before the rest goes
};

}  // namespace luvora
