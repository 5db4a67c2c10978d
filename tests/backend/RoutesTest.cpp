// Every route's main path and its refusals, on both stores.
#include <gtest/gtest.h>

#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;

// Drives the HTTP routes of a running server, first through their normal use and then through a
// table of requests that must be refused. SetUp starts a server on the store kind given by the
// parameter; the tests log in for tickets, send requests and compare status and JSON. The refusals
// are plain data in kRefusals, and one loop sends them and checks status, error code and message,
// so a new case needs only a new row.
class Routes : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LUVORA_SKIP_WITHOUT_STORE(GetParam());
        server = std::make_unique<RunningServer>(GetParam());
    }
    // gtest builds a new fixture for each test, so each test starts its own server. The exact
    // totals in HealthAndMetrics depend on this.
    std::unique_ptr<RunningServer> server;
};

TEST_P(Routes, LoginCreatesOnlyWhenAskedAndFindsTheSameAccountAgain) {
    HttpClient client = server->Client();
    // Without createAccount an unknown customId gives 404 and leaves no account behind: the next
    // login with the same id still reports newlyCreated.
    Reply missing = client.Send("POST", "/v1/login", R"({"customId":"device-1"})");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.Error(), "AccountNotFound");

    Reply created = client.Send("POST", "/v1/login", R"({"customId":"device-1","createAccount":true})");
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_TRUE(created.json.at("newlyCreated").get<bool>());
    EXPECT_EQ(created.json.at("sessionTicket").get<std::string>().size(), 43u);
    EXPECT_EQ(created.json.at("expiresAt").get<std::string>(), "2027-01-16T08:00:00Z");  // fake clock + 24 h

    Reply again = client.Send("POST", "/v1/login", R"({"customId":"device-1","createAccount":true})");
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.json.at("newlyCreated").get<bool>());
    EXPECT_EQ(again.json.at("playerId"), created.json.at("playerId"));
    // The same account gets a different ticket at each of the two logins.
    EXPECT_NE(again.json.at("sessionTicket"), created.json.at("sessionTicket"));
}

TEST_P(Routes, DisplayNamesAreUniqueWithoutRegardToCaseAndStoredAsGiven) {
    HttpClient client = server->Client();
    auto [first, firstTicket] = LoginNew(client, "a");
    auto [second, secondTicket] = LoginNew(client, "b");
    // The accented first letter makes the test reach beyond ASCII: the name must clash with its
    // swapped-case form below, which a plain ASCII comparison would let through.
    Reply set = client.Send("PUT", "/v1/me/display-name", R"({"displayName":"Élodie Ball"})", firstTicket);
    ASSERT_EQ(set.status, 200) << set.body;
    // The reply carries the name exactly as sent; case is ignored for comparing, not for storing.
    EXPECT_EQ(set.json, json({{"displayName", "Élodie Ball"}}));

    Reply taken = client.Send("PUT", "/v1/me/display-name", R"({"displayName":"éLODIE bALL"})", secondTicket);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.Error(), "NameTaken");
    // The owner may change the case of their own name.
    EXPECT_EQ(
        client.Send("PUT", "/v1/me/display-name", R"({"displayName":"élodie ball"})", firstTicket).status,
        200);
}

