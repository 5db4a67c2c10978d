// Routes, their rules and their refusals. Every refusal is a 4xx with a one-line reason.
#include "backend/Api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "backend/Sha256.h"
#include "backend/TextRules.h"
#include "common/Status.h"

namespace luvora::backend {

using nlohmann::json;

namespace {

// Answers the backend's HTTP requests. Handle wraps Route and turns exceptions into error
// responses. Route matches the path to a pattern, applies the address limit and the method and
// query rules, and sends the public routes to their handlers; the others first pass the session
// check and a limit per ticket. Handlers with a body read it through BodyReader and finish
// checking it before they change anything. New names and statistics go to the store first and then
// to the leaderboards, which answer the ranking requests.
ApiResponse JsonResponse(int status, const json& body) {
    ApiResponse response;
    response.status = status;
    // Refusals may quote what the client sent (a query name in invalid UTF-8): replace such
    // bytes rather than fail the response.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return response;
}

ApiResponse BadRequest(const std::string& message) {
    return ErrorResponse(400, "InvalidRequest", message);
}

// Formats in UTC whatever the server's time zone, so 0 gives 1970-01-01T00:00:00Z. gmtime_r fills
// the local struct, which keeps calls on several threads apart.
std::string IsoTime(std::int64_t unixSeconds) {
    std::time_t time = std::time_t(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Percent-decoding; none when a '%' is not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: "%4" has size 2 and is refused at i = 0, while
            // "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // For "%2F" this is 2 * 16 + 15 = 47, a '/'. The loop's own step then passes the '%',
            // and the line below passes the digits.
            decoded += char(high * 16 + low);
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

/// The query's parameters; refuses unknown names, repeats and bad encoding.
std::variant<std::map<std::string, std::string>, ApiResponse> ParseQuery(
    const std::string& query, const std::set<std::string>& allowed) {
    std::map<std::string, std::string> parameters;
    std::size_t begin = 0;
    while (begin < query.size()) {
        std::size_t end = query.find('&', begin);
        if (end == std::string::npos) end = query.size();
        std::string_view pair(query.data() + begin, end - begin);
        // Moved on before the checks, so that skipping an empty pair cannot loop forever. After
        // the last pair it lies past the end and stops the loop.
        begin = end + 1;
        if (pair.empty()) continue;
        // The pair is split before decoding, so an encoded '=' or '&' stays part of its name or
        // value. Without '=' the whole pair is the name and the value is empty.
        std::size_t equals = pair.find('=');
        auto name = PercentDecode(pair.substr(0, equals), true);
        auto value = PercentDecode(equals == std::string_view::npos ? "" : pair.substr(equals + 1), true);
        if (!name || !value) return BadRequest("query is not valid percent-encoding");
        if (!allowed.count(*name)) return BadRequest("unknown query parameter '" + *name + "'");
        // emplace keeps the first value and reports false for a name already there. Names are
        // compared decoded, so "max" and "m%61x" count as a repeat.
        if (!parameters.emplace(*name, *value).second)
            return BadRequest("query parameter '" + *name + "' repeated");
    }
    return parameters;
}

/// A whole number in [minimum, maximum] written as plain decimal digits.
std::optional<std::int64_t> ParseCount(const std::string& text, std::int64_t minimum, std::int64_t maximum) {
    // Ten digits are enough for INT32_MAX (2147483647) and cannot overflow the 64-bit value below.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" fails the end test. It
    // does accept a minus sign, and "-0" would pass a minimum of 0, hence the test of the first
    // character.
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') {
        return std::nullopt;
    }
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

/// Reads a request body as one JSON object and its fields by name and type; any field the
/// route does not know, and any field of the wrong type, is refused by name.
class BodyReader {
public:
    explicit BodyReader(const std::string& body) {
        // Measured on the raw text, so a deeply nested body is refused before a tree is built from
        // it.
        if (JsonNestingDepth(body) > kMaxJsonNesting) {
            error_ = "JSON nesting deeper than 16 levels";
            return;
        }
        // The last argument turns exceptions off; a failed parse comes back as a discarded value
        // instead.
        object_ = json::parse(body, nullptr, false);
        if (object_.is_discarded()) {
            error_ = "body is not valid JSON (or not valid UTF-8)";
        } else if (!object_.is_object()) {
            error_ = "body must be a JSON object";
        }
    }

    /// The field when present and of `type`; records an error when mistyped or required and absent.
    const json* Field(const std::string& name, json::value_t type, const char* typeName, bool required) {
        // Noted even when the field is absent or an error is already set, because Finish takes
        // each name not asked for as unknown. Call Field for every field of the route before
        // Finish.
        known_.insert(name);
        if (error_) return nullptr;
        auto found = object_.find(name);
        if (found == object_.end()) {
            if (required) error_ = "field '" + name + "' is required";
            return nullptr;
        }
        // The parser stores non-negative whole numbers as unsigned, so a request for an integer
        // has to accept both types.
        bool matches =
            found->type() == type || (type == json::value_t::number_integer && found->is_number_unsigned());
        if (!matches) {
            error_ = "field '" + name + "' must be " + typeName;
            return nullptr;
        }
        // Points into object_, so it is valid only while this reader lives; handlers keep the
        // reader in a local beside the pointer.
        return &*found;
    }

    /// Refused with the first problem found, unknown fields included.
    Status Finish() {
        // An earlier error is kept, so the client hears of a missing or mistyped field before an
        // unknown one.
        if (!error_) {
            for (const auto& item : object_.items()) {
                if (!known_.count(item.key())) {
                    error_ = "unknown field '" + item.key() + "'";
                    break;
                }
            }
        }
        return error_ ? Status::Failure(*error_) : Status::Ok();
    }

    void Fail(const std::string& message) {
        if (!error_) error_ = message;
    }

private:
    json object_;
    std::set<std::string> known_;
    std::optional<std::string> error_;
};

// Gives nothing for a value outside 32 bits or a number written as a fraction, such as 5.0. The
// unsigned case comes first because is_number_integer is true for it too, and a value above
// INT64_MAX would turn negative when read as int64_t.
std::optional<std::int32_t> AsInt32(const json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > std::uint64_t(INT32_MAX)) return std::nullopt;
        return std::int32_t(v);
    }
    if (!value.is_number_integer()) return std::nullopt;
    auto v = value.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return std::int32_t(v);
}

struct Match {
    // The pattern with its placeholder, not the path that was sent. Route compares it to choose
    // the handler and copies it into the response, so the texts in MatchPath and Route must agree
    // exactly.
    std::string route;
    std::vector<std::string> methods;
    std::string parameter;  ///< the decoded {name} or {playerId}
    bool needsSession = true;
};

/// Splits the raw path before decoding, so an encoded '/' stays inside its name.
std::variant<Match, ApiResponse> MatchPath(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t begin = 1;
    if (path.empty() || path[0] != '/') return ErrorResponse(404, "NotFound", "no such route");
    // The bound includes path.size(), so a trailing '/' adds an empty segment: "/v1/ads/" has
    // three segments and does not match the two of "/v1/ads".
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        auto decoded = PercentDecode(std::string_view(path).substr(begin, end - begin), false);
        if (!decoded) return BadRequest("path is not valid percent-encoding");
        segments.push_back(std::move(*decoded));
        begin = end + 1;
    }
    auto is = [&](std::initializer_list<const char*> expected) {
        if (segments.size() != expected.size()) return false;
        std::size_t i = 0;
        for (const char* part : expected) {
            // '*' accepts whatever the segment holds, even nothing; the handlers judge the name
            // later.
            if (part[0] != '*' && segments[i] != part) return false;
            ++i;
        }
        return true;
    };
    if (is({"v1", "login"})) return Match{"/v1/login", {"POST"}, "", false};
    if (is({"v1", "me", "display-name"})) return Match{"/v1/me/display-name", {"PUT"}, ""};
    if (is({"v1", "me", "statistics"})) return Match{"/v1/me/statistics", {"POST"}, ""};
    if (is({"v1", "me", "data"})) return Match{"/v1/me/data", {"GET", "POST"}, ""};
    if (is({"v1", "leaderboards", "*"})) return Match{"/v1/leaderboards/{name}", {"GET"}, segments[2]};
    if (is({"v1", "leaderboards", "*", "around-me"})) {
        return Match{"/v1/leaderboards/{name}/around-me", {"GET"}, segments[2]};
    }
    if (is({"v1", "players", "*", "data"})) return Match{"/v1/players/{playerId}/data", {"GET"}, segments[2]};
    // House ads need no session: a player who is not logged in sees them too.
    if (is({"v1", "ads"})) return Match{"/v1/ads", {"GET"}, "", false};
    // Stands before the events route because "/v1/ads/media/events" fits both patterns; it is
    // taken as a media file called "events".
    if (is({"v1", "ads", "media", "*"})) return Match{"/v1/ads/media/{file}", {"GET"}, segments[3], false};
    if (is({"v1", "ads", "*", "events"})) return Match{"/v1/ads/{id}/events", {"POST"}, segments[2], false};
    if (is({"healthz"})) return Match{"/healthz", {"GET"}, "", false};
    if (is({"metrics"})) return Match{"/metrics", {"GET"}, "", false};
    return ErrorResponse(404, "NotFound", "no such route");
}

// The wait goes out in the Retry-After header, which HTTP reads as seconds when it is a plain
// number.
ApiResponse TooManyRequests(int retryAfter) {
    ApiResponse response = ErrorResponse(429, "TooManyRequests", "rate limit reached; retry later");
    response.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    return response;
}

}  // namespace

