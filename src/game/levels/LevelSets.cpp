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

// An absent key succeeds and leaves `out` as it was. `out` is written only after all three
// channels pass, so a refused colour never leaves a partial value.
Status ReadColour(const Entry& e, const char* key, std::optional<glm::vec3>& out) {
    if (!e.Has(key)) return Status::Ok();
    const json& c = e[key];
    const std::string problem = e.Path(key) + ": expected [red, green, blue] from 0 to 1";
    if (!c.is_array() || c.size() != 3) return Status::Failure(problem);
    glm::vec3 colour;
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> channel = c[i].is_number() ? FiniteFloat(c[i]) : std::nullopt;
        if (!channel || *channel < 0.0f || *channel > 1.0f) return Status::Failure(problem);
        colour[i] = *channel;
    }
    out = colour;
    return Status::Ok();
}

/// `nextLevel` is the number the set's first level must have; it ends one past its last.
Status ReadSet(const json& v, const std::string& where, int& nextLevel, LevelSet& set) {
    // Levels are checked against a counter that the caller carries from set to set, so a set
    // cannot be read on its own without knowing where the previous one ended.
    const Entry e(v, where);
    if (Status s = e.Begin({"name", "levels", "wall", "board"}); !s) return s;
    if (Status s = e.Text("name", set.name, true); !s) return s;
    if (set.name.empty()) return Status::Failure(e.Path("name") + ": must not be empty");
    if (!e.Has("levels")) return Status::Failure(e.Path("levels") + ": missing");
    if (Status s = e.Items("levels", kMaxLevelsPerSet,
                           [&](const json& level, const std::string& at) -> Status {
                               // A number written as 3.0 is refused here too, since the JSON
                               // library stores it as floating point.
                               if (!level.is_number_integer())
                                   return Status::Failure(at + ": expected a level number");
                               // Comparing as long long keeps a huge number from being cut down to
                               // an int that happens to match. Equality with the counter rules out
                               // gaps, repeats and wrong order at once: after a set ending at 10,
                               // a set starting at 12 is refused with "expected level 11".
                               if (level.get<long long>() != nextLevel) {
                                   return Status::Failure(
                                       at + ": expected level " + std::to_string(nextLevel) +
                                       " (levels are numbered in playing order from 1, each in one set)");
                               }
                               set.levels.push_back(nextLevel++);
                               return Status::Ok();
                           });
        !s) {
        return s;
    }
    // LevelSet::FirstLevel and LastLevel read the ends of the list unchecked, so an empty set must
    // not get past this point.
    if (set.levels.empty()) return Status::Failure(e.Path("levels") + ": a set holds at least one level");
    if (Status s = ReadColour(e, "wall", set.wall); !s) return s;
    if (Status s = e.Text("board", set.board, false); !s) return s;
    return Status::Ok();
}

// Returns null with the reason in `error` when the file is refused. The untyped pointer still
// destroys a LevelSets correctly, because make_shared fixed the deleter.
std::shared_ptr<void> LoadLevelSetsFile(const std::string& fullPath, std::string& error) {
    auto sets = std::make_shared<LevelSets>();
    if (Status status = ReadLevelSets(fullPath, *sets); !status) {
        error = status.Reason();
        return nullptr;
    }
    return sets;
}

// Initialising this constant is what registers the loader. The type key must stay the same as the
// one FieldCodec<LevelSetsFile>::Read asks for.
[[maybe_unused]] const bool kLevelSetsLoader =
    AssetLoaders::Register(std::type_index(typeid(LevelSets)), &LoadLevelSetsFile);

}  // namespace

// Comparing with the two ends is enough because the numbers inside a parsed set are consecutive.
// With sets 1..10 and 11..20, level 11 gives index 1, while 0 and 21 give none.
std::optional<std::size_t> LevelSets::SetOf(int levelNumber) const {
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (levelNumber >= sets[s].FirstLevel() && levelNumber <= sets[s].LastLevel()) return s;
    }
    return std::nullopt;
}

// Numbering starts at 1 and has no gaps, so the last number is also the count.
int LevelSets::LevelCount() const {
    return sets.empty() ? 0 : sets.back().LastLevel();
}

Status ParseLevelSets(const json& document, LevelSets& out) {
    out = LevelSets{};
    const Entry root(document, "", "sets file");
    if (Status s = root.Begin({"sets"}); !s) return s;
    if (!root.Has("sets")) return Status::Failure("sets: missing");
    int nextLevel = 1;
    if (Status s = root.Items("sets", kMaxLevelSets,
                              [&](const json& v, const std::string& at) -> Status {
                                  LevelSet set;
                                  if (Status q = ReadSet(v, at, nextLevel, set); !q) return q;
                                  out.sets.push_back(std::move(set));
                                  return Status::Ok();
                              });
        !s) {
        // Sets read before the bad entry are dropped, so a failure leaves `out` empty and not half
        // filled.
        out = LevelSets{};
        return s;
    }
    if (out.sets.empty()) return Status::Failure("sets: at least one set");
    return Status::Ok();
}

Status ReadLevelSets(const std::string& fullPath, LevelSets& out) {
    json document;
    if (Status s = ReadCheckedJson(fullPath, document); !s)
        return Status::Failure(fullPath + ": " + s.Reason());
    if (Status status = ParseLevelSets(document, out); !status)
        return Status::Failure(fullPath + ": " + status.Reason());
    return Status::Ok();
}

Status FieldCodec<LevelSetsFile>::Read(const json& v, LevelSetsFile& out, LoadContext& c) {
    if (!v.is_string()) return Status::Failure("expected the path of a level sets file");
    std::string error;
    auto sets = c.LoadAsset(std::type_index(typeid(LevelSets)), v.get<std::string>(), error);
    if (!sets) return Status::Failure(error);
    // The cast relies on the loader registered for this type index producing a LevelSets. The
    // result shares ownership with the loaded asset.
    out = std::static_pointer_cast<const LevelSets>(sets);
    return Status::Ok();
}

}  // namespace luvora