TEST_P(Routes, StatisticsKeepTheHighestValueAndRankByIt) {
    HttpClient client = server->Client();
    auto [alice, aliceTicket] = LoginNew(client, "alice");
    auto [bob, bobTicket] = LoginNew(client, "bob");
    client.Send("PUT", "/v1/me/display-name", R"({"displayName":"Alice"})", aliceTicket);
    // Posts one value and expects 200 with an empty object, also for a value too low to change the
    // stored one.
    auto post = [&](const std::string& ticket, int value) {
        json body = {{"statistics", {{{"name", "Luvora Leaderboard"}, {"value", value}}}}};
        Reply reply = client.Send("POST", "/v1/me/statistics", body.dump(), ticket);
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json, json::object());
    };
    post(aliceTicket, 500);
    post(bobTicket, 700);
    post(bobTicket, 100);    // lower: ignored
    post(aliceTicket, 700);  // ties bob, who reached 700 first

    Reply top = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard", "", aliceTicket);
    ASSERT_EQ(top.status, 200) << top.body;
    // Both stand at 700 and bob got there first, so he leads. He has set no display name, and the
    // field is then left out of his entry and not sent as null.
    EXPECT_EQ(top.json, json::parse(R"({"entries":[
        {"playerId":")" + bob + R"(","position":0,"value":700},
        {"playerId":")" + alice + R"(","displayName":"Alice","position":1,"value":700}]})"));

    // With room for one entry the window is the caller alone. Its position is still the place on
    // the whole board, 1, and not the index in the reply.
    Reply mine = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard/around-me?max=1", "", aliceTicket);
    ASSERT_EQ(mine.status, 200);
    ASSERT_EQ(mine.json.at("entries").size(), 1u);
    EXPECT_EQ(mine.json["entries"][0].at("playerId"), alice);
    EXPECT_EQ(mine.json["entries"][0].at("position"), 1);

    // Start 1 skips bob, and asking for five when one is left returns that one.
    Reply page = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard?start=1&max=5", "", aliceTicket);
    ASSERT_EQ(page.json.at("entries").size(), 1u);
    EXPECT_EQ(page.json["entries"][0].at("playerId"), alice);
    // A start equal to the number of ranked players is a valid request with an empty list, not an
    // error.
    Reply pastEnd = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard?start=2", "", aliceTicket);
    EXPECT_EQ(pastEnd.json, json({{"entries", json::array()}}));

    auto [carol, carolTicket] = LoginNew(client, "carol");
    // Carol exists but has no score on this board, so her window is empty. A board to which nobody
    // has posted is answered in the same way, not with 404.
    Reply unranked = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard/around-me", "", carolTicket);
    EXPECT_EQ(unranked.json, json({{"entries", json::array()}}));
    Reply unknownBoard = client.Send("GET", "/v1/leaderboards/Nobody%20Posted", "", carolTicket);
    EXPECT_EQ(unknownBoard.json, json({{"entries", json::array()}}));
}

TEST_P(Routes, PlayerDataSetsRemovesAndShowsOthersOnlyPublicKeys) {
    HttpClient client = server->Client();
    auto [owner, ownerTicket] = LoginNew(client, "owner");
    auto [reader, readerTicket] = LoginNew(client, "reader");
    // A player without data gets an empty object that has no "data" member at all. The read of
    // another player's data gives the same for a player who exists.
    EXPECT_EQ(client.Send("GET", "/v1/me/data", "", ownerTicket).json, json::object());
    EXPECT_EQ(client.Send("GET", "/v1/players/" + owner + "/data", "", readerTicket).json, json::object());

    ASSERT_EQ(client
                  .Send("POST", "/v1/me/data",
                        R"({"set":{"exp":"1200","death":"4","win":"2"},"permission":"public"})", ownerTicket)
                  .status,
              200);
    // No permission is given here, and the read below shows the key as private, which is the
    // default.
    ASSERT_EQ(client.Send("POST", "/v1/me/data", R"({"set":{"note":"mine"}})", ownerTicket).status, 200);
    // Removing a key that was never set is accepted. The public permission in this request applies
    // to no other key: note is still private afterwards.
    ASSERT_EQ(client
                  .Send("POST", "/v1/me/data", R"({"remove":["death","never-set"],"permission":"public"})",
                        ownerTicket)
                  .status,
              200);

    EXPECT_EQ(client.Send("GET", "/v1/me/data", "", ownerTicket).json, json::parse(R"({"data":{
        "exp":{"value":"1200","permission":"public"},"note":{"value":"mine","permission":"private"},
        "win":{"value":"2","permission":"public"}}})"));
    // The other player sees no trace of the private key, neither its name nor a placeholder.
    EXPECT_EQ(client.Send("GET", "/v1/players/" + owner + "/data", "", readerTicket).json,
              json::parse(R"({"data":{
        "exp":{"value":"1200","permission":"public"},"win":{"value":"2","permission":"public"}}})"));
}

TEST_P(Routes, AHundredKeysAtMost) {
    HttpClient client = server->Client();
    auto [player, ticket] = LoginNew(client, "hoarder");
    json set = json::object();
    // Fills the limit exactly with k0 to k99, so the requests that follow test both sides of it.
    for (int i = 0; i < 100; ++i) set["k" + std::to_string(i)] = "v";
    ASSERT_EQ(client.Send("POST", "/v1/me/data", json{{"set", set}}.dump(), ticket).status, 200);
    // Replacing a key keeps the count; one more key is refused and changes nothing.
    EXPECT_EQ(client.Send("POST", "/v1/me/data", R"({"set":{"k0":"w"}})", ticket).status, 200);
    // One key here exists and one would be the 101st. That k0 still reads "w" afterwards shows the
    // request is refused as a whole, not applied up to the limit.
    Reply over = client.Send("POST", "/v1/me/data", R"({"set":{"k0":"x","extra":"v"}})", ticket);
    EXPECT_EQ(over.status, 400);
    EXPECT_EQ(over.Error(), "TooManyKeys");
    Reply data = client.Send("GET", "/v1/me/data", "", ticket);
    EXPECT_EQ(data.json["data"].size(), 100u);
    EXPECT_EQ(data.json["data"]["k0"]["value"], "w");
    // Removing one in the same request makes room.
    EXPECT_EQ(client.Send("POST", "/v1/me/data", R"({"set":{"extra":"v"},"remove":["k1"]})", ticket).status,
              200);
}