ApiResponse ErrorResponse(int status, const std::string& name, const std::string& message) {
    return JsonResponse(status, json{{"error", name}, {"message", message}});
}

// Counts open brackets outside strings and returns the highest count: {"a":[1]} gives 2 and a bare
// number gives 0. It does not check that brackets match; that is left to the parser.
int JsonNestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and the second of two backslashes does not start another escape.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Whom the ticket belongs to. The session check fills it in, so a handler given a Caller acts on
// that player and not on an id the client wrote.
struct Api::Caller {
    std::string playerId;
};

// Keeps references and a plain pointer, so the objects passed in must outlive the Api. houseAds
// may be null; the advertisement handlers then answer as if there were no advertisements. Both
// limiters get the same numbers: a rateLimit of 10 gives each 10 and 20.
Api::Api(Store& store, Leaderboards& leaderboards, Sessions& sessions, Metrics& metrics, ApiLimits limits,
         HouseAds* houseAds)
    : store_(store),
      leaderboards_(leaderboards),
      sessions_(sessions),
      metrics_(metrics),
      houseAds_(houseAds),
      addressLimiter_(limits.rateLimit, 2 * limits.rateLimit),
      sessionLimiter_(limits.rateLimit, 2 * limits.rateLimit) {}

// Store failures are caught apart from the rest so that the client gets a 503 and knows a retry
// may help, where a 500 promises nothing. The exception's text goes to stderr only; the client
// sees a fixed sentence.
ApiResponse Api::Handle(const ApiRequest& request) {
    try {
        return Route(request);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "luvora-backend: store error: %s\n", error.what());
        return ErrorResponse(503, "StoreUnavailable", "the store cannot answer now; retry later");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "luvora-backend: internal error: %s\n", error.what());
        return ErrorResponse(500, "InternalError", "the request could not be completed");
    }
}

