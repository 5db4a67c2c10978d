// The leaderboard against the real server in-process: accounts, names, rows, own rank, network.
#include "game/online/OnlineTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/menus/LeaderboardManager.h"
#include "game/online/NetworkWatcher.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveManager.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using test::AwaitReplies;

/// A row of five labels, as the scene's template has.
std::shared_ptr<Prefab> RowTemplate() {
    // The root has a Text of its own, so the four child cells below bring the row to five labels,
    // read by `Column` as indexes 0 to 4.
    nlohmann::json row = {{"name", "Row"}, {"components", nlohmann::json::array({{{"type", "Text"}}})}};
    for (int i = 0; i < 4; ++i)
        row["children"].push_back(
            {{"name", "Cell"}, {"components", nlohmann::json::array({{{"type", "Text"}}})}});
    return std::make_shared<Prefab>(Prefab{"test/Row.json", row});
}

// Counts log entries, not occurrences: an entry that holds `part` twice adds one. The whole log
// since the start of the test is searched, so counts only grow, and waiting for a repeat needs a
// higher total.
long Lines(const CaptureSink& log, std::string_view part) {
    long count = 0;
    for (const std::string& text : log.Texts()) count += text.find(part) != std::string::npos;
    return count;
}

// Fixture that runs the manager against a live local server. A test first seeds accounts with
// `AddPlayer`, then calls `Open`, and from there advances frames until the expected log line or
// row text appears. Replies arrive through the game's main thread, so nothing comes in unless
// frames run.
class Leaderboard : public ::testing::Test {
protected:
    // The server keeps its database in the game's data folder, which is why `game` is declared
    // before it. An account seeded as "device-me" is the one the manager later logs in to.
    Leaderboard() : server(game.dataPath()), device("device-me") {}
    // `client` is destroyed after this body, so the global pointer to it is cleared first.
    ~Leaderboard() override { Backend::SetCurrent(nullptr); }

