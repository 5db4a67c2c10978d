// Position, rotation and scale of a game object relative to its parent, and the world values.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace luvora {

class GameObject;

/// A game object's place in the hierarchy. World values are derived from the parent chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}

    GameObject& gameObject() const { return gameObject_; }
    /// The parent transform, or nullptr for a scene root.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    /// The descendant at a slash-separated path of names ("Panel/Label"), or nullptr.
    Transform* Find(std::string_view path) const;

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 value) {
        localPosition_ = value;
        MarkWorldDirty();
    }
    void SetLocalRotation(glm::quat value) {
        localRotation_ = glm::normalize(value);
        MarkWorldDirty();
    }
    void SetLocalScale(glm::vec3 value) {
        localScale_ = value;
        MarkWorldDirty();
    }
    /// Local rotation as Euler angles in degrees (applied z, then x, then y).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    /// World scale, ignoring rotation and shear.
    glm::vec3 lossyScale() const;

    /// Cached until this transform or one of its parents changes.
    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    /// World directions of the local axes: +z, +x, +y.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    /// Rotates so that forward points at `target`, with `worldUp` as the up hint.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    /// True when `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;
    /// Moves the object under `parent` (nullptr: scene root). With worldPositionStays the
    /// world position, rotation and scale are kept. Ownership moves with it.
    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    friend class GameObject;
    friend class World;
    friend class Scene;
    /// The world values of this transform and all below it must be derived again. A dirty
    /// transform's descendants are all dirty too (a clean one was derived from clean parents),
    /// so the walk stops at the first one already dirty.
    void MarkWorldDirty();
    void UpdateWorld() const;

    GameObject& gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;  // order = sibling order
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // Derived from the parent chain on first use after a change.
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable glm::mat4 inverseWorldMatrix_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

/// Rotation from Euler angles in degrees, applied z, then x, then y (the engine's convention).
glm::quat QuaternionFromEuler(glm::vec3 degrees);
/// Euler angles in degrees (each in 0..360) of a rotation, inverse of QuaternionFromEuler.
glm::vec3 EulerFromQuaternion(glm::quat rotation);

}  // namespace luvora
