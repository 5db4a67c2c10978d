// The game's view of a social service: start-up, app activations, covering the game.
#pragma once

#include <functional>

namespace luvora {

/// A social service. Its callbacks run on the main thread.
class SocialSdk {
public:
    using Completion = std::function<void()>;
    /// True: the service gives the game back; false: its own screen covers the game.
    using VisibilityHandler = std::function<void(bool isGameShown)>;

    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    /// Starts the service; `done` runs once when it has finished (successfully or not: ask
    /// IsInitialized). `visibility` is kept and runs whenever the service covers or uncovers the game.
    virtual void Init(Completion done, VisibilityHandler visibility) = 0;
    /// Reports that the app was opened (a scene with the start-up component entered).
    virtual void ActivateApp() = 0;

    /// The service the game uses, or nullptr. Not owned. Installed per thread: the service of
    /// the engine running on it.
    static SocialSdk* Current() { return current_; }
    static void SetCurrent(SocialSdk* sdk) { current_ = sdk; }

private:
    static inline thread_local SocialSdk* current_ = nullptr;
};

}  // namespace luvora