// Judges by the method and the start of the raw target, before any matching. It is therefore also
// true for around-me and for requests that Route goes on to refuse.
bool Api::AnswersFromMemory(const ApiRequest& request) {
    return request.method == "GET" && request.target.rfind("/v1/leaderboards/", 0) == 0;
}

ApiResponse Api::Route(const ApiRequest& request) {
    std::size_t question = request.target.find('?');
    std::string path = request.target.substr(0, question);
    std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);

    auto matched = MatchPath(path);
    // No pattern matched, so this refusal leaves without a route.
    if (auto* refusal = std::get_if<ApiResponse>(&matched)) return std::move(*refusal);
    Match match = std::get<Match>(std::move(matched));
    auto withRoute = [&](ApiResponse response) {
        response.route = match.route;
        return response;
    };

    // Health and metrics are exempt from the address limit, so polling them neither uses up an
    // address's allowance nor gets refused by it.
    bool operations = match.route == "/healthz" || match.route == "/metrics";
    if (!operations) {
        // Admit gives 0 to let the request through; anything else is the wait to report.
        if (int wait = addressLimiter_.Admit(request.remoteAddress)) return withRoute(TooManyRequests(wait));
    }
    if (std::find(match.methods.begin(), match.methods.end(), request.method) == match.methods.end()) {
        ApiResponse response =
            ErrorResponse(405, "MethodNotAllowed", "this route does not take " + request.method);
        std::string allow;
        // Builds the list the Allow header needs, "GET, POST" for /v1/me/data. HTTP asks for this
        // header with a 405.
        for (const auto& method : match.methods) allow += (allow.empty() ? "" : ", ") + method;
        response.headers.emplace_back("Allow", allow);
        return withRoute(response);
    }
    // The three routes named here parse their own query, so a new route with parameters must be
    // added to the list. A lone '?' leaves the query empty and is accepted.
    if (match.route != "/v1/leaderboards/{name}" && match.route != "/v1/leaderboards/{name}/around-me" &&
        match.route != "/v1/ads" && !query.empty()) {
        return withRoute(BadRequest("this route takes no query parameters"));
    }
    // The routes that work without a ticket are answered here. They must stay above the session
    // check, or players without a ticket could not even log in.
    if (match.route == "/healthz") return withRoute(Health());
    if (match.route == "/metrics") return withRoute(MetricsText());
    if (match.route == "/v1/login") return withRoute(Login(request));
    if (match.route == "/v1/ads") return withRoute(PickAd(query));
    if (match.route == "/v1/ads/media/{file}") return withRoute(AdMediaFile(match.parameter));
    if (match.route == "/v1/ads/{id}/events") return withRoute(AdEvents(match.parameter, request));

    Caller caller;
    std::string ticketHash;
    // Fills in the player's id and the ticket's hash. Only Valid goes on; each other result ends
    // in a 401 with its own reason.
    switch (sessions_.Check(request.authorization, caller.playerId, ticketHash)) {
        case TicketCheck::Valid:
            break;
        case TicketCheck::Missing:
            return withRoute(
                ErrorResponse(401, "Unauthorized", "Authorization: Bearer <ticket> is required"));
        case TicketCheck::Malformed:
            return withRoute(ErrorResponse(401, "Unauthorized", "malformed session ticket"));
        case TicketCheck::Unknown:
            return withRoute(ErrorResponse(401, "Unauthorized", "unknown session ticket"));
        case TicketCheck::Expired:
            return withRoute(ErrorResponse(401, "Unauthorized", "session ticket expired"));
    }
    // Comes after the check, so only accepted tickets are counted here. The allowance belongs to
    // the ticket, not to the player or the address.
    if (int wait = sessionLimiter_.Admit(ticketHash)) return withRoute(TooManyRequests(wait));

    if (match.route == "/v1/me/display-name") return withRoute(SetDisplayName(caller, request));
    if (match.route == "/v1/me/statistics") return withRoute(PostStatistics(caller, request));
    if (match.route == "/v1/me/data") {
        return withRoute(request.method == "GET" ? MyData(caller) : UpdateMyData(caller, request));
    }
    // Covers both leaderboard routes, so neither handler has to check the statistic's name again.
    if (match.route.rfind("/v1/leaderboards/", 0) == 0) {
        if (Status checked = CheckStatisticName(match.parameter); !checked)
            return withRoute(BadRequest(checked.Reason()));
    }
    if (match.route == "/v1/leaderboards/{name}") return withRoute(TopList(match.parameter, query));
    if (match.route == "/v1/leaderboards/{name}/around-me")
        return withRoute(AroundMe(caller, match.parameter, query));
    if (match.route == "/v1/players/{playerId}/data") {
        // A player who asks for their own id gets the same answer as from /v1/me/data.
        if (match.parameter == caller.playerId) return withRoute(MyData(caller));
        return withRoute(PlayerDataOf(match.parameter));
    }
    // Reached only if a pattern is added to MatchPath without a handler in this method.
    return withRoute(ErrorResponse(404, "NotFound", "no such route"));
}

