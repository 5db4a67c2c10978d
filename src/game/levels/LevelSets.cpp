// Reading the level sets file.
#include "game/levels/LevelSets.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Entry.h"

#include <nlohmann/json.hpp>

#include <typeindex>

namespace luvora {

namespace {

using nlohmann::json;
using Problem = std::optional<std::string>;

Problem ReadColour(const Entry& e, const char* key, std::optional<glm::vec3>& out) {
    if (!e.Has(key)) return std::nullopt;
    const json& c = e[key];
    const std::string problem = e.Path(key) + ": expected [red, green, blue] from 0 to 1";
    if (!c.is_array() || c.size() != 3) return problem;
    glm::vec3 colour;
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> channel = c[i].is_number() ? FiniteFloat(c[i]) : std::nullopt;
        if (!channel || *channel < 0.0f || *channel > 1.0f) return problem;
        colour[i] = *channel;
    }
    out = colour;
    return std::nullopt;
}

/// `nextLevel` is the number the set's first level must have; it ends one past its last.
Problem ReadSet(const json& v, const std::string& where, int& nextLevel, LevelSet& set) {
    const Entry e(v, where);
    if (Problem p = e.Begin({"name", "levels", "wall", "board"})) return p;
    if (Problem p = e.Text("name", set.name, true)) return p;
    if (set.name.empty()) return e.Path("name") + ": must not be empty";
    if (!e.Has("levels")) return e.Path("levels") + ": missing";
    if (Problem p =
            e.Items("levels", kMaxLevelsPerSet, [&](const json& level, const std::string& at) -> Problem {
                if (!level.is_number_integer()) return at + ": expected a level number";
                if (level.get<long long>() != nextLevel) {
                    return at + ": expected level " + std::to_string(nextLevel) +
                           " (levels are numbered in playing order from 1, each in one set)";
                }
                set.levels.push_back(nextLevel++);
                return std::nullopt;
            })) {
        return p;
    }
    if (set.levels.empty()) return e.Path("levels") + ": a set holds at least one level";
    if (Problem p = ReadColour(e, "wall", set.wall)) return p;
    if (Problem p = e.Text("board", set.board, false)) return p;
    return std::nullopt;
}

std::shared_ptr<void> LoadLevelSetsFile(const std::string& fullPath, std::string& error) {
    auto sets = std::make_shared<LevelSets>();
    if (Status status = ReadLevelSets(fullPath, *sets); !status) {
        error = status.Reason();
        return nullptr;
    }
    return sets;
}

[[maybe_unused]] const bool kLevelSetsLoader =
    AssetLoaders::Register(std::type_index(typeid(LevelSets)), &LoadLevelSetsFile);

}  // namespace

std::optional<std::size_t> LevelSets::SetOf(int levelNumber) const {
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (levelNumber >= sets[s].FirstLevel() && levelNumber <= sets[s].LastLevel()) return s;
    }
    return std::nullopt;
}

int LevelSets::LevelCount() const {
    return sets.empty() ? 0 : sets.back().LastLevel();
}

Status ParseLevelSets(const json& document, LevelSets& out) {
    out = LevelSets{};
    const Entry root(document, "", "sets file");
    if (Problem p = root.Begin({"sets"})) return Status::Failure(*p);
    if (!root.Has("sets")) return Status::Failure("sets: missing");
    int nextLevel = 1;
    if (Problem p = root.Items("sets", kMaxLevelSets, [&](const json& v, const std::string& at) -> Problem {
            LevelSet set;
            if (Problem q = ReadSet(v, at, nextLevel, set)) return q;
            out.sets.push_back(std::move(set));
            return std::nullopt;
        })) {
        out = LevelSets{};
        return Status::Failure(*p);
    }
    if (out.sets.empty()) return Status::Failure("sets: at least one set");
    return Status::Ok();
}

Status ReadLevelSets(const std::string& fullPath, LevelSets& out) {
    json document;
    if (auto problem = ReadCheckedJson(fullPath, document))
        return Status::Failure(fullPath + ": " + *problem);
    if (Status status = ParseLevelSets(document, out); !status)
        return Status::Failure(fullPath + ": " + status.Reason());
    return Status::Ok();
}

std::optional<std::string> FieldCodec<LevelSetsFile>::Read(const json& v, LevelSetsFile& out,
                                                           LoadContext& c) {
    if (!v.is_string()) return std::string("expected the path of a level sets file");
    std::string error;
    auto sets = c.LoadAsset(std::type_index(typeid(LevelSets)), v.get<std::string>(), error);
    if (!sets) return error;
    out = std::static_pointer_cast<const LevelSets>(sets);
    return std::nullopt;
}

}  // namespace luvora