TEST_P(Routes, HealthAndMetrics) {
    HttpClient client = server->Client();
    // This single login is what the login counter and the player count below add up to.
    LoginNew(client, "someone");
    Reply health = client.Send("GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.json, json({{"status", "ok"}}));
    Reply metrics = client.Send("GET", "/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.headers["Content-Type"], "text/plain; version=0.0.4");
    // The trailing space after the duration count matches the sample without labels, whatever its
    // value is. The one open connection is the client that asks for the metrics.
    for (const char* line :
         {"luvora_http_requests_total{route=\"/v1/login\",status=\"200\"} 1",
          "luvora_http_request_duration_seconds_count ", "luvora_open_connections 1", "luvora_players 1"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    }
}

/// One refused request: who sends it, what it sends, what it gets.
struct Refusal {
    const char* label;
    const char* method;
    std::string target;
    // Owned text and not a pointer, because some bodies are put together from repeated characters
    // when the table is built.
    std::string body;
    // None sends no ticket, Own the ticket of the logged-in player, Forged one of the right length
    // that was never issued, and Garbled text that is not shaped like a ticket. The last two get
    // the same status but different messages.
    enum Auth { None, Own, Forged, Garbled } auth;
    int status;
    // Compared as a whole, while the message is only searched for a part, so its wording can
    // change around that part.
    const char* error;
    const char* reasonPart;  ///< a piece of the message naming the fault
};

// Builds a login body nested to the given depth. The object itself is one level, so depth 3 gives
// {"customId":[[1]]} with two arrays. The depth must be at least 1, since a smaller one would turn
// into a huge string length.
std::string Nested(int depth) {
    return R"({"customId":)" + std::string(depth - 1, '[') + "1" + std::string(depth - 1, ']') + "}";
}

const Refusal kRefusals[] = {
    {"login without body", "POST", "/v1/login", "", Refusal::None, 400, "InvalidRequest", "JSON"},
    {"login with an array", "POST", "/v1/login", "[]", Refusal::None, 400, "InvalidRequest", "object"},
    {"login with broken JSON", "POST", "/v1/login", "{\"customId\":", Refusal::None, 400, "InvalidRequest",
     "JSON"},
    {"customId mistyped", "POST", "/v1/login", R"({"customId":5})", Refusal::None, 400, "InvalidRequest",
     "customId"},
    {"customId missing", "POST", "/v1/login", R"({"createAccount":true})", Refusal::None, 400,
     "InvalidRequest", "customId"},
    {"unknown login field", "POST", "/v1/login", R"({"customId":"x","admin":true})", Refusal::None, 400,
     "InvalidRequest", "admin"},
    {"createAccount mistyped", "POST", "/v1/login", R"({"customId":"x","createAccount":"yes"})",
     Refusal::None, 400, "InvalidRequest", "createAccount"},
    {"empty customId", "POST", "/v1/login", R"({"customId":""})", Refusal::None, 400, "InvalidRequest",
     "customId"},
    {"customId too long", "POST", "/v1/login", R"({"customId":")" + std::string(129, 'x') + "\"}",
     Refusal::None, 400, "InvalidRequest", "128"},
    {"customId not ASCII", "POST", "/v1/login", R"({"customId":"caf\u00e9"})", Refusal::None, 400,
     "InvalidRequest", "ASCII"},
    {"customId with a control", "POST", "/v1/login", R"({"customId":"a\u0007b"})", Refusal::None, 400,
     "InvalidRequest", "ASCII"},
    {"nesting of 16 is parsed", "POST", "/v1/login", Nested(16), Refusal::None, 400, "InvalidRequest",
     "customId"},
    {"nesting past 16", "POST", "/v1/login", Nested(17), Refusal::None, 400, "InvalidRequest", "nesting"},
    {"invalid UTF-8 in JSON", "POST", "/v1/login", "{\"customId\":\"a\xff\"}", Refusal::None, 400,
     "InvalidRequest", "UTF-8"},

    {"name too short", "PUT", "/v1/me/display-name", R"({"displayName":"ab"})", Refusal::Own, 400,
     "InvalidRequest", "3-25"},
    {"name too long", "PUT", "/v1/me/display-name", R"({"displayName":")" + std::string(26, 'n') + "\"}",
     Refusal::Own, 400, "InvalidRequest", "3-25"},
    {"name with leading space", "PUT", "/v1/me/display-name", R"({"displayName":" abc"})", Refusal::Own, 400,
     "InvalidRequest", "white space"},
    {"name with trailing no-break space", "PUT", "/v1/me/display-name", R"({"displayName":"abc\u00a0"})",
     Refusal::Own, 400, "InvalidRequest", "white space"},
    {"name with a right-to-left mark", "PUT", "/v1/me/display-name", R"({"displayName":"ab\u200fc"})",
     Refusal::Own, 400, "InvalidRequest", "format"},
    {"name with NUL", "PUT", "/v1/me/display-name", R"({"displayName":"ab\u0000c"})", Refusal::Own, 400,
     "InvalidRequest", "control"},
    {"name with a newline", "PUT", "/v1/me/display-name", R"({"displayName":"ab\nc"})", Refusal::Own, 400,
     "InvalidRequest", "control"},
    {"name mistyped", "PUT", "/v1/me/display-name", R"({"displayName":["abc"]})", Refusal::Own, 400,
     "InvalidRequest", "displayName"},
    {"name missing", "PUT", "/v1/me/display-name", R"({})", Refusal::Own, 400, "InvalidRequest",
     "displayName"},
    {"name with a lone surrogate", "PUT", "/v1/me/display-name", R"({"displayName":"ab\ud800c"})",
     Refusal::Own, 400, "InvalidRequest", "JSON"},

    {"statistic past int32", "POST", "/v1/me/statistics",
     R"({"statistics":[{"name":"s","value":2147483648}]})", Refusal::Own, 400, "InvalidRequest", "32-bit"},
    {"statistic below int32", "POST", "/v1/me/statistics",
     R"({"statistics":[{"name":"s","value":-2147483649}]})", Refusal::Own, 400, "InvalidRequest", "32-bit"},
    {"statistic fraction", "POST", "/v1/me/statistics", R"({"statistics":[{"name":"s","value":1.5}]})",
     Refusal::Own, 400, "InvalidRequest", "statistics[0].value"},
    {"statistic as text", "POST", "/v1/me/statistics", R"({"statistics":[{"name":"s","value":"3"}]})",
     Refusal::Own, 400, "InvalidRequest", "statistics[0].value"},
    {"statistic without name", "POST", "/v1/me/statistics", R"({"statistics":[{"value":3}]})", Refusal::Own,
     400, "InvalidRequest", "statistics[0].name"},
    {"statistic with empty name", "POST", "/v1/me/statistics", R"({"statistics":[{"name":"","value":3}]})",
     Refusal::Own, 400, "InvalidRequest", "statistics[0].name"},
    {"statistic with extra field", "POST", "/v1/me/statistics",
     R"({"statistics":[{"name":"s","value":3,"when":1}]})", Refusal::Own, 400, "InvalidRequest",
     "statistics[0].when"},
    {"statistics not a list", "POST", "/v1/me/statistics", R"({"statistics":{"name":"s"}})", Refusal::Own,
     400, "InvalidRequest", "statistics"},

    {"page too large", "GET", "/v1/leaderboards/s?max=101", "", Refusal::Own, 400, "InvalidRequest", "max"},
    {"page of zero", "GET", "/v1/leaderboards/s?max=0", "", Refusal::Own, 400, "InvalidRequest", "max"},
    {"negative start", "GET", "/v1/leaderboards/s?start=-1", "", Refusal::Own, 400, "InvalidRequest",
     "start"},
    {"start not a number", "GET", "/v1/leaderboards/s?start=1e3", "", Refusal::Own, 400, "InvalidRequest",
     "start"},
    {"unknown query parameter", "GET", "/v1/leaderboards/s?sort=asc", "", Refusal::Own, 400, "InvalidRequest",
     "sort"},
    {"query name in invalid UTF-8", "GET", "/v1/leaderboards/s?m%8Ex=1", "", Refusal::Own, 400,
     "InvalidRequest", "unknown query parameter"},
    {"repeated query parameter", "GET", "/v1/leaderboards/s?max=1&max=2", "", Refusal::Own, 400,
     "InvalidRequest", "max"},
    {"around-me takes no start", "GET", "/v1/leaderboards/s/around-me?start=0", "", Refusal::Own, 400,
     "InvalidRequest", "start"},
    {"around-me page too large", "GET", "/v1/leaderboards/s/around-me?max=101", "", Refusal::Own, 400,
     "InvalidRequest", "max"},
    {"bad percent-encoding", "GET", "/v1/leaderboards/a%ZZ", "", Refusal::Own, 400, "InvalidRequest",
     "percent"},
    {"statistic name with NUL", "GET", "/v1/leaderboards/a%00b", "", Refusal::Own, 400, "InvalidRequest",
     "control"},

    {"data key with a space", "POST", "/v1/me/data", R"({"set":{"a b":"v"}})", Refusal::Own, 400,
     "InvalidRequest", "A-Z"},
    {"data key too long", "POST", "/v1/me/data", R"({"set":{")" + std::string(65, 'k') + R"(":"v"}})",
     Refusal::Own, 400, "InvalidRequest", "1-64"},
    {"data value too long", "POST", "/v1/me/data", R"({"set":{"k":")" + std::string(1025, 'v') + "\"}}",
     Refusal::Own, 400, "InvalidRequest", "1024"},
    {"data value with NUL", "POST", "/v1/me/data", R"({"set":{"k":"a\u0000b"}})", Refusal::Own, 400,
     "InvalidRequest", "NUL"},
    {"data value a number", "POST", "/v1/me/data", R"({"set":{"exp":12}})", Refusal::Own, 400,
     "InvalidRequest", "set.exp"},
    {"unknown permission", "POST", "/v1/me/data", R"({"set":{"k":"v"},"permission":"friends"})", Refusal::Own,
     400, "InvalidRequest", "permission"},
    {"remove not strings", "POST", "/v1/me/data", R"({"remove":[1]})", Refusal::Own, 400, "InvalidRequest",
     "remove"},
    {"set and remove one key", "POST", "/v1/me/data", R"({"set":{"k":"v"},"remove":["k"]})", Refusal::Own,
     400, "InvalidRequest", "both"},
    {"another player's id in a write", "POST", "/v1/me/data",
     R"({"set":{"k":"v"},"playerId":"0000000000000000"})", Refusal::Own, 400, "InvalidRequest", "playerId"},
    {"unknown player", "GET", "/v1/players/0000000000000000/data", "", Refusal::Own, 404, "PlayerNotFound",
     "player"},

    {"no such route", "GET", "/v1/nothing", "", Refusal::Own, 404, "NotFound", "route"},
    {"trailing slash", "GET", "/v1/me/data/", "", Refusal::Own, 404, "NotFound", "route"},
    {"wrong method", "DELETE", "/v1/me/data", "", Refusal::Own, 405, "MethodNotAllowed", "DELETE"},
    {"query on a plain route", "GET", "/v1/me/data?all=1", "", Refusal::Own, 400, "InvalidRequest", "query"},
    {"no ticket", "GET", "/v1/me/data", "", Refusal::None, 401, "Unauthorized", "Bearer"},
    {"forged ticket", "GET", "/v1/me/data", "", Refusal::Forged, 401, "Unauthorized", "unknown"},
    {"garbled ticket", "GET", "/v1/me/data", "", Refusal::Garbled, 401, "Unauthorized", "malformed"},
};

