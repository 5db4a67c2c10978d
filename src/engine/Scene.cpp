// Scenes own their root objects.
#include "engine/Scene.h"

#include "engine/Assert.h"
#include "engine/Engine.h"

#include <algorithm>

namespace luvora {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(objectName));
    // Taken before the move, which leaves `object` empty.
    GameObject* raw = object.get();
    if (parent) {
        parent->AddChild(std::move(object));
    } else {
        AdoptRoot(std::move(object));
        // AdoptRoot leaves the live flag alone, so a new root copies the scene's here.
        raw->live_ = live_;
    }
    return raw;
}

GameObject* Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
    LUVORA_ASSERT(root && !root->transform().parent(), "only root objects belong to a scene directly");
    // ReleaseRoot clears scene_, so a root moving between scenes must be released first.
    LUVORA_ASSERT(!root->scene_, "a root adopted while another scene still holds it");
    GameObject* raw = root.get();
    raw->scene_ = this;
    roots_.push_back(std::move(root));
    return raw;
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
    LUVORA_ASSERT(it != roots_.end(), "releasing an object that is not a root of this scene");
    if (it == roots_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the object along with its slot.
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

GameObject* Scene::Find(std::string_view objectPath) const {
    // For "A/B/C" the root name is "A" and the rest, "B/C", is looked up below it. Without a
    // slash, the whole path is the root name.
    const auto slash = objectPath.find('/');
    const std::string_view rootName = objectPath.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // Root names may repeat: if the rest of the path is not under this root, the loop tries
        // the next one of that name.
        if (Transform* found = root->transform().Find(objectPath.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

}  // namespace luvora
