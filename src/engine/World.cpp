// Lifecycle order: wake (Awake, OnEnable), Start before the first Update, deferred destroy.
#include "engine/World.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"

#include <algorithm>

namespace luvora {

// Drives components through their life: Wake calls Awake once and OnEnable on each activation,
// then queues the component in toStart_; RunStarts calls Start, and only started, enabled
// components get the update hooks. Destroy only marks and queues; DestroyPending later runs the
// last hooks and frees the memory, so raw pointers held during a pass stay valid. Flags on the
// component record how far it has come and are set before the matching hook, so a hook that calls
// back in does not run twice. awake_ fixes the update order, and awakeIndex_ must match each
// component's slot in it.
void World::MarkLive(GameObject& object) {
    object.live_ = true;
    for (const auto& child : object.children_) MarkLive(*child);
}

void World::BringToLife(GameObject& root) {
    // The whole tree is marked before any hook runs, so Awake does not meet a half-live hierarchy.
    MarkLive(root);
    if (root.activeInHierarchy()) WakeTree(root);
}

void World::BringSceneToLife(Scene& scene) {
    scene.live_ = true;
    for (const auto& root : scene.roots_) MarkLive(*root);
    // A snapshot: Awake may create more roots (they wake through OnObjectActivated themselves)
    // or move its root to the survivors (DontDestroyOnLoad), which shifts the roots after it.
    std::vector<GameObject*> roots;
    roots.reserve(scene.roots_.size());
    for (const auto& root : scene.roots_) roots.push_back(root.get());
    for (GameObject* root : roots) {
        // A root that an earlier Awake moved under an inactive parent still passes this test;
        // WakeTree checks the full hierarchy again before it wakes anything.
        if (root->activeSelf()) WakeTree(*root);
    }
}

// Works at once, without the destroy queue. All roots are put to sleep before the first OnDestroy,
// and memory is freed only after the last one, so hooks can still reach other objects of the
// scene.
void World::DestroySceneNow(Scene& scene) {
    for (const auto& root : scene.roots_) {
        if (root->activeInHierarchy()) SleepTree(*root);
    }
    for (const auto& root : scene.roots_) CallOnDestroyTree(*root);
    scene.roots_.clear();
    scene.live_ = false;
}

void World::OnObjectActivated(GameObject& object) { WakeTree(object); }
void World::OnObjectDeactivated(GameObject& object) { SleepTree(object); }

void World::OnComponentAdded(Component& component) {
    if (component.gameObject().activeInHierarchy()) Wake(component);
}

void World::OnComponentEnabledChanged(Component& component) {
    // A component that has not had its Awake is left to Wake, which reads enabled_ when the object
    // becomes active.
    if (!component.gameObject().activeInHierarchy() || !component.awoken_) return;
    if (component.enabled_ && !component.enabledActive_) {
        component.enabledActive_ = true;
        component.OnEnable();
        // Enabling, disabling and enabling again before Start queues the component twice;
        // RunStarts skips the second entry because started_ is set by then.
        if (!component.started_) toStart_.push_back(&component);
    } else if (!component.enabled_ && component.enabledActive_) {
        component.enabledActive_ = false;
        component.OnDisable();
    }
}

void World::WakeTree(GameObject& object) {
    // Hooks may add components or children: walk by index and re-check activity.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        Wake(*object.components_[i]);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        if (child.activeSelf() && object.activeInHierarchy()) WakeTree(child);
    }
}

void World::Wake(Component& component) {
    if (component.pendingDestroy_ || component.destroyed_) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        // The index is the size before the push: the third component gets 2.
        component.awakeIndex_ = awake_.size();
        awake_.push_back(&component);
        component.Awake();
        if (!component.gameObject().activeInHierarchy()) return;  // Awake deactivated it
    }
    if (component.enabled_ && !component.enabledActive_) {
        component.enabledActive_ = true;
        component.OnEnable();
        if (!component.started_) toStart_.push_back(&component);
    }
}

void World::SleepTree(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) Sleep(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        GameObject& child = *object.children_[i];
        // A child that is itself inactive was already asleep, and so was everything below it.
        if (child.activeSelf()) SleepTree(child);
    }
}

void World::Sleep(Component& component) {
    if (component.enabledActive_) {
        component.enabledActive_ = false;
        component.OnDisable();
    }
    // Runs even when the component was already disabled: disabling alone does not stop routines,
    // deactivating the object does. Delayed invokes are left alone here and cancelled only in
    // CallOnDestroy.
    routines_.StopAll(component);
}

void World::Destroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    doomedObjects_.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    doomedComponents_.push_back(&component);
}

