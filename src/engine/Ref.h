// Live weak references: a Ref reads as none once the object it names is destroyed.
#pragma once

#include "engine/Assert.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace luvora {

/// Base of everything a Ref can name (game objects and components). Non-copyable.
class Object {
public:
    Object() : life_(std::make_shared<Object*>(this)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed (its memory may still be there this instant).
    bool IsAlive() const { return life_ != nullptr; }

protected:
    /// Makes every Ref to this object read as none. Called by the engine on destruction.
    void ExpireRefs() { life_.reset(); }

private:
    template <typename T>
    friend class Ref;
    std::shared_ptr<Object*> life_;
};

/// A weak reference to an Object of type T; cheap to copy, never dangles.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    /// The object, or nullptr once it has been destroyed (or was never set).
    T* Get() const { return life_.expired() ? nullptr : object_; }
    /// Only on a reference known to be live: test it (or use Get()) where it may be empty.
    T* operator->() const {
        T* object = Get();
        LUVORA_ASSERT(object != nullptr, "dereferencing an empty or expired Ref");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* object = nullptr) {
        object_ = object;
        if (object && object->life_) {
            life_ = object->life_;
        } else {
            life_.reset();
            object_ = nullptr;
        }
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<Object*> life_;
};

}  // namespace luvora