ApiResponse Api::Login(const ApiRequest& request) {
    BodyReader body(request.body);
    const json* customId = body.Field("customId", json::value_t::string, "a string", true);
    // Optional: when absent it counts as false below, and an unknown customId then ends in a 404
    // instead of a new account.
    const json* create = body.Field("createAccount", json::value_t::boolean, "a boolean", false);
    if (Status read = body.Finish(); !read) return BadRequest(read.Reason());
    // The pointer cannot be null here, because Finish has refused a body without this required
    // field. The handlers below rely on the same order.
    const auto& id = customId->get_ref<const std::string&>();
    if (Status checked = CheckCustomId(id); !checked) return BadRequest(checked.Reason());

    // The custom id works like a password (whoever knows it logs in), so only its hash is kept.
    auto login = store_.FindOrCreatePlayer(Sha256Hex(id), create && create->get<bool>());
    if (!login) return ErrorResponse(404, "AccountNotFound", "no account has this customId");
    IssuedTicket ticket = sessions_.Issue(login->playerId);
    return JsonResponse(200, json{{"playerId", login->playerId},
                                  {"newlyCreated", login->newlyCreated},
                                  {"sessionTicket", ticket.ticket},
                                  {"expiresAt", IsoTime(ticket.expiresAt)}});
}