TEST_P(Routes, EachRefusalAnswersItsStatusAndReason) {
    HttpClient client = server->Client();
    // One player serves the whole table, which lets the check after the loop look for traces of
    // any refused write.
    auto [player, ticket] = LoginNew(client, "refused");
    for (const Refusal& refusal : kRefusals) {
        // Adds the label to each failure inside the loop; without it a failed row could not be
        // told from the others.
        SCOPED_TRACE(refusal.label);
        std::string useTicket;
        if (refusal.auth == Refusal::Own) useTicket = ticket;
        // As long as a real ticket, which the login test finds to be 43 characters, so it passes
        // for well formed and is refused as unknown.
        if (refusal.auth == Refusal::Forged) useTicket = std::string(43, 'A');
        if (refusal.auth == Refusal::Garbled) useTicket = "not a ticket";
        Reply reply = client.Send(refusal.method, refusal.target, refusal.body, useTicket);
        EXPECT_EQ(reply.status, refusal.status) << reply.body;
        EXPECT_EQ(reply.Error(), refusal.error) << reply.body;
        // A reply that is not a JSON object becomes an empty message, so the row fails on the
        // search below and does not end the test with an exception.
        std::string message = reply.json.is_object() ? reply.json.value("message", "") : "";
        EXPECT_NE(message.find(refusal.reasonPart), std::string::npos) << message;
        // Messages must stay on one line, also when the fault lies in the JSON text or in a name
        // that holds a newline.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
    // Nothing refused was stored.
    EXPECT_EQ(client.Send("GET", "/v1/me/data", "", ticket).json, json::object());
}

INSTANTIATE_TEST_SUITE_P(Stores, Routes, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace luvora::backend::testing