    std::unique_ptr<HttpBackend> Client() {
        return std::make_unique<HttpBackend>(server.Url(), game.engine().mainThread());
    }
    /// Another player: logged in, named (when given), scored, with data.
    void AddPlayer(const std::string& id, std::optional<std::string> name, std::int32_t exp,
                   UserDataEntries data) {
        // A client of its own keeps this player's login apart from the one under test.
        auto other = Client();
        // The login's failure callback does nothing, so a refused login leaves this at 1 and shows
        // up as a timeout of the wait below.
        int pending = 1;
        other->LoginWithCustomId(
            id, true, [&](const LoginResult&) { --pending; }, [&](const std::string&) {});
        ASSERT_TRUE(AwaitReplies(game, [&] { return pending == 0; }));
        // Set before the requests go out, because their replies count it down: 3 for a player with
        // a name, 2 for one without. A failure reports its text but does not count down, so the
        // wait then fails as well.
        pending = 2 + (name ? 1 : 0);
        auto done = [&] { --pending; };
        auto fail = [&](const std::string& e) { ADD_FAILURE() << e; };
        if (name)
            other->UpdateDisplayName(
                *name, [&](const std::string&) { done(); }, fail);
        other->UpdatePlayerStatistics({{"Luvora Leaderboard", exp}}, done, fail);
        // Public, because the manager reads these counters while logged in as somebody else.
        other->UpdateUserData(std::move(data), {}, UserDataPermission::Public, done, fail);
        ASSERT_TRUE(AwaitReplies(game, [&] { return pending == 0; }));
    }
    /// The scene: profile, experience, the leaderboard UI and manager, a watcher when asked.
    void Open(bool watcher = false) {
        client = Client();
        // Installed before the scene exists, so that the components find a backend from their
        // first frame on.
        Backend::SetCurrent(client.get());
        game.LoadScene([&](Scene& scene) {
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            scene.CreateObject("PlayerLevelManager")->AddComponent<PlayerLevelManager>();
            GameObject* content = scene.CreateObject("Content");
            GameObject* panel = scene.CreateObject("NamePanel");
            auto* field = scene.CreateObject("Field", panel)->AddComponent<InputField>();
            auto* submit = scene.CreateObject("Submit", panel)->AddComponent<Button>();
            auto* failure = scene.CreateObject("Failure", panel)->AddComponent<Text>();
            auto label = [&](const char* name) { return scene.CreateObject(name)->AddComponent<Text>(); };
            GameObject* managerObject = scene.CreateObject("Leaderboard");
            // Inactive while its fields are filled in, so the manager does not start with null
            // references.
            managerObject->SetActive(false);
            manager = managerObject->AddComponent<LeaderboardManager>();
            manager->ContentTransform = content;
            manager->PlayerLeaderboardRowTemplate = RowTemplate();
            manager->MyRankText = label("Rank");
            manager->MyLevelText = label("Level");
            manager->MyName = label("Name");
            manager->Mywin = label("Wins");
            manager->MyDeath = label("Deaths");
            manager->NameInputPanel = panel;
            manager->NameInputField = field;
            manager->NameSummitButton = submit;
            manager->FailureText = failure;
            managerObject->SetActive(true);
            if (watcher) scene.CreateObject("Watcher")->AddComponent<NetworkWatcher>();
        });
    }
    /// Text of cell `column` in each row.
    std::vector<std::string> Column(int column) {
        // Rows are read in child order, which is the order on screen. `at` throws when a row has
        // fewer labels than the template, instead of reading past the end.
        std::vector<std::string> cells;
        Transform& content = manager->ContentTransform->transform();
        for (int i = 0; i < content.childCount(); ++i) {
            std::vector<Text*> labels;
            content.GetChild(i)->gameObject().GetComponentsInChildren(labels);
            cells.push_back(labels.at(static_cast<std::size_t>(column))->text);
        }
        return cells;
    }
    bool Quiet() { return client && game.engine().mainThread().Pending() == 0; }
    /// Frames until `part` has been logged `times` times and the rows' data are in.
    void AwaitLog(std::string_view part, long times = 1) {
        ASSERT_TRUE(AwaitReplies(game, [&] { return Lines(game.log(), part) >= times; })) << part;
        // One more frame for work that the logged reply set off. A test that counts rows frame by
        // frame must therefore call `AwaitReplies` itself.
        game.RunFrames(1);
    }
    // A row shows "..." in its wins cell until its player's data arrive. With no rows at all the
    // condition holds at once, so wait for the list before calling this.
    void AwaitRowsFilled() {
        ASSERT_TRUE(AwaitReplies(game, [&] {
            for (const std::string& cell : Column(3))
                if (cell == "...") return false;
            return true;
        }));
    }

    // The order matters: members are destroyed in reverse, so the client goes first and the game,
    // whose main thread and folder the others use, goes last.
    testing::HeadlessGame game;
    test::LocalServer server;
    test::PlayerDevice device;
    std::unique_ptr<HttpBackend> client;
    LeaderboardManager* manager = nullptr;
    SaveManager* store = nullptr;
};