ApiResponse Api::SetDisplayName(const Caller& caller, const ApiRequest& request) {
    BodyReader body(request.body);
    const json* name = body.Field("displayName", json::value_t::string, "a string", true);
    if (Status read = body.Finish(); !read) return BadRequest(read.Reason());
    const auto& text = name->get_ref<const std::string&>();
    if (Status checked = CheckDisplayName(text); !checked) return BadRequest(checked.Reason());
    switch (store_.SetDisplayName(caller.playerId, text, DisplayNameKey(text))) {
        case NameResult::Taken:
            return ErrorResponse(409, "NameTaken", "this display name is taken");
        case NameResult::NoSuchPlayer:
            // The ticket passed its check but the store no longer has the player, so the client is
            // sent back to log in.
            return ErrorResponse(401, "Unauthorized", "the session's player is gone");
        case NameResult::Set:
            break;
    }
    // Runs only once the store has accepted the name, so the rankings do not show one that was
    // refused.
    leaderboards_.ApplyDisplayName(caller.playerId, text);
    return JsonResponse(200, json{{"displayName", text}});
}

ApiResponse Api::PostStatistics(const Caller& caller, const ApiRequest& request) {
    BodyReader body(request.body);
    const json* list = body.Field("statistics", json::value_t::array, "an array", true);
    if (Status read = body.Finish(); !read) return BadRequest(read.Reason());
    // Counts the entries as sent, before repeated names are merged: 101 entries for one name are
    // refused.
    if (list->size() > kMaxPageEntries) return BadRequest("at most 100 statistics per request");

    std::map<std::string, std::int32_t> highest;  // a name posted twice counts once, at its highest
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& item = (*list)[i];
        std::string where = "statistics[" + std::to_string(i) + "]";
        if (!item.is_object()) return BadRequest("field '" + where + "' must be an object");
        for (const auto& field : item.items()) {
            if (field.key() != "name" && field.key() != "value") {
                return BadRequest("unknown field '" + where + "." + field.key() + "'");
            }
        }
        auto name = item.find("name");
        auto value = item.find("value");
        if (name == item.end() || !name->is_string())
            return BadRequest("field '" + where + ".name' must be a string");
        if (value == item.end()) return BadRequest("field '" + where + ".value' is required");
        auto number = AsInt32(*value);
        if (!number) return BadRequest("field '" + where + ".value' must be a 32-bit signed integer");
        const auto& text = name->get_ref<const std::string&>();
        if (Status checked = CheckStatisticName(text); !checked)
            return BadRequest("field '" + where + ".name': " + checked.Reason());
        // try_emplace leaves an existing value alone, and the next line raises it if needed: 5,
        // then 9, then 7 for one name ends at 9.
        auto [slot, inserted] = highest.try_emplace(text, *number);
        if (!inserted) slot->second = std::max(slot->second, *number);
    }
    // The whole list has passed by now; one bad entry refuses the request before anything is
    // stored.
    std::vector<std::pair<std::string, std::int32_t>> values(highest.begin(), highest.end());
    // The rankings follow the changes the store returns, not the values the client posted.
    for (const StatisticChange& change : store_.RaiseStatistics(caller.playerId, values)) {
        leaderboards_.ApplyStatistic(change);
    }
    return JsonResponse(200, json::object());
}

