// The base of every behaviour on a game object: enabled flag, lifecycle hooks, routines.
#pragma once

#include "engine/Collision.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <string_view>

namespace luvora {

class Collider;

/// A behaviour attached to a GameObject. Override only the hooks you need.
///
/// Order: Awake (once, when the object is first active in a running scene), OnEnable (each
/// time it becomes enabled and active), Start (once, before its first Update), then Update,
/// LateUpdate and FixedUpdate each frame/step while enabled and active, OnDisable, and
/// OnDestroy (once, at the end of the frame it was destroyed in). Constructors must not touch
/// the engine: the scene loader constructs components off the main thread.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }

    bool enabled() const { return enabled_; }
    /// Enabling runs OnEnable (and Start before the next Update); disabling runs OnDisable.
    /// Routines keep running while a component is disabled, as long as its object is active.
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy of a running scene.
    bool isActiveAndEnabled() const { return enabledActive_; }

    /// Starts a routine owned by this component; its first step runs before this returns.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// Calls this type's named operation after `seconds` of game time. Dropped when the
    /// component is destroyed.
    void Invoke(std::string_view operation, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics reports, after each fixed step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledActive_ = false;  // OnEnable ran and OnDisable has not yet
    bool pendingDestroy_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    std::size_t awakeIndex_ = 0;  // slot in the world's list of awake components
};

}  // namespace luvora
