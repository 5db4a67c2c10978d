// World-space arithmetic of transforms and re-parenting.
#include "engine/Transform.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace luvora {

// Keeps local position, rotation and scale, and derives world values lazily through the parent
// chain. Setters change a local value and call MarkWorldDirty, which flags the subtree; the next
// read of a world matrix runs UpdateWorld, which refreshes the ancestors first. World setters
// convert through the parent and store only local values. Euler angles are converted to and from
// quaternions with one axis order that both conversion functions must share. SetParent moves the
// transform links and the ownership of the game object together.
glm::quat QuaternionFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // z first, then x, then y: q = qy * qx * qz
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// The angles describe the same rotation but need not be the ones it was built from: x comes from
// asin, so (120, 0, 0) reads back as about (60, 180, 180).
glm::vec3 EulerFromQuaternion(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // For R = Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(x).
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    // Near x = 90 or -90 degrees (from about 89.7) cos(x) nears zero, and all four atan2 arguments
    // below carry that factor, so y and z can no longer be told apart.
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything in y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float degrees) {
        // fmod keeps the sign of its input, so -30 stays -30 and becomes 330.
        float d = std::fmod(degrees, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// Walks one name per round: "Panel/Label" looks for Panel among the children, then Label below it.
// An empty path gives this transform. Among siblings of equal name the first wins, and the search
// does not go back to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject_.name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = QuaternionFromEuler(degrees);
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    // The inverse needs its own flag: UpdateWorld clears worldDirty_ but leaves the inverse stale
    // until worldToLocalMatrix is asked for it.
    inverseDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation and
    // position (5, 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        // This call must come before the next line, which reads the parent's cached rotation
        // without checking its dirty flag.
        worldMatrix_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;  // fresh: just derived above
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) UpdateWorld();
    return worldMatrix_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    if (inverseDirty_ || worldDirty_) {
        inverseWorldMatrix_ = glm::inverse(localToWorldMatrix());
        inverseDirty_ = false;
    }
    return inverseWorldMatrix_;
}

// Needs only the parent's matrix, so reading a position does not rebuild this transform's own.
glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    MarkWorldDirty();
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (worldDirty_) UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(glm::quat world) {
    // From world = parent * local follows local = inverse(parent) * world. Normalizing keeps
    // rounding errors from building up over repeated calls.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    MarkWorldDirty();
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuaternion(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuaternionFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 direction = target - position();
    // A target at the transform's own position gives no direction, and normalizing a zero vector
    // would divide by zero; the rotation is left as it was.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Without this check a cycle could form, and the loops and recursions that follow parent_
    // would not end.
    LUVORA_ASSERT(!newParent || !newParent->IsChildOf(*this), "a transform cannot become its own child");
    // World values and activity must be read while the old parent is still linked; after parent_
    // changes they would be derived from the new one.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = gameObject_.activeInHierarchy();

    // Take the object out of its current owner.
    std::unique_ptr<GameObject> owned;
    Scene* scene = gameObject_.scene();
    if (parent_) {
        auto& siblings = parent_->gameObject_.children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](const auto& c) { return c.get() == &gameObject_; });
        owned = std::move(*it);
        siblings.erase(it);
        std::erase(parent_->children_, this);
    } else if (scene) {
        owned = scene->ReleaseRoot(gameObject_);
    }
    LUVORA_ASSERT(owned != nullptr, "re-parenting an object that nobody owns");

    parent_ = newParent;
    MarkWorldDirty();
    if (newParent) {
        newParent->children_.push_back(this);
        newParent->gameObject_.children_.push_back(std::move(owned));
        gameObject_.scene_ = nullptr;
    } else {
        LUVORA_ASSERT(scene != nullptr, "a root object needs a scene");
        scene->AdoptRoot(std::move(owned));
    }

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        for (int axis = 0; axis < 3; ++axis) {
            // A world scale of 3 under a parent scale of 2 gives a local 1.5. An axis where the
            // parent is nearly zero keeps its local scale. Writing the field directly is enough,
            // since SetRotation has just left this transform dirty.
            if (std::abs(parentScale[axis]) > 1e-6f) localScale_[axis] = worldScale[axis] / parentScale[axis];
        }
    }
    // Comes last, so that hooks it may trigger see the final parent, owner and placement.
    gameObject_.OnHierarchyActiveMaybeChanged(wasActive);
}

}  // namespace luvora