// A player without a display name is still listed, with the displayName member left out.
ApiResponse Api::EntriesResponse(const std::vector<RankedEntry>& entries) const {
    json list = json::array();
    for (const RankedEntry& entry : entries) {
        json item = {{"playerId", entry.playerId}, {"position", entry.position}, {"value", entry.value}};
        if (auto name = leaderboards_.DisplayName(entry.playerId)) item["displayName"] = *name;
        list.push_back(std::move(item));
    }
    return JsonResponse(200, json{{"entries", std::move(list)}});
}

ApiResponse Api::TopList(const std::string& statistic, const std::string& query) {
    auto parsed = ParseQuery(query, {"start", "max"});
    if (auto* refusal = std::get_if<ApiResponse>(&parsed)) return std::move(*refusal);
    auto& parameters = std::get<0>(parsed);
    // Without parameters the answer starts at 0 and holds up to 100 entries.
    std::int64_t start = 0, max = kMaxPageEntries;
    if (auto found = parameters.find("start"); found != parameters.end()) {
        auto value = ParseCount(found->second, 0, INT32_MAX);
        if (!value) return BadRequest("query parameter 'start' must be a whole number from 0");
        start = *value;
    }
    if (auto found = parameters.find("max"); found != parameters.end()) {
        auto value = ParseCount(found->second, 1, kMaxPageEntries);
        if (!value) return BadRequest("query parameter 'max' must be a whole number from 1 to 100");
        max = *value;
    }
    // A statistic without an index gives 200 with an empty list, not a 404.
    const RankIndex* index = leaderboards_.Find(statistic);
    return EntriesResponse(index ? index->Page(start, std::size_t(max)) : std::vector<RankedEntry>{});
}

ApiResponse Api::AroundMe(const Caller& caller, const std::string& statistic, const std::string& query) {
    auto parsed = ParseQuery(query, {"max"});
    if (auto* refusal = std::get_if<ApiResponse>(&parsed)) return std::move(*refusal);
    auto& parameters = std::get<0>(parsed);
    // Unlike the top list, this one defaults to a single entry.
    std::int64_t max = 1;
    if (auto found = parameters.find("max"); found != parameters.end()) {
        auto value = ParseCount(found->second, 1, kMaxPageEntries);
        if (!value) return BadRequest("query parameter 'max' must be a whole number from 1 to 100");
        max = *value;
    }
    const RankIndex* index = leaderboards_.Find(statistic);
    return EntriesResponse(index ? index->Around(caller.playerId, std::size_t(max))
                                 : std::vector<RankedEntry>{});
}

