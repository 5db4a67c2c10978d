// The lifecycle driver: brings objects to life, runs the per-frame hooks, destroys at frame end.
#pragma once

#include "engine/Ref.h"

#include <vector>

namespace luvora {

class Component;
class GameObject;
class RoutineScheduler;
class Scene;

/// Keeps the list of awake components and runs their hooks in a fixed order. Components are
/// called in the order they woke up; ones that wake during a pass wait for the next pass.
class World {
public:
    explicit World(RoutineScheduler& routines) : routines_(routines) {}

    /// Makes a scene's objects live: Awake and OnEnable for every active component, in order.
    void BringSceneToLife(Scene& scene);
    /// Makes a root built outside the running scenes live (instantiated prefabs).
    void BringToLife(GameObject& root);
    /// Destroys every object of a scene now (OnDisable, OnDestroy), e.g. when it is unloaded.
    void DestroySceneNow(Scene& scene);

    /// Called by GameObject/Component when state changes on a live object.
    void OnObjectActivated(GameObject& object);
    void OnObjectDeactivated(GameObject& object);
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component);

    /// Marks for destruction at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Destroys everything marked this frame; objects go with their children and components.
    void DestroyPending();

    /// Awake components (including disabled ones), for tests and benchmarks.
    std::size_t AwakeCount() const;

private:
    void MarkLive(GameObject& object);
    void WakeTree(GameObject& object);
    void SleepTree(GameObject& object);
    void Wake(Component& component);
    void Sleep(Component& component);
    void CallOnDestroyTree(GameObject& object);
    void CallOnDestroy(Component& component);
    void Unlist(Component& component);
    template <typename Hook>
    void ForEachRunning(Hook hook);

    RoutineScheduler& routines_;
    std::vector<Component*> awake_;          // in wake-up order; nullptr = destroyed slot
    std::vector<Ref<Component>> toStart_;
    std::vector<Ref<Component>> starting_;   // swap buffer, keeps steady frames allocation-free
    std::vector<Ref<GameObject>> doomedObjects_;
    std::vector<Ref<Component>> doomedComponents_;
    bool hasHoles_ = false;
};

}  // namespace luvora