void World::RunStarts() {
    // Starts may add components whose Start also belongs to this frame: loop until none is left.
    while (!toStart_.empty()) {
        // Start hooks may push into toStart_, so the loop walks a separate list that they do not
        // touch.
        std::swap(starting_, toStart_);
        for (const Ref<Component>& ref : starting_) {
            Component* c = ref.Get();
            // A component disabled before its Start is dropped here, not lost: started_ is still
            // false, so the next OnEnable queues it again.
            if (!c || c->started_ || !c->enabledActive_ || c->pendingDestroy_) continue;
            if (c->gameObject().isPendingDestroy()) continue;
            c->started_ = true;
            c->Start();
        }
        starting_.clear();
    }
}

template <typename Hook>
void World::ForEachRunning(Hook hook) {
    // Components woken during the pass are appended and not called until the next pass.
    const std::size_t count = awake_.size();
    // Hooks can make awake_ grow and move its storage, so this walks by index. Slots of destroyed
    // components are null until DestroyPending closes the gaps.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = awake_[i];
        if (c && c->enabledActive_ && c->started_) hook(*c);
    }
}

void World::RunFixedUpdate() {
    ForEachRunning([](Component& c) { c.FixedUpdate(); });
}
void World::RunUpdate() {
    ForEachRunning([](Component& c) { c.Update(); });
}
void World::RunLateUpdate() {
    ForEachRunning([](Component& c) { c.LateUpdate(); });
}

void World::CallOnDestroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    routines_.StopAll(component);
    routines_.CancelInvokes(component);
    // A component that never had Awake gets no OnDestroy. References expire only after the hook,
    // so they still resolve while it runs.
    if (component.awoken_) component.OnDestroy();
    Unlist(component);
    component.ExpireRefs();
}

void World::CallOnDestroyTree(GameObject& object) {
    // Children go first, so a parent's OnDestroy runs after those of its whole subtree.
    for (std::size_t i = 0; i < object.children_.size(); ++i) CallOnDestroyTree(*object.children_[i]);
    for (std::size_t i = 0; i < object.components_.size(); ++i) CallOnDestroy(*object.components_[i]);
    object.ExpireRefs();
}

void World::Unlist(Component& component) {
    if (!component.awoken_ || component.awakeIndex_ >= awake_.size()) return;
    LUVORA_ASSERT(awake_[component.awakeIndex_] == &component,
                  "a component's place in the update list went stale: it would keep running after OnDestroy");
    if (awake_[component.awakeIndex_] != &component) return;
    // The slot is emptied, not erased, so a running pass and the other stored indices stay
    // correct: removing B from A, B, C leaves A, null, C, and C keeps index 2.
    awake_[component.awakeIndex_] = nullptr;
    hasHoles_ = true;
}

void World::DestroyPending() {
    // OnDestroy hooks may destroy more: keep going until nothing new is marked.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        // The batch is moved out because OnDisable and OnDestroy may queue more components, which
        // would disturb a loop over the member list.
        auto components = std::move(doomedComponents_);
        doomedComponents_.clear();
        for (const Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            if (c->enabledActive_) {
                c->enabledActive_ = false;
                c->OnDisable();
            }
            CallOnDestroy(*c);
            auto& list = c->gameObject().components_;
            std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
        }
        auto objects = std::move(doomedObjects_);
        doomedObjects_.clear();
        for (const Ref<GameObject>& ref : objects) {
            GameObject* object = ref.Get();
            if (!object) continue;  // went with a destroyed parent
            if (object->activeInHierarchy() && object->isLive()) SleepTree(*object);
            CallOnDestroyTree(*object);
            // Dropping ownership deletes the object with its children and components.
            if (Transform* parent = object->transform().parent()) {
                GameObject& owner = parent->gameObject();
                // The transform link must go first: the next statement deletes the object, and its
                // transform's address could no longer be used.
                std::erase(parent->children_, &object->transform());
                std::erase_if(owner.children_, [object](const auto& c) { return c.get() == object; });
            } else if (Scene* scene = object->scene_) {
                scene->ReleaseRoot(*object).reset();
            }
        }
    }
    if (hasHoles_) {
        // Closing gaps shifts the later slots, so each index is written anew: A, null, C becomes
        // A, C, and C moves from 2 to 1. It waits until the queues are empty, when no more hooks
        // will run here.
        std::erase(awake_, nullptr);
        for (std::size_t i = 0; i < awake_.size(); ++i) awake_[i]->awakeIndex_ = i;
        hasHoles_ = false;
    }
}

std::size_t World::AwakeCount() const {
    // Counts only filled slots, since emptied ones may still be in the list.
    return static_cast<std::size_t>(std::count_if(awake_.begin(), awake_.end(), [](auto* c) { return c; }));
}

}  // namespace luvora