namespace {

ApiResponse DataResponse(const PlayerData& data) {
    // With nothing to show the answer is {} without a "data" member, so clients must allow for its
    // absence.
    if (data.empty()) return JsonResponse(200, json::object());
    json map = json::object();
    for (const auto& [key, entry] : data) {
        map[key] = {{"value", entry.value}, {"permission", entry.isPublic ? "public" : "private"}};
    }
    return JsonResponse(200, json{{"data", std::move(map)}});
}

}  // namespace

ApiResponse Api::PlayerDataOf(const std::string& playerId) {
    // Tells an unknown id (404) apart from a player with nothing to show, who gets 200 and {}.
    if (!store_.PlayerExists(playerId)) return ErrorResponse(404, "PlayerNotFound", "no player has this id");
    return DataResponse(store_.GetData(playerId, false));
}

ApiResponse Api::MyData(const Caller& caller) {
    return DataResponse(store_.GetData(caller.playerId, true));
}

ApiResponse Api::UpdateMyData(const Caller& caller, const ApiRequest& request) {
    BodyReader body(request.body);
    const json* set = body.Field("set", json::value_t::object, "an object of strings", false);
    const json* remove = body.Field("remove", json::value_t::array, "an array of strings", false);
    const json* permission =
        body.Field("permission", json::value_t::string, "\"public\" or \"private\"", false);
    if (Status read = body.Finish(); !read) return BadRequest(read.Reason());

    // One permission applies to all keys set by the request, and leaving it out makes them
    // private. Keys with different permissions need separate requests.
    bool isPublic = false;
    if (permission) {
        const auto& text = permission->get_ref<const std::string&>();
        if (text != "public" && text != "private")
            return BadRequest("field 'permission' must be \"public\" or \"private\"");
        isPublic = text == "public";
    }
    std::map<std::string, std::string> toSet;
    if (set) {
        // Bounds only this request. The limit on what the player holds in total depends on the
        // stored keys, so it is also passed to UpdateData below.
        if (set->size() > kMaxDataKeysPerPlayer) return BadRequest("at most 100 keys per player");
        for (const auto& item : set->items()) {
            if (Status checked = CheckDataKey(item.key()); !checked)
                return BadRequest("field 'set': " + checked.Reason());
            // A null is refused too; deleting a key goes through 'remove'.
            if (!item.value().is_string())
                return BadRequest("field 'set." + item.key() + "' must be a string");
            const auto& value = item.value().get_ref<const std::string&>();
            if (Status checked = CheckDataValue(value); !checked)
                return BadRequest("field 'set." + item.key() + "': " + checked.Reason());
            toSet[item.key()] = value;
        }
    }
    std::vector<std::string> toRemove;
    if (remove) {
        if (remove->size() > kMaxDataKeysPerPlayer)
            return BadRequest("at most 100 keys per request in 'remove'");
        for (const json& key : *remove) {
            if (!key.is_string()) return BadRequest("field 'remove' must be an array of strings");
            const auto& text = key.get_ref<const std::string&>();
            if (Status checked = CheckDataKey(text); !checked)
                return BadRequest("field 'remove': " + checked.Reason());
            // Refused because the result would depend on which of the two was done first. toSet
            // must be complete before this loop.
            if (toSet.count(text)) return BadRequest("key '" + text + "' is both set and removed");
            toRemove.push_back(text);
        }
    }
    // The only store call, made once both lists have passed, so a refused field leaves the
    // player's data as it was.
    if (store_.UpdateData(caller.playerId, toSet, toRemove, isPublic, kMaxDataKeysPerPlayer) ==
        DataResult::TooManyKeys) {
        return ErrorResponse(400, "TooManyKeys", "a player holds at most 100 keys");
    }
    return JsonResponse(200, json::object());
}

