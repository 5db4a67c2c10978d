// Making live copies of prefabs at run time (pooled sources, popup labels, trails).
#pragma once

#include "engine/SceneDocument.h"

namespace luvora {

class GameObject;
class Scene;

/// Builds a copy of `prefab` and makes it live, under `parent` when given, else as a root of
/// `scene`. `active` false adds it inactive, so none of its components wakes yet. Returns
/// nullptr (and logs) when the prefab cannot be built.
GameObject* InstantiatePrefab(const Prefab& prefab, GameObject* parent, Scene* scene, bool active = true);

}  // namespace luvora
