// The rank index against a sorted reference, and leaderboards across restarts and instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include <sqlite3.h>
#include <pqxx/pqxx>

#include "backend/RankIndex.h"
#include "backend/Store.h"
#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;

// Checks ranking at two levels: the index alone against a sorted map, and leaderboards served over
// HTTP. The rule behind them is that a higher value ranks first and that of two equal values the
// one reached earlier wins. Reached therefore keeps the sequence number at which a player got
// their best value, next to the value. The server tests then ask for the same order after a
// restart and from two instances that share one database, and check that a store with a newer
// schema is not opened.
struct Reached {
    std::int32_t value;
    std::int64_t seq;
};

TEST(RankIndex, TenThousandRandomPostsMatchASortedReference) {
    RankIndex index;
    std::map<std::string, Reached> reference;
    // The fixed seed repeats the same posts on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> player(0, 799);
    std::uniform_int_distribution<std::int32_t> value(-20, 60);  // narrow: many ties and equal posts
    for (std::int64_t seq = 1; seq <= 10000; ++seq) {
        std::string id = "P" + std::to_string(player(random));
        std::int32_t posted = value(random);
        // Only a strictly higher value counts. A player who got 40 at seq 7 and posts 40 again at
        // seq 90 keeps seq 7, and so stays ahead of someone who got 40 at seq 50.
        bool raises = !reference.count(id) || posted > reference[id].value;
        EXPECT_EQ(index.Apply(id, posted, seq), raises);
        if (raises) reference[id] = {posted, seq};
    }
    // The same change arriving twice (a write and its notification) changes nothing.
    const auto& [someId, someReached] = *reference.begin();
    EXPECT_FALSE(index.Apply(someId, someReached.value, someReached.seq));

    std::vector<std::string> order;
    for (const auto& item : reference) order.push_back(item.first);
    // This is the full ranking order. Each sequence number goes to one post, so the comparison by
    // id never has to decide here.
    std::sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        const Reached &x = reference[a], &y = reference[b];
        if (x.value != y.value) return x.value > y.value;
        if (x.seq != y.seq) return x.seq < y.seq;
        return a < b;
    });
    ASSERT_EQ(index.Size(), order.size());
    // Walks the board in pages of 100. The last page may be shorter, hence the minimum in the size
    // check.
    for (std::size_t start = 0; start < order.size(); start += 100) {
        auto page = index.Page(std::int64_t(start), 100);
        ASSERT_EQ(page.size(), std::min<std::size_t>(100, order.size() - start));
        for (std::size_t i = 0; i < page.size(); ++i) {
            EXPECT_EQ(page[i].playerId, order[start + i]);
            EXPECT_EQ(page[i].position, std::int64_t(start + i));
            EXPECT_EQ(page[i].value, reference[order[start + i]].value);
        }
    }
    for (std::size_t i = 0; i < order.size(); i += 37) EXPECT_EQ(index.RankOf(order[i]), std::int64_t(i));
    // A start at or past the end is answered with an empty page.
    EXPECT_TRUE(index.Page(std::int64_t(order.size()), 100).empty());
    EXPECT_TRUE(index.Page(std::int64_t(order.size()) + 1000, 100).empty());
    EXPECT_FALSE(index.RankOf("nobody"));
}

TEST(RankIndex, AroundAPlayerIsAWindowThatHoldsThem) {
    RankIndex index;
    // Values fall from 100 to 91 as the number rises, so player Pn stands at position n.
    for (int i = 0; i < 10; ++i) index.Apply("P" + std::to_string(i), 100 - i, i + 1);  // P0 first
    auto ids = [](const std::vector<RankedEntry>& entries) {
        std::string text;
        for (const auto& entry : entries) text += entry.playerId + " ";
        return text;
    };
    // The window has the requested size with the player in the middle where possible: size 3
    // around P4 takes one neighbour on each side. At either end it shifts instead of shrinking,
    // and it is cut only when the whole list is smaller.
    EXPECT_EQ(ids(index.Around("P4", 1)), "P4 ");
    EXPECT_EQ(ids(index.Around("P4", 3)), "P3 P4 P5 ");
    EXPECT_EQ(ids(index.Around("P0", 3)), "P0 P1 P2 ");  // slid inside the list
    EXPECT_EQ(ids(index.Around("P9", 3)), "P7 P8 P9 ");
    EXPECT_EQ(index.Around("P5", 100).size(), 10u);
    EXPECT_TRUE(index.Around("P10", 5).empty());
}

// Creates no store itself, as the tests differ in need: one runs a server, the other opens a store
// directly.
class Leaderboards : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { LUVORA_SKIP_WITHOUT_STORE(GetParam()); }
};

