// Tickets and who may read or write what, on both stores.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "backend/Sha256.h"
#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;

// Runs login, ticket and player-data tests over real HTTP, once for each store kind. SetUp starts
// a private server on a fresh store. The tests then log in through LoginNew and pass the ticket it
// returns to each request that needs one. The fake clock and the access log are shared with the
// running server, so a test can move time forward or inspect what was logged. Nothing carries over
// from one test to the next, because server and store belong to the fixture object.
class Sessions : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The macro returns from SetUp when the store is missing, which leaves server null.
        // GoogleTest does not run the test body after a skip or fatal failure here, so the tests
        // use server unchecked.
        LUVORA_SKIP_WITHOUT_STORE(GetParam());
        server = std::make_unique<RunningServer>(GetParam());
    }
    std::unique_ptr<RunningServer> server;
};

// A ticket lives 24 * 3600 = 86400 seconds and the end is exclusive: it works at age 86399 and is
// refused at 86400. The ages are exact because the fake clock moves only when the test adds to it.
TEST_P(Sessions, TicketsExpireAfterTheirLifetime) {
    HttpClient client = server->Client();
    auto [player, ticket] = LoginNew(client, "expiring");
    server->clock.now->fetch_add(24 * 3600 - 1);
    EXPECT_EQ(client.Send("GET", "/v1/me/data", "", ticket).status, 200);
    server->clock.now->fetch_add(1);
    Reply expired = client.Send("GET", "/v1/me/data", "", ticket);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.json.value("message", ""), "session ticket expired");
    // A new login gives a new ticket that works.
    auto [again, fresh] = LoginNew(client, "expiring");
    // The custom id still leads to the same account, although LoginNew always asks for one to be
    // created.
    EXPECT_EQ(again, player);
    EXPECT_EQ(client.Send("GET", "/v1/me/data", "", fresh).status, 200);
}

// Alice stores one key without a permission and one marked public, so a single read by Mallory
// checks both the filtering and that Mallory's writes missed Alice.
TEST_P(Sessions, ATicketActsOnlyForItsOwnPlayer) {
    HttpClient client = server->Client();
    auto [alice, aliceTicket] = LoginNew(client, "alice");
    auto [mallory, malloryTicket] = LoginNew(client, "mallory");
    ASSERT_EQ(client.Send("POST", "/v1/me/data", R"({"set":{"secret":"alice only"}})", aliceTicket).status,
              200);
    ASSERT_EQ(client.Send("POST", "/v1/me/data", R"({"set":{"win":"3"},"permission":"public"})", aliceTicket)
                  .status,
              200);

    // Mallory's writes land on Mallory, whatever the body claims.
    EXPECT_EQ(
        client.Send("POST", "/v1/me/data", R"({"set":{"win":"999"},"permission":"public"})", malloryTicket)
            .status,
        200);
    // Another player's data path answers 405 to POST even with a valid ticket; writing goes
    // through /v1/me only.
    EXPECT_EQ(client.Send("POST", "/v1/players/" + alice + "/data", R"({"set":{"win":"999"}})", malloryTicket)
                  .status,
              405);
    // Comparing the whole object also catches a leaked extra key: "secret" must be absent and
    // "win" must still be 3, not 999.
    json aliceSeen = client.Send("GET", "/v1/players/" + alice + "/data", "", malloryTicket).json;
    EXPECT_EQ(aliceSeen, json::parse(R"({"data":{"win":{"value":"3","permission":"public"}}})"));
    // Alice reading herself through the public route sees her private key too.
    EXPECT_EQ(client.Send("GET", "/v1/players/" + alice + "/data", "", aliceTicket).json["data"].size(), 2u);
}

