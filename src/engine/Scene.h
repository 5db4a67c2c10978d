// A scene: its identity in the build list and the root objects it owns.
#pragma once

#include "engine/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace luvora {

/// A loaded (or loading) scene. Owns its root objects; children are owned by their parents.
class Scene {
public:
    Scene(std::string sceneName, std::string scenePath, int index)
        : name(std::move(sceneName)), path(std::move(scenePath)), buildIndex(index) {}
    ~Scene();

    std::string name;     ///< the document's file name without folder and extension
    std::string path;     ///< the document path from the project root, or "" for built scenes
    int buildIndex = -1;  ///< position in the build list, -1 when not in it

    /// Creates a root object (or a child of `parent`) in this scene; live when the scene is.
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
    /// Takes ownership of a root object built elsewhere.
    GameObject* AdoptRoot(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject& root);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// The object at a slash-separated path of names from the roots, or nullptr.
    GameObject* Find(std::string_view objectPath) const;
    bool isLive() const { return live_; }

private:
    friend class World;
    friend class SceneManager;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool live_ = false;
};

}  // namespace luvora
