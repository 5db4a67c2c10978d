// The HTTP client against the real server in-process, and against servers that misbehave.
#include "game/online/CurlWorker.h"
#include "game/online/OnlineTestSupport.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <optional>

namespace luvora {
namespace {

using test::AwaitReplies;

/// What one request answered: a value on success, the report on failure.
template <typename T>
struct Outcome {
    // Both fields stay empty until the reply arrives, and one of them is then filled. For requests
    // that return nothing, T is bool and only its presence counts. Where T is itself optional, an
    // empty outer value means no reply yet and an empty inner one means that nothing is stored.
    std::optional<T> value;
    std::optional<std::string> failure;
    bool done() const { return value || failure; }
};

class HttpBackendOnServer : public ::testing::Test {
protected:
    HttpBackendOnServer() : server_(game.dataPath()) {}

    // Each call makes a separate client with its own login, so one test can act as several players
    // on the same server.
    std::unique_ptr<HttpBackend> Client() {
        return std::make_unique<HttpBackend>(server_.Url(), game.engine().mainThread());
    }
    // Runs frames until the reply is in, since the handlers write to a local of this function.
    LoginResult LogIn(HttpBackend& client, const std::string& id) {
        Outcome<LoginResult> login;
        client.LoginWithCustomId(
            id, true, [&](const LoginResult& r) { login.value = r; },
            [&](const std::string& e) { login.failure = e; });
        EXPECT_TRUE(AwaitReplies(game, [&] { return login.done(); }));
        // The streamed text is evaluated only if the check fails, so the empty report is not
        // dereferenced after a successful login.
        EXPECT_FALSE(login.failure) << *login.failure;
        return login.value.value_or(LoginResult{});
    }
    template <typename T>
    void Await(const Outcome<T>& outcome) {
        ASSERT_TRUE(AwaitReplies(game, [&] { return outcome.done(); }));
        ASSERT_FALSE(outcome.failure) << *outcome.failure;
    }

