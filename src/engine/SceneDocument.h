// Scene documents and prefabs: JSON descriptions of objects, built into scenes.
#pragma once

#include "common/Status.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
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
Status BuildSceneFromDocument(const std::string& path, Scene& scene, Assets& assets);

/// Builds the objects of an already parsed document (`path` only names it in messages).
Status BuildSceneFromJson(const nlohmann::json& document, const std::string& path, Scene& scene,
                          Assets& assets);

/// Turns a compact document into a full one. A document whose top level holds the key an
/// expander was registered for is replaced by what the expander makes of it before it is
/// built; a failure fails the load like any bad entry. `path` is the document's, from the
/// project root (what it may take from its name, e.g. a level's number).
using DocumentExpander = std::function<Status(const nlohmann::json& document, const std::string& path,
                                              Assets& assets, nlohmann::json& out)>;

/// Registers `expand` for documents with the top-level key `key` (before scenes load).
void RegisterDocumentExpander(std::string key, DocumentExpander expand);

/// The full document for `document`: expanded when an expander claims it, else a copy.
Status ExpandDocument(const nlohmann::json& document, const std::string& path, Assets& assets,
                      nlohmann::json& out);

/// Builds a detached copy of a prefab; references outside it are looked up in `lookup`'s scenes.
/// Returns nullptr and sets `error` when the prefab is bad.
std::unique_ptr<GameObject> BuildPrefab(const Prefab& prefab, Assets& assets,
                                        const std::vector<Scene*>& lookup, std::string& error);

}  // namespace luvora