ApiResponse Api::PickAd(const std::string& query) {
    auto parsed = ParseQuery(query, {"kind"});
    if (auto* refusal = std::get_if<ApiResponse>(&parsed)) return std::move(*refusal);
    auto& parameters = std::get<0>(parsed);
    auto kind = parameters.find("kind");
    if (kind == parameters.end()) return BadRequest("query parameter 'kind' is required");
    // The refusal quotes at most 40 bytes of what was sent. If the cut splits a UTF-8 character,
    // JsonResponse replaces the broken bytes.
    if (!HouseAds::IsKind(kind->second)) {
        return BadRequest(
            "query parameter 'kind' must be \"banner\", \"interstitial\" or \"rewarded\", not '" +
            kind->second.substr(0, 40) + "'");
    }
    const AdCreative* creative = houseAds_ ? houseAds_->Pick(kind->second) : nullptr;
    if (!creative) {
        // Having no advertisement is a normal outcome, not an error: 204 has no body, so the
        // content type is cleared as well.
        ApiResponse noFill;
        noFill.status = 204;
        noFill.contentType.clear();
        return noFill;
    }
    // mediaUrl is a path on this same server, the one AdMediaFile answers.
    json body = {{"id", creative->id},
                 {"kind", creative->kind},
                 {"mediaUrl", "/v1/ads/media/" + creative->media},
                 {"mediaType", creative->mediaType},
                 {"title", creative->title},
                 {"callToAction", creative->callToAction},
                 {"feature", creative->feature}};
    // Only clips carry a duration; for other media types the member is absent.
    if (creative->mediaType == "clip") body["duration"] = creative->duration;
    return JsonResponse(200, body);
}

ApiResponse Api::AdMediaFile(const std::string& name) {
    // The name is decoded already: an encoded separator or dot-dot arrives here as itself.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
        return BadRequest("a media name is a plain file name, without '/', '\\' or '..'");
    }
    const AdMedia* media = houseAds_ ? houseAds_->Media(name) : nullptr;
    if (!media) return ErrorResponse(404, "NotFound", "no advertisement has this media file");
    ApiResponse response;
    response.body = media->bytes;
    response.contentType = media->contentType;
    // Lets any cache keep the file for 86400 seconds, one day. A file replaced under the same name
    // may go on being shown in its old form that long.
    response.headers.emplace_back("Cache-Control", "public, max-age=86400");
    return response;
}

ApiResponse Api::AdEvents(const std::string& creativeId, const ApiRequest& request) {
    BodyReader body(request.body);
    const json* event = body.Field("event", json::value_t::string, "a string", true);
    if (Status read = body.Finish(); !read) return BadRequest(read.Reason());
    auto kind = ParseAdEvent(event->get<std::string>());
    if (!kind) return BadRequest("field 'event' must be \"impression\", \"click\" or \"completion\"");
    const AdCreative* creative = houseAds_ ? houseAds_->Find(creativeId) : nullptr;
    if (!creative) return ErrorResponse(404, "AdNotFound", "no advertisement has this id");
    // houseAds_ cannot be null here, since the creative was found through it.
    houseAds_->Count(*creative, *kind);
    return JsonResponse(200, json::object());
}

ApiResponse Api::Health() {
    // Asks the store itself, so a running server whose store is down reports 503.
    if (store_.Ping()) return JsonResponse(200, json{{"status", "ok"}});
    return ErrorResponse(503, "StoreUnavailable", "the store does not answer");
}

ApiResponse Api::MetricsText() {
    // Stays -1 when the count fails, and Render receives that in place of a number of players.
    std::int64_t players = -1;
    try {
        players = store_.CountPlayers();
    } catch (const StoreError&) {
        // The metrics still answer without the player gauge.
    }
    ApiResponse response;
    response.body = metrics_.Render(players);
    if (houseAds_) response.body += houseAds_->RenderMetrics();
    response.contentType = "text/plain; version=0.0.4";
    return response;
}

}  // namespace luvora::backend
