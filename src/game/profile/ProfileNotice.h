// A small notice over every scene that tells the player what happened to their saved progress.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace luvora {

class Text;

/// A box at the top of the screen with a message and an "OK" button; it stays across scene
/// changes and goes away when tapped or after `ShowSeconds` of real time. Play goes on under it.
class ProfileNotice : public Component {
public:
    /// The notice on screen, or none.
    static inline thread_local Ref<ProfileNotice> instance;

    float ShowSeconds = 12.0f;  ///< s of real time before it hides itself; default 12

    /// Shows `message` (creating the notice the first time); a notice already showing gets the
    /// new message below its own.
    static void Show(const std::string& message);
    /// The message on screen, empty when hidden.
    std::string message() const;
    /// Hides the notice (the "OK" button).
    void Close();

    void Update() override;
    void OnDestroy() override;

private:
    void Build();

    Ref<Text> label_;
    float shownFor_ = 0.0f;
};

}  // namespace luvora