TEST_F(Leaderboard, NewAccountAsksForANameAndPostsNothingUntilItHasOne) {
    Open();
    // Set before any frame runs, so the save after the login already carries 7; the own row shows
    // it at the end.
    store->DeathCount = 7;
    AwaitLog("Login successful!");
    EXPECT_TRUE(manager->isPlayerLoggedIn);
    EXPECT_FALSE(manager->playerId.empty());
    EXPECT_TRUE(manager->NameInputPanel->activeSelf());
    AwaitLog("Cloud sync success");  // the save after the login mirrors the counters
    // Checked only after the sync has arrived, when the login has had time to set off a post or a
    // list request.
    EXPECT_EQ(Lines(game.log(), "Leaderboard updated successfully."), 0);
    EXPECT_EQ(Lines(game.log(), "EXP Leaderboard retrieved."), 0);

    // No frame runs between the click and the checks, so an empty name is refused on the spot,
    // without the server.
    manager->NameSummitButton->onClick.Raise();
    EXPECT_EQ(manager->FailureText->text, "Name cannot be empty");
    EXPECT_TRUE(manager->NameInputPanel->activeSelf());

    AddPlayer("device-taken", "Taken", 50, {});
    // Differs from the existing "Taken" only in case, and is still refused.
    manager->NameInputField->SetText("taken");
    manager->NameSummitButton->onClick.Raise();
    AwaitLog("Failed to update display name: ");
    EXPECT_EQ(manager->FailureText->text, "Retry");
    EXPECT_TRUE(manager->NameInputPanel->activeSelf());

    manager->NameInputField->SetText("MeMyself");
    manager->NameSummitButton->onClick.Raise();
    AwaitLog("Display name updated successfully to: MeMyself");
    EXPECT_FALSE(manager->NameInputPanel->activeSelf());
    AwaitLog("EXP Leaderboard retrieved.");
    AwaitLog("My leaderboard rank: ");
    AwaitRowsFilled();
    // Taken's 50 points put it first. The own row shows the real name, while the separate label
    // says "You".
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Taken", "MeMyself"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"0", "7"}));
    EXPECT_EQ(manager->MyRankText->text, "2");
    EXPECT_EQ(manager->MyName->text, "You");
    EXPECT_EQ(manager->MyDeath->text, "7");
}

TEST_F(Leaderboard, RowsShowLevelsWinsAndDeathsOfEachPlayer) {
    // Same identifier as the fixture's device, so `Open` logs in to this named account. The
    // players are added out of ranking order, so the rows can't be right by insertion order alone.
    AddPlayer("device-me", "MeMyself", 0, {});
    AddPlayer("device-champion", "Champion", 10000, {{"win", "1500"}, {"death", "12"}});
    AddPlayer("device-nameless", std::nullopt, 400, {{"death", "3"}});
    AddPlayer("device-almost", "Almost", 399, {{"win", "two"}});
    Open();
    AwaitLog("EXP Leaderboard retrieved.");
    AwaitRowsFilled();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    // 400 and 399 points lie on either side of a level boundary: the first gives level 2, the
    // second level 1.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"10", "2", "1", "0"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"Champion", "", "Almost", "MeMyself"}));
    // 1500 is shortened to "1.5k". A missing counter and the unreadable "two" both show as "0".
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1.5k", "0", "0", "0"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"12", "3", "0", "0"}));

    // A second refresh right away replaces the rows; replies for the first rows touch nothing.
    manager->GetLeaderboard();
    manager->GetLeaderboard();
    // Three in total: one list from the start and the two requested here.
    AwaitLog("EXP Leaderboard retrieved.", 3);
    AwaitRowsFilled();
    EXPECT_EQ(Column(3), (std::vector<std::string>{"1.5k", "0", "0", "0"}));
}

