// The level table: facts from the level descriptions, best times from the winning scripts.
#include "LevelTable.h"

#include "engine/CheckedJson.h"
#include "game/levels/LevelDescription.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

namespace luvora::levels {

namespace {

/// "2 spokes", "spoke", "" for none.
std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    if (count == 0) return "";
    if (count == 1) return one;
    return fmt::format("{} {}", count, many);
}

std::string Mechanisms(const LevelDescription& level) {
    int turning = 0;
    bool clockwise = false, counter = false;
    for (const RingLayout& ring : level.rings) {
        if (ring.spin == 0.0f) continue;
        ++turning;
        (ring.spin > 0.0f ? clockwise : counter) = true;
    }
    std::vector<std::string> parts = {
        Counted(level.rings.size(), "1 ring", "rings"),
        Counted(level.spokes.size(), "1 spoke", "spokes"),
        Counted(static_cast<std::size_t>(turning), "1 turning ring", "turning rings") +
            (clockwise && counter ? " both ways" : ""),
        Counted(level.breakableWalls.size(), "breakable wall", "breakable walls"),
        Counted(level.timeGates.size(), "time gate", "time gates"),
        Counted(level.buttonGates.size(), "button gate", "button gates"),
        Counted(level.zones.size(), "heavy zone", "heavy zones"),
    };
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace

Status ReadLevelFacts(const std::string& projectRoot, const autoplay::BuildEntry& level, LevelFacts& out) {
    nlohmann::json document;
    const std::string path = (std::filesystem::path(projectRoot) / level.path).string();
    if (Status problem = ReadCheckedJson(path, document); !problem)
        return Status::Failure(level.path + ": " + problem.Reason());
    if (!document.is_object() || !document.contains("level"))
        return Status::Failure(level.path + ": no \"level\"");
    LevelDescription description;
    if (Status problem = ParseLevelDescription(document["level"], description); !problem)
        return Status::Failure(level.path + ": level." + problem.Reason());
    out.title = description.title;
    out.balls = static_cast<int>(description.balls.size());
    out.time = description.time;
    out.exclusive = description.exclusive;
    out.mechanisms = Mechanisms(description);
    return Status::Ok();
}

std::optional<std::string> LimitProblem(float exclusive, float best) {
    if (exclusive >= kLeastLimitOverBest * best) return std::nullopt;
    return fmt::format("the exclusive limit {:g} s is below {:g} times the best time (at least {:.0f} s)",
                       exclusive, kLeastLimitOverBest, std::ceil(kLeastLimitOverBest * best));
}

std::string LevelTableMarkdown(const std::vector<LevelRow>& rows) {
    std::string text =
        "# Levels\n"
        "\n"
        "Written by `luvora-levels check`; do not edit it by hand. After changing a level, run\n"
        "\n"
        "    cmake --build --preset release --target luvora-levels\n"
        "    build/release/tools/luvora-levels/luvora-levels check --level Level_NN\n"
        "\n"
        "which wins the level again, keeps its fastest script (`Level_NN.win.jsonl`) and writes this\n"
        "table anew from every level of the build list; commit the level, its script and this file.\n"
        "*Best* is the playing time of the committed winning script, *exclusive* the limit of the\n"
        "exclusive win (about twice the best, never below 1.5 times it), *countdown* the level's time.\n"
        "\n"
        "| level | title | balls | mechanisms | best | exclusive | exclusive / best | countdown |\n"
        "|---|---|---|---|---|---|---|---|\n";
    for (const LevelRow& row : rows) {
        const LevelFacts& f = row.facts;
        const std::string best = row.best ? fmt::format("{:.2f} s", *row.best) : "not won";
        const std::string ratio =
            row.best && *row.best > 0.0f ? fmt::format("{:.1f}", f.exclusive / *row.best) : "-";
        text += fmt::format("| {} | {} | {} | {} | {} | {:g} s | {} | {:g} s |\n", row.name, f.title, f.balls,
                            f.mechanisms, best, f.exclusive, ratio, f.time);
    }
    return text;
}

}  // namespace luvora::levels
