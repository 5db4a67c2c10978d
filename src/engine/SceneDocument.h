// Scene documents and prefabs: JSON descriptions of objects, built into scenes.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

class Assets;
class GameObject;
class Scene;

/// A parsed prefab file: one object description reused by scenes and at run time.
struct Prefab {
    std::string path;
    nlohmann::json object;
};

/// Builds the objects of the document at `path` (from the project root) into `scene`, which
/// is not live yet. Every reference is resolved; the first bad entry fails the whole build with
/// one message naming the file and the entry. Safe on a worker thread.
std::optional<std::string> BuildSceneFromDocument(const std::string& path, Scene& scene, Assets& assets);

/// Builds the objects of an already parsed document (`path` only names it in messages).
std::optional<std::string> BuildSceneFromJson(const nlohmann::json& document, const std::string& path,
                                              Scene& scene, Assets& assets);

/// Builds a detached copy of a prefab; references outside it are looked up in `lookup`'s scenes.
/// Returns nullptr and sets `error` when the prefab is bad.
std::unique_ptr<GameObject> BuildPrefab(const Prefab& prefab, Assets& assets,
                                        const std::vector<Scene*>& lookup, std::string& error);

}  // namespace luvora
