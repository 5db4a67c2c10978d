// Two players on one machine against one luvora-backend: each wins a level with its committed
// script, then opens the leaderboard from the main menu, types a name and confirms; each then
// sees the other on the top list with the level, exclusive wins and deaths of the other's profile.
#include "../profile/ProfileTestSupport.h"
#include "OnlineTestSupport.h"

#include "game/menus/LeaderboardManager.h"
#include "game/profile/SaveFileCodec.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

namespace luvora {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;

/// A started program whose output goes to a file; stopped (SIGTERM) and reaped when destroyed.
class Program {
public:
    Program(std::vector<std::string> arguments, const fs::path& output) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        Wait();
    }
    /// Waits for the program to end; its exit code (-1 when killed or never started).
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The centre of the object at `path` ("UI/NamePanel/Box/Field") of a scene document, in
/// pixels with y up, on a 1280x720 screen that shows the 1080x1920 layout fitted to its height.
/// Read from the document, so that the taps follow the buttons when the layout changes.
glm::vec2 TapPoint(const std::string& document, const std::string& path) {
    using nlohmann::json;
    const json scene = json::parse(ReadAll(fs::path(LUVORA_SOURCE_DIR) / document));
    auto rectTransformOf = [](const json& object) {
        json rect = {{"anchorMin", {0.5, 0.5}},
                     {"anchorMax", {0.5, 0.5}},
                     {"anchoredPosition", {0, 0}},
                     {"sizeDelta", {100, 100}},
                     {"pivot", {0.5, 0.5}}};
        if (object.contains("prefab")) {
            const json prefab =
                json::parse(ReadAll(fs::path(LUVORA_SOURCE_DIR) / object["prefab"].get<std::string>()));
            for (const json& c : prefab["components"])
                if (c["type"] == "RectTransform") rect.update(c);
            if (object.contains("overrides") && object["overrides"].contains(".") &&
                object["overrides"]["."].contains("RectTransform"))
                rect.update(object["overrides"]["."]["RectTransform"]);
        }
        for (const json& c : object.value("components", json::array()))
            if (c["type"] == "RectTransform") rect.update(c);
        return rect;
    };
    constexpr float kScale = 720.0f / 1920.0f;
    glm::vec2 low(0.0f), size(1280.0f / kScale, 1920.0f);  // the canvas, in layout units
    const json* children = &scene["objects"];
    std::size_t start = 0;
    bool canvas = true;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        const json* found = nullptr;
        for (const json& child : *children)
            if (child.value("name", "") == name) found = &child;
        if (!found) return glm::vec2(-1.0f);
        if (!canvas) {  // the canvas itself fills the screen
            const json rect = rectTransformOf(*found);
            auto v = [&](const char* key) {
                return glm::vec2(rect[key][0].get<float>(), rect[key][1].get<float>());
            };
            const glm::vec2 anchorLow = low + size * v("anchorMin"), anchorHigh = low + size * v("anchorMax");
            const glm::vec2 childSize = anchorHigh - anchorLow + v("sizeDelta");
            const glm::vec2 pivotAt =
                anchorLow + (anchorHigh - anchorLow) * v("pivot") + v("anchoredPosition");
            low = pivotAt - childSize * v("pivot");
            size = childSize;
        }
        canvas = false;
        static const json kNoChildren = json::array();
        children = found->contains("children") ? &(*found)["children"] : &kNoChildren;
    }
    return (low + size * 0.5f) * kScale;
}

/// What a player's profile holds that the others' leaderboard shows.
struct Shown {
    std::int32_t level = 0;
    std::int32_t wins = 0;
    std::int32_t deaths = 0;
};

class TwoPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = HeadlessGame::MakeTempFolder();
        const fs::path log = fs::path(folder_) / "backend.txt";
        server_ = std::make_unique<Program>(
            std::vector<std::string>{LUVORA_BACKEND_PROGRAM, "--listen", "127.0.0.1:0", "--db",
                                     "sqlite:" + folder_ + "/server.sqlite", "--threads", "1"},
            log);
        // It prints its port once it listens.
        const std::regex listening("listening on port ([0-9]+)");
        for (int i = 0; i < 200 && url_.empty(); ++i) {
            std::smatch found;
            const std::string printed = ReadAll(log);
            if (std::regex_search(printed, found, listening))
                url_ = "http://127.0.0.1:" + found[1].str();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(url_.empty()) << ReadAll(log);
    }
    void TearDown() override {
        server_.reset();
        fs::remove_all(folder_);
    }

    /// Runs the game headless as `player` (its own data folder and device id); its exit code.
    int Play(const std::string& player, std::vector<std::string> arguments) {
        std::vector<std::string> command{LUVORA_GAME_PROGRAM, "--headless",  "--data-dir",
                                         DataFolder(player),  "--device-id", "device-" + player,
                                         "--backend",         url_};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const fs::path output = fs::path(folder_) / (player + "-run.txt");
        const int code = Program(command, output).Wait();
        lastOutput_ = ReadAll(output);
        return code;
    }
    /// From the main menu: the Leaderboard button, then (a new player) the name typed and sent.
    /// Frames keep real time so that the server's replies come between the taps as for a player.
    int VisitLeaderboard(const std::string& player, const std::string& name) {
        std::string script = "{\"kind\":\"clock\",\"dt\":0.016666666666666666}\n";
        auto tap = [&](double t, const char* document, const char* object) {
            const glm::vec2 at = TapPoint(document, object);
            EXPECT_GE(at.x, 0.0f) << document << " has no " << object;
            script +=
                fmt::format("{{\"t\":{},\"kind\":\"down\",\"finger\":0,\"pos\":[{},{}]}}\n", t, at.x, at.y);
            script += fmt::format("{{\"t\":{},\"kind\":\"up\",\"finger\":0,\"pos\":[{},{}]}}\n", t + 0.1,
                                  at.x, at.y);
        };
        tap(1.0, "content/scenes/MainMenu.json", "UI/Leaderboard");
        if (!name.empty()) {
            tap(4.0, "content/scenes/Leaderboard.json", "UI/NamePanel/Box/Field");
            script += fmt::format("{{\"t\":4.4,\"kind\":\"text\",\"text\":\"{}\"}}\n", name);
            tap(4.8, "content/scenes/Leaderboard.json", "UI/NamePanel/Box/Submit");
        }
        const fs::path path = fs::path(folder_) / (player + "-leaderboard.jsonl");
        std::ofstream(path) << script;
        return Play(player, {"--realtime", "--input", path.string()});
    }
    std::string DataFolder(const std::string& player) const { return folder_ + "/" + player; }
    Shown ProfileOf(const std::string& player) const {
        PlayerData profile;
        EXPECT_TRUE(
            SaveFileCodec::Read(test::ReadBytes(DataFolder(player) + "/PlayerInfo.dat"), profile).IsOk())
            << player;
        return {LeaderboardManager::LevelOf(profile.exp),
                profile.ExclusiveWinLevels ? profile.ExclusiveWinLevels->Count() : 0, profile.DeathCount};
    }

    /// The top list as `player` reads it from the server, with every row's wins and deaths.
    std::map<std::string, Shown> TopListOf(const std::string& player) {
        HeadlessGame game;
        HttpBackend client(url_, game.engine().mainThread());
        bool in = false, failed = false;
        client.LoginWithCustomId(
            "device-" + player, false, [&](const LoginResult&) { in = true; },
            [&](const std::string&) { failed = true; });
        EXPECT_TRUE(test::AwaitReplies(game, [&] { return in || failed; }));
        EXPECT_TRUE(in) << player << " has no account";
        std::vector<LeaderboardEntry> entries;
        bool listed = false;
        client.GetLeaderboard(
            "Luvora Leaderboard", 0, 100,
            [&](const std::vector<LeaderboardEntry>& got) {
                entries = got;
                listed = true;
            },
            [&](const std::string&) { listed = true; });
        EXPECT_TRUE(test::AwaitReplies(game, [&] { return listed; }));
        std::map<std::string, Shown> rows;
        for (const LeaderboardEntry& entry : entries) {
            Shown& row = rows[entry.displayName.value_or("")];
            row.level = LeaderboardManager::LevelOf(entry.value);
            bool read = false;
            client.GetPlayerData(
                entry.playerId,
                [&](const std::optional<UserData>& data) {
                    if (data && data->count("win")) row.wins = std::stoi(data->at("win"));
                    if (data && data->count("death")) row.deaths = std::stoi(data->at("death"));
                    read = true;
                },
                [&](const std::string&) { read = true; });
            EXPECT_TRUE(test::AwaitReplies(game, [&] { return read; }));
        }
        return rows;
    }

    std::string folder_;
    std::string url_;
    std::string lastOutput_;
    std::unique_ptr<Program> server_;
};

TEST_F(TwoPlayers, EachWinsALevelAndSeesTheOtherOnTheTopList) {
    ASSERT_EQ(Play("ada", {"--scene", "Level_01", "--input", "content/levels/Level_01.win.jsonl"}), 0)
        << lastOutput_;
    ASSERT_EQ(Play("bruno", {"--scene", "Level_02", "--input", "content/levels/Level_02.win.jsonl"}), 0)
        << lastOutput_;
    const Shown ada = ProfileOf("ada"), bruno = ProfileOf("bruno");
    ASSERT_GE(ada.wins + bruno.wins, 1) << "the committed scripts win their levels";

    ASSERT_EQ(VisitLeaderboard("ada", "Ada"), 0) << lastOutput_;
    EXPECT_NE(lastOutput_.find("Display name updated successfully to: Ada"), std::string::npos)
        << lastOutput_;
    ASSERT_EQ(VisitLeaderboard("bruno", "Bruno"), 0) << lastOutput_;
    EXPECT_NE(lastOutput_.find("Display name updated successfully to: Bruno"), std::string::npos)
        << lastOutput_;
    ASSERT_EQ(VisitLeaderboard("ada", ""), 0) << lastOutput_;  // Ada comes back and lists again
    EXPECT_NE(lastOutput_.find("EXP Leaderboard retrieved."), std::string::npos) << lastOutput_;

    for (const auto& [reader, other, expected] :
         {std::tuple{"ada", "Bruno", bruno}, std::tuple{"bruno", "Ada", ada}}) {
        SCOPED_TRACE(reader);
        const auto rows = TopListOf(reader);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_TRUE(rows.count(other));
        EXPECT_EQ(rows.at(other).level, expected.level);
        EXPECT_EQ(rows.at(other).wins, expected.wins);
        EXPECT_EQ(rows.at(other).deaths, expected.deaths);
    }
}

}  // namespace
}  // namespace luvora
