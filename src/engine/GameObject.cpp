// Game objects: active state propagation and component attachment.
#include "engine/GameObject.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Scene.h"

namespace luvora {

// Tracks whether an object counts as active and tells the world when that changes. Being active
// depends on the whole parent chain, so each operation that can alter it takes the answer
// beforehand and passes it to OnHierarchyActiveMaybeChanged, which compares it with the new one.
// Attaching children or components links ownership first and only then calls the world, so hooks
// see the finished hierarchy.
GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

// Children and components go first, then the object itself.
GameObject::~GameObject() {
    ExpireRefs();
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

Scene* GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    // Only a root stores its scene, so a child has to climb to the topmost transform to find it.
    return t->gameObject().scene_;
}

bool GameObject::IsDoomed(const Component& component) { return component.destroyed_; }

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent it is false both before and
    // after, so no hook runs.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    if (!live_) return;
    const bool isActive = activeInHierarchy();
    if (isActive == wasActive) return;
    World& world = Engine::Current().world();
    if (isActive) {
        world.OnObjectActivated(*this);
    } else {
        world.OnObjectDeactivated(*this);
    }
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    LUVORA_ASSERT(child && !child->transform_.parent_ && !child->scene_,
                  "a child must come free: owned by nobody, in no scene, under no parent");
    GameObject* raw = child.get();
    // Taken while the child is still parentless. An active, live child put under an inactive
    // parent goes from true to false and is deactivated.
    const bool wasActive = raw->activeInHierarchy();
    raw->scene_ = nullptr;
    raw->transform_.parent_ = &transform_;
    raw->transform_.MarkWorldDirty();
    transform_.children_.push_back(&raw->transform_);
    children_.push_back(std::move(child));
    // A child that is not yet live is brought to life by a live parent; otherwise only a change of
    // active state matters.
    if (live_ && !raw->live_) {
        Engine::Current().world().BringToLife(*raw);
    } else {
        raw->OnHierarchyActiveMaybeChanged(wasActive);
    }
    return raw;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    LUVORA_ASSERT(component && !component->gameObject_, "a component attached to a second object");
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (live_) Engine::Current().world().OnComponentAdded(*raw);
    return raw;
}

}  // namespace luvora