    // Declared before the server, which is built from this game's data folder.
    testing::HeadlessGame game;
    test::LocalServer server_;
};

TEST_F(HttpBackendOnServer, AccountNameScoreListsAndDataRoundTrip) {
    auto alice = Client();
    EXPECT_FALSE(alice->IsClientLoggedIn());
    bool answered = false;
    // Written out instead of using LogIn, which waits for the reply: the next check needs the
    // moment right after the call. Both handlers set the same flag, so success is confirmed
    // separately through IsClientLoggedIn.
    alice->LoginWithCustomId(
        "device-a", true, [&](const LoginResult&) { answered = true; },
        [&](const std::string&) { answered = true; });
    EXPECT_FALSE(answered);  // never inside the call that asked
    ASSERT_TRUE(AwaitReplies(game, [&] { return answered; }));
    EXPECT_TRUE(alice->IsClientLoggedIn());

    const LoginResult again = LogIn(*alice, "device-a");
    // The same device id leads back to the account made above, even though creating one was
    // allowed.
    EXPECT_FALSE(again.newlyCreated);
    auto bob = Client();
    const LoginResult bobLogin = LogIn(*bob, "device-b");
    EXPECT_TRUE(bobLogin.newlyCreated);
    EXPECT_NE(bobLogin.playerId, again.playerId);

    Outcome<std::string> name;
    alice->UpdateDisplayName(
        "Alice", [&](const std::string& n) { name.value = n; },
        [&](const std::string& e) { name.failure = e; });
    Outcome<bool> posted, bobPosted, dataSet;
    alice->UpdatePlayerStatistics(
        {{"Luvora Leaderboard", 1500}}, [&] { posted.value = true; },
        [&](const std::string& e) { posted.failure = e; });
    bob->UpdatePlayerStatistics(
        {{"Luvora Leaderboard", 400}}, [&] { bobPosted.value = true; },
        [&](const std::string& e) { bobPosted.failure = e; });
    alice->UpdateUserData(
        {{"exp", "1500"}, {"win", "3"}}, {}, UserDataPermission::Public, [&] { dataSet.value = true; },
        [&](const std::string& e) { dataSet.failure = e; });
    // The four requests come from two clients and may overlap. All must be answered before the
    // lists are read, or a score or the name might still be missing.
    Await(name);
    EXPECT_EQ(*name.value, "Alice");
    Await(posted);
    Await(bobPosted);
    Await(dataSet);

    Outcome<std::vector<LeaderboardEntry>> top, mine;
    bob->GetLeaderboard(
        "Luvora Leaderboard", 0, 100, [&](const auto& entries) { top.value = entries; },
        [&](const std::string& e) { top.failure = e; });
    // With room for one entry, the list around Bob is Bob alone. Positions count from zero over
    // the whole board, so his 400 behind Alice's 1500 is position 1.
    bob->GetLeaderboardAroundPlayer(
        "Luvora Leaderboard", 1, [&](const auto& entries) { mine.value = entries; },
        [&](const std::string& e) { mine.failure = e; });
    Await(top);
    Await(mine);
    ASSERT_EQ(top.value->size(), 2u);
    EXPECT_EQ((*top.value)[0].displayName, "Alice");
    EXPECT_EQ((*top.value)[0].value, 1500);
    EXPECT_EQ((*top.value)[0].position, 0);
    EXPECT_FALSE((*top.value)[1].displayName);  // bob has no name yet
    ASSERT_EQ(mine.value->size(), 1u);
    EXPECT_EQ((*mine.value)[0].playerId, bobLogin.playerId);
    EXPECT_EQ((*mine.value)[0].position, 1);

    Outcome<std::optional<UserData>> aliceSeenByBob, bobOwn;
    bob->GetPlayerData(
        again.playerId, [&](const auto& data) { aliceSeenByBob.value = data; },
        [&](const std::string& e) { aliceSeenByBob.failure = e; });
    bob->GetUserData([&](const auto& data) { bobOwn.value = data; },
                     [&](const std::string& e) { bobOwn.failure = e; });
    Await(aliceSeenByBob);
    Await(bobOwn);
    // Checks the inner optional, because the next line dereferences both layers. Bob can read this
    // map since Alice stored it as public.
    ASSERT_TRUE(*aliceSeenByBob.value);
    EXPECT_EQ((**aliceSeenByBob.value).at("win"), "3");
    EXPECT_FALSE(*bobOwn.value);  // nothing stored yet: no map
}

TEST_F(HttpBackendOnServer, RequestsBeforeLoginAndRefusedNamesFailWithTheServersReport) {
    auto client = Client();
    Outcome<std::optional<UserData>> data;
    client->GetUserData([&](const auto& d) { data.value = d; },
                        [&](const std::string& e) { data.failure = e; });
    ASSERT_TRUE(AwaitReplies(game, [&] { return data.done(); }));
    ASSERT_TRUE(data.failure);
    // Without a login the request still ends in a reply, and its report carries the server's
    // status code.
    EXPECT_NE(data.failure->find("401"), std::string::npos) << *data.failure;

    LogIn(*client, "device-a");
    auto other = Client();
    LogIn(*other, "device-b");
    Outcome<std::string> first, taken;
    client->UpdateDisplayName(
        "Same", [&](const std::string& n) { first.value = n; },
        [&](const std::string& e) { first.failure = e; });
    Await(first);
    // The names differ only in case and still collide, so the server compares them without regard
    // to it.
    other->UpdateDisplayName(
        "same", [&](const std::string& n) { taken.value = n; },
        [&](const std::string& e) { taken.failure = e; });
    ASSERT_TRUE(AwaitReplies(game, [&] { return taken.done(); }));
    ASSERT_TRUE(taken.failure);
    EXPECT_NE(taken.failure->find("409"), std::string::npos) << *taken.failure;
}

TEST_F(HttpBackendOnServer, ServerStoppedMidSessionEndsInFailureReplies) {
    auto client = Client();
    LogIn(*client, "device-a");
    // The client keeps its login but its server is gone; the next request must end in a failure
    // and not stay open.
    server_.Stop();
    Outcome<bool> posted;
    client->UpdatePlayerStatistics(
        {{"Luvora Leaderboard", 5}}, [&] { posted.value = true; },
        [&](const std::string& e) { posted.failure = e; });
    ASSERT_TRUE(AwaitReplies(game, [&] { return posted.done(); }));
    ASSERT_TRUE(posted.failure);
    // The report names the method and path, which tells apart the failures of several requests.
    EXPECT_NE(posted.failure->find("POST /v1/me/statistics"), std::string::npos) << *posted.failure;
}

struct FaultCase {
    std::string name;
    std::string reply;  ///< raw HTTP; empty: the server never answers
    std::string reportPart;
};

class HttpBackendFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HttpBackendFault, EndsInOneFailureReplyWithAOneLineReport) {
    testing::HeadlessGame game;
    test::FakeServer fake(GetParam().reply);
    HttpBackend::Options quick;
    // Shortens the case in which the server never answers; that test lasts at least until this
    // limit.
    quick.requestTimeout = std::chrono::milliseconds(300);
    HttpBackend client(fake.Url(), game.engine().mainThread(), quick);
    int successes = 0;
    std::vector<std::string> failures;
    client.GetLeaderboard(
        "Luvora Leaderboard", 0, 100, [&](const auto&) { ++successes; },
        [&](const std::string& e) { failures.push_back(e); });
    // Waits for either kind of reply, so an unexpected success is reported by the check below and
    // not as a timeout.
    ASSERT_TRUE(AwaitReplies(game, [&] { return successes + failures.size() > 0; }));
    // Two more frames let a second, unwanted reply arrive before the counts are checked.
    game.RunFrames(2);
    EXPECT_EQ(successes, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(GetParam().reportPart), std::string::npos) << failures[0];
    // The "boom\nagain" body puts this to the test: a line break sent by the server must not get
    // into the report.
    EXPECT_EQ(failures[0].find('\n'), std::string::npos);
}

// Takes the length from the body, so the reply is complete. The truncated case cannot use this and
// writes its own header, announcing 80 bytes and sending far fewer.
std::string Reply(const std::string& status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A status of 200 is not enough: an HTML page and a text where a number belongs must fail as well.
// The oversized body is one byte over the limit, and its report also shows the space in the
// board's name sent as %20. "imed out" leaves off the first letter so that either case of it
// matches.
INSTANTIATE_TEST_SUITE_P(
    Faults, HttpBackendFault,
    ::testing::Values(
        FaultCase{"ServerError", Reply("500 Internal Server Error", "text/plain", "boom\nagain"), "HTTP 500"},
        FaultCase{"HtmlPage", Reply("200 OK", "text/html", "<html><body>Portal login</body></html>"),
                  "not JSON"},
        FaultCase{
            "TruncatedBody",
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 80\r\n\r\n{\"entries\": [",
            "GET /v1/leaderboards"},
        FaultCase{"MistypedJson",
                  Reply("200 OK", "application/json",
                        R"({"entries": [{"playerId": "p", "position": "first", "value": 3}]})"),
                  "position is not an integer"},
        FaultCase{
            "LargerThanAnyReply",
            Reply("200 OK", "application/json", std::string(CurlWorker::kMaxReplyBytes + 1, ' ')),
            "GET /v1/leaderboards/Luvora%20Leaderboard?start=0&max=100: reply larger than 4194304 bytes"},
        FaultCase{"NeverAnswers", "", "imed out"}),
    [](const auto& param) { return param.param.name; });

TEST(HttpBackendOffline, RefusedConnectionFailsAndDestroyingWithRequestsQueuedIsSafe) {
    testing::HeadlessGame game;
    // Declared outside the block, so it outlives the client whose handler writes to it and can
    // still be read at the end.
    std::optional<std::string> failure;
    {
        HttpBackend client("http://127.0.0.1:1", game.engine().mainThread());
        client.GetUserData([](const auto&) {}, [&](const std::string& e) { failure = e; });
        ASSERT_TRUE(AwaitReplies(game, [&] { return failure.has_value(); }));
        // No frame runs between these calls and the end of the block, so the client is destroyed
        // before any of their replies can be delivered.
        for (int i = 0; i < 20; ++i) client.GetUserData([](const auto&) {}, [](const std::string&) {});
    }
    game.RunFrames(2);  // replies of a destroyed client touch nothing
    EXPECT_NE(failure->find("GET /v1/me/data"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace luvora
