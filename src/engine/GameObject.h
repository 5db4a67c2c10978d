// A named object in a scene: transform, active state, components and child objects.
#pragma once

#include "engine/Ref.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace luvora {

class Component;
class Scene;

/// A scene object. Owns its components and its children; created and destroyed through the
/// engine (Engine::CreateGameObject, Engine::Destroy), never with new/delete by game code.
class GameObject : public Object {
public:
    explicit GameObject(std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";  ///< matched exactly, e.g. "Ball"
    int layer = 0;                 ///< collision layer 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    /// Activating runs Awake (first time) and OnEnable on the components that come alive,
    /// deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);
    bool CompareTag(std::string_view value) const { return tag == value; }

    /// The scene the object belongs to (its root's scene).
    Scene* scene() const;
    /// True while the object's scene is running (not a scene being built for activation).
    bool isLive() const { return live_; }
    bool isPendingDestroy() const { return pendingDestroy_; }

    /// Adds a component. On a live, active object it gets Awake and OnEnable at once and Start
    /// before its next Update.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    /// Puts a detached object (built by the scene loader) under this one, keeping its local
    /// transform values.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    /// Adds an already constructed component (used by the scene loader).
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* match = dynamic_cast<T*>(c.get()); match && !IsDoomed(*c)) return match;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* match = dynamic_cast<T*>(c.get()); match && !IsDoomed(*c)) found.push_back(match);
        }
        return found;
    }
    /// This object first, then children depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->template GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_) {  // no list of its own: renderers walk this every frame
            if (auto* match = dynamic_cast<T*>(c.get()); match && !IsDoomed(*c)) out.push_back(match);
        }
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

private:
    friend class Transform;
    friend class Scene;
    friend class World;
    static bool IsDoomed(const Component& component);
    /// Runs the wake or sleep hooks if re-parenting changed whether this object is active.
    void OnHierarchyActiveMaybeChanged(bool wasActive);

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    Scene* scene_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
    bool live_ = false;
    bool pendingDestroy_ = false;
};

}  // namespace luvora
