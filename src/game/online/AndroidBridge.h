// The few Android calls the game makes from native code: the current activity, an intent, and
// starting an activity with it. Installed only on Android.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace luvora {

/// A failed bridge call (a missing class or method, a Java exception).
class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Each call either succeeds or throws AndroidBridgeError.
class AndroidBridge {
public:
    /// A reference to a Java object; destroying it releases the reference.
    class Object {
    public:
        virtual ~Object() = default;
    };
    using ObjectPtr = std::unique_ptr<Object>;

    virtual ~AndroidBridge() = default;
    /// The app's current activity.
    virtual ObjectPtr CurrentActivity() = 0;
    /// A new intent with `action`.
    virtual ObjectPtr NewIntent(const std::string& action) = 0;
    virtual void StartActivity(Object& activity, Object& intent) = 0;

    /// The bridge of this device, or nullptr (desktop). Not owned.
    static AndroidBridge* Current() { return current_; }
    static void SetCurrent(AndroidBridge* bridge) { current_ = bridge; }

private:
    static inline thread_local AndroidBridge* current_ = nullptr;
};

}  // namespace luvora
