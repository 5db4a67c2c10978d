// Making live copies of prefabs at run time (pooled sources, popup labels, trails).
#include "engine/Instantiate.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace luvora {

GameObject* InstantiatePrefab(const Prefab& prefab, GameObject* parent, Scene* scene, bool active) {
    Engine& engine = Engine::Current();
    std::string error;
    const auto live = engine.scenes().LiveScenes();
    std::unique_ptr<GameObject> copy =
        BuildPrefab(prefab, engine.assets(), {live.begin(), live.end()}, error);
    if (!copy) {
        Log::Error("{}: {}", prefab.path, error);
        return nullptr;
    }
    copy->SetActive(active);  // not live yet: no hooks run
    if (parent) return parent->AddChild(std::move(copy));
    if (!scene) scene = &engine.scenes().GetActiveScene();
    GameObject* root = scene->AdoptRoot(std::move(copy));
    if (scene->isLive()) engine.world().BringToLife(*root);
    return root;
}

}  // namespace luvora
