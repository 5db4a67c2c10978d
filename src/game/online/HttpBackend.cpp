// The HTTP backend client: one worker thread, one curl handle, replies through the main thread.
#include "game/online/HttpBackend.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <curl/curl.h>  // curl_escape
#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace luvora {

using nlohmann::json;

/// Shared by the client and the replies it posts, which may run after the client is gone.
struct HttpBackend::Session {
    // Guards the ticket only; the login flag is atomic and needs no lock.
    std::mutex mutex;
    std::string ticket;                  ///< worker thread: the next requests carry it
    // Can lag behind the ticket: requests sent after the login answer already carry the ticket,
    // while this stays false until the main thread runs the reply.
    std::atomic<bool> loggedIn = false;  ///< main thread: flips when the login reply is delivered
};

/// One queued request. `onJson` runs on the worker with the parsed 2xx body and returns the work
/// to post; it throws std::runtime_error when the body does not have the expected shape.
struct HttpBackend::Request {
    std::string method;
    std::string path;
    std::string body;
    // Two stages: the outer function checks and converts the body on the worker, the inner one it
    // returns only hands the finished result to the handler on the main thread.
    std::function<std::function<void()>(const json& reply)> onJson;
    FailureHandler onFailure;
};

namespace {

// Makes text fit for one path segment: "a/b c" becomes "a%2Fb%20c", so a slash in a name cannot
// split the path. The string belongs to curl and must go back through curl_free, which accepts
// null.
std::string Escape(const std::string& text) {
    char* escaped = curl_escape(text.c_str(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

std::int32_t Int32(const json& value, const char* what) {
    if (!value.is_number_integer()) throw std::runtime_error(std::string(what) + " is not an integer");
    // Read wide and checked before narrowing, so 3000000000 is reported as out of range instead of
    // wrapping to a negative number.
    const auto wide = value.get<std::int64_t>();
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(std::string(what) + " is out of range");
    return static_cast<std::int32_t>(wide);
}

// Strict on purpose of the checks above it: a number or null throws and is not converted to text.
std::string Text(const json& value, const char* what) {
    if (!value.is_string()) throw std::runtime_error(std::string(what) + " is not a string");
    return value.get<std::string>();
}

// The result refers into `object`, so it may be used only while that JSON value is alive.
const json& Field(const json& object, const char* name) {
    if (!object.is_object()) throw std::runtime_error("reply is not an object");
    const auto found = object.find(name);
    if (found == object.end()) throw std::runtime_error(std::string("reply has no \"") + name + "\"");
    return *found;
}

std::vector<LeaderboardEntry> Entries(const json& reply) {
    const json& list = Field(reply, "entries");
    if (!list.is_array()) throw std::runtime_error("\"entries\" is not a list");
    std::vector<LeaderboardEntry> entries;
    entries.reserve(list.size());
    // One malformed entry throws and fails the whole reply; no partial list reaches the handler.
    for (const json& item : list) {
        LeaderboardEntry entry;
        entry.playerId = Text(Field(item, "playerId"), "playerId");
        // The display name is optional: missing or null leaves the entry's default, but any other
        // type than a string is an error.
        const auto name = item.find("displayName");
        if (name != item.end() && !name->is_null()) entry.displayName = Text(*name, "displayName");
        entry.position = Int32(Field(item, "position"), "position");
        entry.value = Int32(Field(item, "value"), "value");
        entries.push_back(std::move(entry));
    }
    return entries;
}

/// `{"data": {"key": {"value": "...", ...}}}`, or `{}` when the player has none.
std::optional<UserData> Data(const json& reply) {
    if (!reply.is_object()) throw std::runtime_error("reply is not an object");
    const auto found = reply.find("data");
    // No data and empty data stay distinct: a missing or null "data" gives nullopt, while {"data":
    // {}} gives an empty map.
    if (found == reply.end() || found->is_null()) return std::nullopt;
    if (!found->is_object()) throw std::runtime_error("\"data\" is not an object");
    UserData data;
    for (const auto& [key, record] : found->items()) data[key] = Text(Field(record, "value"), "a data value");
    return data;
}

// Wraps the handler even when it is empty, because Send takes an empty function from onJson as a
// failure.
std::function<void()> Succeed(Backend::SuccessHandler onSuccess) {
    return [onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess();
    };
}

}  // namespace

HttpBackend::HttpBackend(std::string baseUrl, MainThreadQueue& replies, Options options)
    : baseUrl_(std::move(baseUrl)), replies_(replies), session_(std::make_shared<Session>()) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    // Created last, since the jobs it runs read the base URL and the session. The trailing slashes
    // are gone by then because every path begins with one.
    worker_ = std::make_unique<CurlWorker>(
        replies, CurlWorker::Timeouts{options.connectTimeout, options.requestTimeout});
}

HttpBackend::~HttpBackend() {
    // Queued jobs hold a plain pointer to this client, so the worker has to stop before any member
    // is destroyed. Login replies already posted hold the session by shared pointer instead.
    worker_->Stop();
}

bool HttpBackend::IsClientLoggedIn() const {
    return session_->loggedIn;
}

void HttpBackend::Enqueue(Request request) {
    // The request moves into the job, which owns it until Send has returned.
    worker_->Enqueue([this, request = std::move(request)](CurlWorker::Connection& connection) {
        return Send(connection, request);
    });
}

std::function<void()> HttpBackend::Send(CurlWorker::Connection& connection, const Request& request) {
    std::string ticket;
    {
        // The lock covers just the copy and is not held during the network call, which may take
        // seconds.
        const std::lock_guard lock(session_->mutex);
        ticket = session_->ticket;
    }
    std::vector<std::string> headers{"Accept: application/json"};
    // Without a ticket, as before the first login, the request goes out with no Authorization
    // header.
    if (!ticket.empty()) headers.push_back("Authorization: Bearer " + ticket);
    const CurlWorker::Answer answer =
        connection.Perform({request.method, baseUrl_ + request.path, request.body, std::move(headers)});

    // Starts every report, as in "POST /v1/login: HTTP 503".
    const std::string what = request.method + " " + request.path;
    std::string report;
    std::function<void()> reply;
    if (!answer.problem.empty()) {
        report = what + ": " + answer.problem;
    } else {
        // With exceptions off, a bad body gives a discarded value instead of throwing. It is
        // parsed before the status is looked at because an error answer may carry a "message" to
        // report.
        const json parsed = json::parse(answer.body, nullptr, false);
        // The status is judged before the JSON, so an HTML error page with status 502 is reported
        // as HTTP 502 and not as a body that is not JSON.
        if (answer.status < 200 || answer.status >= 300) {
            report = what + ": HTTP " + std::to_string(answer.status);
            if (parsed.is_object() && parsed.contains("message") && parsed["message"].is_string())
                report += " " + parsed["message"].get<std::string>();
            // The server no longer accepts the ticket, so later requests go without it. The flag
            // is changed through the queue to keep it on the main thread, and is posted before
            // this request's failure reply is returned.
            if (answer.status == 401) {
                const std::lock_guard lock(session_->mutex);
                session_->ticket.clear();
                replies_.Post([session = session_] { session->loggedIn = false; });
            }
        } else if (parsed.is_discarded()) {
            report = what + ": reply is not JSON";
        } else {
            // A body of the wrong shape throws out of onJson; caught here, it becomes an ordinary
            // failure report instead of leaving the worker's job.
            try {
                reply = request.onJson(parsed);
            } catch (const std::exception& problem) {
                report = what + ": " + problem.what();
            }
        }
    }
    if (reply) return reply;
    // Handler and report are copied into the reply, since the request belongs to the job and may
    // be gone when the main thread runs this.
    return [onFailure = request.onFailure, report = CurlWorker::OneLine(report)] {
        if (onFailure) onFailure(report);
    };
}

void HttpBackend::LoginWithCustomId(std::string customId, bool createAccount, LoginHandler onSuccess,
                                    FailureHandler onFailure) {
    const json body = {{"customId", customId}, {"createAccount", createAccount}};
    Enqueue(
        {"POST", "/v1/login", body.dump(),
         [session = session_, onSuccess = std::move(onSuccess)](const json& reply) -> std::function<void()> {
             LoginResult result;
             result.playerId = Text(Field(reply, "playerId"), "playerId");
             const json& created = Field(reply, "newlyCreated");
             if (!created.is_boolean()) throw std::runtime_error("newlyCreated is not a boolean");
             result.newlyCreated = created.get<bool>();
             // All fields are checked before the ticket is stored, so an incomplete reply leaves
             // the previous session as it was.
             const std::string ticket = Text(Field(reply, "sessionTicket"), "sessionTicket");
             {
                 // Stored while still on the worker, so the very next request in the queue is sent
                 // with the new ticket.
                 const std::lock_guard lock(session->mutex);
                 session->ticket = ticket;
             }
             return [session, onSuccess, result] {
                 // Set before the handler runs, so a handler that asks IsClientLoggedIn gets true.
                 session->loggedIn = true;
                 if (onSuccess) onSuccess(result);
             };
         },
         std::move(onFailure)});
}

void HttpBackend::UpdateDisplayName(std::string displayName, DisplayNameHandler onSuccess,
                                    FailureHandler onFailure) {
    const json body = {{"displayName", displayName}};
    // Names may hold broken UTF-8; the replace mode writes a substitute character where the
    // default would throw. The indent of -1 keeps the body on one line.
    Enqueue({"PUT", "/v1/me/display-name", body.dump(-1, ' ', false, json::error_handler_t::replace),
             [onSuccess = std::move(onSuccess)](const json& reply) -> std::function<void()> {
                 // The handler receives the name the server returned, which need not equal the one
                 // sent.
                 std::string stored = Text(Field(reply, "displayName"), "displayName");
                 return [onSuccess, stored = std::move(stored)] {
                     if (onSuccess) onSuccess(stored);
                 };
             },
             std::move(onFailure)});
}

void HttpBackend::UpdatePlayerStatistics(std::vector<StatisticUpdate> statistics, SuccessHandler onSuccess,
                                         FailureHandler onFailure) {
    // Made an array explicitly, so that no statistics are sent as [] and not as null.
    json list = json::array();
    for (const StatisticUpdate& update : statistics)
        list.push_back({{"name", update.name}, {"value", update.value}});
    const json body = {{"statistics", list}};
    // The reply's content is ignored, but Send still requires it to be JSON: a 2xx answer with an
    // empty body ends in the failure handler.
    Enqueue({"POST", "/v1/me/statistics", body.dump(-1, ' ', false, json::error_handler_t::replace),
             [onSuccess = std::move(onSuccess)](const json&) { return Succeed(onSuccess); },
             std::move(onFailure)});
}

namespace {
std::function<std::function<void()>(const json&)> DeliverEntries(Backend::LeaderboardHandler onSuccess) {
    return [onSuccess = std::move(onSuccess)](const json& reply) -> std::function<void()> {
        // The entries are converted in the capture, so this happens on the worker and an exception
        // still reaches the catch in Send. The main thread gets only the finished list.
        return [onSuccess, entries = Entries(reply)] {
            if (onSuccess) onSuccess(entries);
        };
    };
}

std::function<std::function<void()>(const json&)> DeliverData(Backend::UserDataHandler onSuccess) {
    return [onSuccess = std::move(onSuccess)](const json& reply) -> std::function<void()> {
        // Converted on the worker, as for the entries. A player without data is a success, and the
        // handler receives an empty optional.
        return [onSuccess, data = Data(reply)] {
            if (onSuccess) onSuccess(data);
        };
    };
}
}  // namespace

void HttpBackend::GetLeaderboard(std::string statistic, int start, int maxEntries,
                                 LeaderboardHandler onSuccess, FailureHandler onFailure) {
    // The numbers are passed on unchecked by this client: start 0 and 10 entries end in
    // "?start=0&max=10".
    Enqueue({"GET",
             "/v1/leaderboards/" + Escape(statistic) + "?start=" + std::to_string(start) +
                 "&max=" + std::to_string(maxEntries),
             "", DeliverEntries(std::move(onSuccess)), std::move(onFailure)});
}

void HttpBackend::GetLeaderboardAroundPlayer(std::string statistic, int maxEntries,
                                             LeaderboardHandler onSuccess, FailureHandler onFailure) {
    // The path names no player, so the server has only the ticket in the header to tell who "me"
    // is.
    Enqueue({"GET", "/v1/leaderboards/" + Escape(statistic) + "/around-me?max=" + std::to_string(maxEntries),
             "", DeliverEntries(std::move(onSuccess)), std::move(onFailure)});
}

void HttpBackend::GetPlayerData(std::string playerId, UserDataHandler onSuccess, FailureHandler onFailure) {
    // Reads any player by id, unlike GetUserData, which asks for the owner of the ticket; the
    // reply has the same form for both.
    Enqueue({"GET", "/v1/players/" + Escape(playerId) + "/data", "", DeliverData(std::move(onSuccess)),
             std::move(onFailure)});
}

void HttpBackend::GetUserData(UserDataHandler onSuccess, FailureHandler onFailure) {
    Enqueue({"GET", "/v1/me/data", "", DeliverData(std::move(onSuccess)), std::move(onFailure)});
}

void HttpBackend::UpdateUserData(UserDataEntries keysToSet, std::vector<std::string> keysToRemove,
                                 UserDataPermission permission, SuccessHandler onSuccess,
                                 FailureHandler onFailure) {
    // An explicit object, so an update that only removes keys sends {} here and not null.
    json set = json::object();
    for (const auto& [key, value] : keysToSet) set[key] = value;
    // Keys to set and to remove travel in one request, and its single permission is not tied to
    // any one key.
    const json body = {{"set", set},
                       {"remove", keysToRemove},
                       {"permission", permission == UserDataPermission::Public ? "public" : "private"}};
    Enqueue({"POST", "/v1/me/data", body.dump(-1, ' ', false, json::error_handler_t::replace),
             [onSuccess = std::move(onSuccess)](const json&) { return Succeed(onSuccess); },
             std::move(onFailure)});
}

}  // namespace luvora
