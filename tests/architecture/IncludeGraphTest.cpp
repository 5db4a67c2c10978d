// Every include in src/, apps/ and tools/ points down the layers: the build's include roots
// stop most wrong includes, this also catches third-party headers reached from /usr/include and
// back edges between the game's folders, which share one include root.
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A layer, or a folder of the game: what an include may point at.
using Unit = std::string;

/// What each unit may include besides itself. The game's folders come lowest first: each may
/// include the ones before it.
const std::map<Unit, std::set<Unit>>& AllowedIncludes() {
    static const std::map<Unit, std::set<Unit>> allowed = [] {
        const std::set<Unit> game = {"common", "engine", "physics", "audio"};
        const std::vector<Unit> gameFolders = {"game/core",   "game/online", "game/profile",
                                               "game/levels", "game/skins",  "game/play",
                                               "game/shop",   "game/menus",  "game/autoplay"};
        std::map<Unit, std::set<Unit>> rules = {
            {"common", {}},
            {"engine", {"common"}},
            {"physics", {"common", "engine"}},
            {"audio", {"common", "engine"}},
            {"platform", {"common", "engine"}},
            {"backend", {"common"}},
        };
        std::set<Unit> below = game;
        for (const Unit& folder : gameFolders) {
            rules[folder] = below;
            below.insert(folder);
        }
        return rules;
    }();
    return allowed;
}

/// Third-party headers that belong to one layer: nothing else reaches the library directly.
std::optional<Unit> OwnerOfLibraryHeader(const std::string& header) {
    static const std::vector<std::pair<std::string, Unit>> owners = {
        {"SDL", "platform"},
        {"epoxy/", "platform"},
        {"GL/", "platform"},
        {"EGL/", "platform"},
        {"imgui", "platform"},
        {"stb_", "platform"},
        {"libnotify/", "platform"},
        {"AL/", "audio"},
        {"vorbis/", "audio"},
        {"bt", "physics"},
        {"BulletCollision/", "physics"},
        {"BulletDynamics/", "physics"},
        {"LinearMath/", "physics"},
        {"libavcodec/", "engine"},
        {"libavformat/", "engine"},
        {"libswscale/", "engine"},
        {"libavutil/", "engine"},
        {"curl/", "game/online"},
    };
    for (const auto& [prefix, owner] : owners) {
        if (header.starts_with(prefix)) return owner;
    }
    return std::nullopt;
}

/// The unit a source path (relative to the repository) or a quoted include names; none for
/// apps and tools, which sit on top and may include everything.
std::optional<Unit> UnitOf(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path)) parts.push_back(part.string());
    const bool source = !parts.empty() && parts.front() == "src";
    if (source) parts.erase(parts.begin());
    if (parts.size() < 2) return std::nullopt;
    if (parts[0] == "game") return parts.size() >= 3 ? std::optional<Unit>("game/" + parts[1]) : std::nullopt;
    // Every folder of src/ is a unit, known or not; an include names one only if it is known.
    if (source || AllowedIncludes().contains(parts[0])) return parts[0];
    return std::nullopt;
}

struct Include {
    std::string header;
    bool angled = false;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, directive)) found.push_back({match[2], match[1] == "<"});
    }
    return found;
}

struct BackEdge {
    std::string file;    ///< from the repository's root
    std::string header;  ///< as the include names it
    std::string rule;    ///< what the file's unit may include
    auto operator<=>(const BackEdge&) const = default;
};

/// Every include under `folders` of `root` that points up or sideways.
std::vector<BackEdge> BackEdges(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<BackEdge> edges;
    for (const std::string& folder : folders) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            const std::optional<Unit> from = UnitOf(path);
            if (!from) continue;
            const auto rules = AllowedIncludes().find(*from);
            if (rules == AllowedIncludes().end()) {
                edges.push_back(
                    {path, "", *from + " is in no place of the order: add it to AllowedIncludes"});
                continue;
            }
            const std::set<Unit>& allowed = rules->second;
            for (const Include& include : IncludesOf(entry.path())) {
                const std::optional<Unit> to =
                    include.angled ? OwnerOfLibraryHeader(include.header) : UnitOf(include.header);
                if (!to || *to == *from || allowed.contains(*to)) continue;
                std::string rule = *from + " may include";
                if (allowed.empty()) rule += " nothing else";
                for (const Unit& unit : allowed) rule += " " + unit;
                edges.push_back({path, include.header, rule});
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

TEST(IncludeGraph, EveryIncludeOfTheTreePointsDownTheLayers) {
    std::string report;
    for (const BackEdge& edge : BackEdges(LUVORA_SOURCE_DIR, {"src", "apps", "tools"})) {
        report += edge.header.empty() ? edge.file + ": " + edge.rule + "\n"
                                      : edge.file + " includes " + edge.header + " (" + edge.rule + ")\n";
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(IncludeGraph, FindsBackEdgesBetweenLayersFoldersAndLibraries) {
    const fs::path root = luvora::testing::HeadlessGame::MakeTempFolder();
    auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    write("src/engine/Clock.h", "#include \"engine/Log.h\"\n#include <vector>\n");
    write("src/engine/Log.cpp", "#include \"physics/Rigidbody.h\"\n");
    write("src/game/core/Shared.h", "  #  include \"game/play/Rotator.h\"\n");
    write("src/game/play/Rotator.cpp", "#include \"game/core/Shared.h\"\n#include \"audio/AudioClip.h\"\n");
    write("src/game/menus/Panel.cpp", "#include \"platform/Window.h\"\n#include <SDL.h>\n");
    write("src/audio/Mixer.cpp", "#include <AL/al.h>\n#include <btBulletDynamicsCommon.h>\n");
    write("src/backend/Server.cpp", "#include \"engine/Log.h\"\n");
    write("apps/luvora/main.cpp", "#include \"platform/Window.h\"\n#include <SDL.h>\n");
    write("src/game/newfolder/Thing.cpp", "#include \"engine/Log.h\"\n");
    write("src/platform/Window.cpp", "#include <SDL.h>\n#include \"engine/Log.h\"\n");

    std::vector<std::pair<std::string, std::string>> found;
    for (const BackEdge& edge : BackEdges(root, {"src", "apps", "tools"}))
        found.emplace_back(edge.file, edge.header);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"src/audio/Mixer.cpp", "btBulletDynamicsCommon.h"},
                         {"src/backend/Server.cpp", "engine/Log.h"},
                         {"src/engine/Log.cpp", "physics/Rigidbody.h"},
                         {"src/game/core/Shared.h", "game/play/Rotator.h"},
                         {"src/game/menus/Panel.cpp", "SDL.h"},
                         {"src/game/menus/Panel.cpp", "platform/Window.h"},
                         {"src/game/newfolder/Thing.cpp", ""},
                     }));
    fs::remove_all(root);
}

}  // namespace