TEST_P(Sessions, OnlyTheTicketsHashIsStoredAndNothingSecretIsLogged) {
    HttpClient client = server->Client();
    auto [player, ticket] = LoginNew(client, "secret-device-id-1234");
    client.Send("GET", "/v1/me/data", "", ticket);
    // This ticket came from no login. The request is here for its log line, which makes three with
    // the login and the good read.
    client.Send("GET", "/v1/me/data", "", std::string(43, 'B'));
    // A line is written once its response is sent, which may be just after the client read it.
    for (int wait = 0; wait < 100 && server->AccessLines().size() < 3; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // AccessLines returns a copy, so the server may go on logging during the loop.
    for (const std::string& line : server->AccessLines()) {
        EXPECT_EQ(line.find(ticket), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-device-id"), std::string::npos) << line;
        EXPECT_TRUE(json::accept(line)) << line;
    }
    // Without this check the loop above would pass on an empty log.
    EXPECT_GE(server->AccessLines().size(), 3u);

    if (GetParam() == "sqlite") {
        // The file holds the hashes, never the ticket or the custom id in the clear.
        std::string path = server->StoreUrl().substr(7);
        std::string bytes;
        // The server is still running, so recent commits may be only in the write-ahead log. If
        // that file does not exist, the stream yields no bytes.
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream file(path + suffix, std::ios::binary);
            bytes += std::string(std::istreambuf_iterator<char>(file), {});
        }
        EXPECT_EQ(bytes.find(ticket), std::string::npos);
        EXPECT_EQ(bytes.find("secret-device-id-1234"), std::string::npos);
        // Finding the hash proves that the bytes read do include the session, which gives the two
        // absence checks above their meaning.
        EXPECT_NE(bytes.find(Sha256Hex(ticket)), std::string::npos);
    }
}

/// Texts that must come back byte for byte.
const std::vector<std::pair<const char*, std::string>> kHostileNames = {
    {"quotes and SQL", "'); DROP TABLE players;--"},
    {"backslashes and percent", "100% \\\"sure\\\" _x_"},
    {"emoji", "Ball 🎱 Queen 👑"},
    {"right-to-left letters", "שלום עולם"},
    {"25 four-byte code points",
     [] {
         // Each letter takes four bytes in UTF-8, so 25 code points make 100 bytes.
         std::string text;
         for (int i = 0; i < 25; ++i) text += "𝔘";
         return text;
     }()},
};

const std::vector<std::pair<const char*, std::string>> kHostileValues = {
    {"quotes and SQL", "x' OR '1'='1'; --"},
    {"right-to-left mark and override", "a\u200Fb\u202Ec"},
    {"emoji with joiners", "👩‍👩‍👧‍👦"},
    {"JSON inside", R"({"exp":"1"}\u0000)"},
    {"control characters", "tab\there\r\nnext"},
    {"1 KiB of four-byte code points",
     [] {
         std::string text;
         for (int i = 0; i < 256; ++i) text += "🎱";
         return text;
     }()},
};

TEST_P(Sessions, HostileNamesKeysAndValuesRoundTripByteForByte) {
    HttpClient client = server->Client();
    int n = 0;
    for (const auto& [label, name] : kHostileNames) {
        SCOPED_TRACE(label);
        // A new account per name keeps each display name in place for the leaderboard checks,
        // including the one after the restart.
        auto [player, ticket] = LoginNew(client, "hostile-" + std::to_string(n++));
        Reply set = client.Send("PUT", "/v1/me/display-name", json{{"displayName", name}}.dump(), ticket);
        ASSERT_EQ(set.status, 200) << set.body;
        EXPECT_EQ(set.json["displayName"].get<std::string>(), name);
        // A statistic named by the same text, reached through a percent-encoded path.
        json post = {{"statistics", {{{"name", name}, {"value", 42}}}}};
        ASSERT_EQ(client.Send("POST", "/v1/me/statistics", post.dump(), ticket).status, 200);
        Reply board = client.Send("GET", "/v1/leaderboards/" + UrlEncode(name), "", ticket);
        // Only this player has posted a statistic with this name, hence exactly one entry.
        ASSERT_EQ(board.json["entries"].size(), 1u) << board.body;
        EXPECT_EQ(board.json["entries"][0]["displayName"].get<std::string>(), name);
    }

    auto [player, ticket] = LoginNew(client, "values");
    json set = json::object();
    int k = 0;
    for (const auto& [label, value] : kHostileValues) set["key." + std::to_string(k++) + "_-"] = value;
    ASSERT_EQ(client.Send("POST", "/v1/me/data", json{{"set", set}, {"permission", "public"}}.dump(), ticket)
                  .status,
              200);

    // After a restart the values come from the store itself, not from any cache.
    server->Restart();
    // The configured port is 0, so the restarted server may listen on another port and the old
    // client cannot be kept.
    client = server->Client();
    auto [samePlayer, freshTicket] = LoginNew(client, "values");
    json data = client.Send("GET", "/v1/me/data", "", freshTicket).json["data"];
    // Starting again at 0 over the same list rebuilds the same keys, "key.0_-" onwards.
    k = 0;
    for (const auto& [label, value] : kHostileValues) {
        SCOPED_TRACE(label);
        EXPECT_EQ(data["key." + std::to_string(k++) + "_-"]["value"].get<std::string>(), value);
    }
    Reply board =
        client.Send("GET", "/v1/leaderboards/" + UrlEncode(kHostileNames[0].second), "", freshTicket);
    EXPECT_EQ(board.json["entries"][0]["displayName"].get<std::string>(), kHostileNames[0].second);
}

INSTANTIATE_TEST_SUITE_P(Stores, Sessions, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace luvora::backend::testing