// A failed ASSERT returns from this helper only, so the calling test goes on with the failure
// recorded.
void Post(HttpClient& client, const std::string& ticket, const std::string& name, int value) {
    json body = {{"statistics", {{{"name", name}, {"value", value}}}}};
    ASSERT_EQ(client.Send("POST", "/v1/me/statistics", body.dump(), ticket).status, 200);
}

TEST_P(Leaderboards, TheOrderSurvivesARestart) {
    RunningServer server(GetParam());
    HttpClient client = server.Client();
    std::vector<std::string> tickets;
    for (int i = 0; i < 6; ++i) tickets.push_back(LoginNew(client, "r" + std::to_string(i)).second);
    for (int round = 0; round < 3; ++round) {
        // Built to give ties. Over three rounds r3 posts 10, 20, 30 while r1 posts 30, 0, 10, so
        // both have a best of 30 but r1 had it first. The final order is r1, r5, r2, r3, r0, r4,
        // which a restart can only repeat if it keeps when each best was reached.
        for (int i = 0; i < 6; ++i) Post(client, tickets[std::size_t(i)], "s", (i * 7 + round * 5) % 4 * 10);
    }
    std::string before = client.Send("GET", "/v1/leaderboards/s", "", tickets[0]).body;
    server.Restart();
    client = server.Client();
    std::string ticket = LoginNew(client, "r0").second;
    EXPECT_EQ(client.Send("GET", "/v1/leaderboards/s", "", ticket).body, before);
}

TEST_P(Leaderboards, TheSchemaOfANewerServerIsRefused) {
    TestStore store(GetParam());
    OpenStore(store.Url(), 1);  // creates schema version 1
    // Pretend a newer server migrated the database further.
    if (GetParam() == "sqlite") {
        sqlite3* db = nullptr;
        // Cuts the seven-character scheme off the store URL, leaving the file path that SQLite
        // takes.
        ASSERT_EQ(sqlite3_open(store.Url().substr(7).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (99)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    } else {
        pqxx::connection connection(store.Url());
        pqxx::work transaction(connection);
        transaction.exec("INSERT INTO schema_version (version) VALUES (99)");
        // Without the commit, pqxx would roll the insert back when the transaction object is
        // destroyed.
        transaction.commit();
    }
    try {
        OpenStore(store.Url(), 1);
        FAIL() << "a newer schema was opened";
    } catch (const StoreError& error) {
        // Compares the whole message, including the known version 1, so this text has to follow
        // when the schema version is raised.
        EXPECT_STREQ(
            error.what(),
            "the database has schema version 99, newer than this luvora-backend knows (1); run a newer "
            "luvora-backend");
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Leaderboards, ::testing::ValuesIn(kStoreKinds));

TEST(SharedDatabase, TwoInstancesSeeEachOthersScoresAndNamesWithinASecond) {
    LUVORA_SKIP_WITHOUT_STORE("postgresql");
    TestStore store("postgresql");
    // Points both servers at the one PostgreSQL store, in place of the database their "sqlite"
    // argument would give them.
    auto onTheStore = [&](BackendConfig& config) { config.database = store.Url(); };
    RunningServer first("sqlite", onTheStore);
    RunningServer second("sqlite", onTheStore);
    HttpClient a = first.Client(), b = second.Client();
    auto [alice, aliceTicket] = LoginNew(a, "alice");
    auto [bob, bobTicket] = LoginNew(b, "bob");  // a ticket from one instance works on the other
    // Alice's name is set through the second instance and her score through the first, so both
    // kinds of change have to cross over.
    ASSERT_EQ(b.Send("PUT", "/v1/me/display-name", R"({"displayName":"Alice A"})", aliceTicket).status, 200);
    Post(a, aliceTicket, "Luvora Leaderboard", 300);
    Post(b, bobTicket, "Luvora Leaderboard", 400);

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    json onFirst, onSecond;
    const json expected = json::parse(R"({"entries":[{"playerId":")" + bob + R"(","position":0,"value":400},
        {"playerId":")" + alice + R"(","displayName":"Alice A","position":1,"value":300}]})");
    // Polls until both boards match in the same round, or the second is over. The last replies are
    // kept, so a failure shows what each instance still had.
    while (std::chrono::steady_clock::now() < until) {
        onFirst = a.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard", "", bobTicket).json;
        onSecond = b.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard", "", aliceTicket).json;
        if (onFirst == expected && onSecond == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(onFirst, expected);
    EXPECT_EQ(onSecond, expected);
}

}  // namespace
}  // namespace luvora::backend::testing