TEST_F(Leaderboard, ALongListIsBuiltAFewRowsAFrameInRankingOrder) {
    // Scores run from 500 down to 496, so there are no ties and the order is fixed.
    for (int i = 0; i < 5; ++i)
        AddPlayer("device-" + std::to_string(i), "Player" + std::to_string(i), 500 - i, {});
    AddPlayer("device-me", "MeMyself", 0, {});
    Open();
    // No frame has run since `Open`, so the limit is in place before the list arrives.
    manager->RowsPerFrame = 2;
    // Not `AwaitLog`, whose extra frame would build two more rows before the first count.
    ASSERT_TRUE(AwaitReplies(game, [&] { return Lines(game.log(), "EXP Leaderboard retrieved.") == 1; }));
    Transform& content = manager->ContentTransform->transform();
    EXPECT_EQ(content.childCount(), 2);  // the frame the list arrived
    game.RunFrames(1);
    EXPECT_EQ(content.childCount(), 4);
    game.RunFrames(1);
    EXPECT_EQ(content.childCount(), 6);
    // All six rows exist by now; another frame must add nothing.
    game.RunFrames(1);
    EXPECT_EQ(content.childCount(), 6);
    AwaitRowsFilled();
    EXPECT_EQ(Column(2),
              (std::vector<std::string>{"Player0", "Player1", "Player2", "Player3", "Player4", "MeMyself"}));

    // A refresh while rows are still being built starts over with the new list alone.
    manager->GetLeaderboard();
    ASSERT_TRUE(AwaitReplies(game, [&] { return Lines(game.log(), "EXP Leaderboard retrieved.") == 2; }));
    // Only part of the six rows is built at this point, so this request interrupts the work.
    manager->GetLeaderboard();
    ASSERT_TRUE(AwaitReplies(game, [&] { return Lines(game.log(), "EXP Leaderboard retrieved.") == 3; }));
    // Six rows need two frames after the one in which the list arrives. The spare frames would
    // bring out rows left over from the interrupted list as extra entries.
    game.RunFrames(4);
    AwaitRowsFilled();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(Leaderboard, OfflineAtStartLogsInWhenTheNetworkComesAndOnlyOnce) {
    AddPlayer("device-me", "MeMyself", 0, {});
    device.reachability = NetworkReachability::NotReachable;
    HttpBackend unreachable("http://127.0.0.1:1", game.engine().mainThread());
    Open(true);
    // `Open` installs the working client, so the swap comes after it. No frame has run yet, and
    // the first login goes to the address that does not answer.
    Backend::SetCurrent(&unreachable);
    AwaitLog("Login failed: ");
    EXPECT_FALSE(manager->isPlayerLoggedIn);
    manager->TryLogin();
    // A count of one shows that the login at the start did not write this line; it came from the
    // explicit call, which looks at the network first.
    EXPECT_EQ(Lines(game.log(), "No internet. Waiting..."), 1);

    // The backend is swapped before the network returns, because the change of reachability is
    // what triggers the login.
    Backend::SetCurrent(client.get());
    device.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    AwaitLog("Login successful!");
    AwaitLog("My leaderboard rank: ");
    device.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;  // a switch: no new login
    game.RunFrames(3);
    EXPECT_EQ(Lines(game.log(), "Login successful!"), 1);
    EXPECT_EQ(Lines(game.log(), "Login failed: "), 1);
}

TEST_F(Leaderboard, WatcherAndManagerStartingTogetherLogInTwice) {
    AddPlayer("device-me", "MeMyself", 0, {});
    // The network is there from the start, so the manager and the watcher each log in, and each
    // login posts the score and asks for the rank.
    Open(true);
    AwaitLog("Login successful!", 2);
    AwaitLog("My leaderboard rank: ", 2);
    EXPECT_EQ(Lines(game.log(), "Leaderboard updated successfully."), 2);
}

TEST_F(Leaderboard, ServerStoppedMidSessionLogsFailuresAndKeepsTheProfile) {
    AddPlayer("device-me", "MeMyself", 0, {});
    Open();
    AwaitLog("My leaderboard rank: ");
    AwaitRowsFilled();
    store->DeathCount = 4;
    // Stopped only once the rows are filled, so every failure below belongs to the three calls
    // that follow.
    server.Stop();
    manager->UpdateScore(10);
    manager->GetLeaderboard();
    manager->GetMyLeaderboardRank();
    AwaitLog("Failed to update leaderboard: ");
    AwaitLog("Failed to get leaderboard: ");
    EXPECT_EQ(Column(2), (std::vector<std::string>{"MeMyself"}));  // rows unchanged
    EXPECT_EQ(store->DeathCount, 4);
}

}  // namespace
}  // namespace luvora
