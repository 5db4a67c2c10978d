// The endless-mode panel: the chosen ball count, time limit and maze shape, kept in the profile.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace luvora {

class Button;
class Text;

/// The label's text as a whole number ("  12", "+3", "-1"); none for anything else.
std::optional<std::int32_t> ParseLabelInteger(std::string_view text);

/// The endless-mode menu panel. The labels hold the working values: each step button reads its
/// label, refuses a step past the limits (1..MaxBall balls, 1..MaxTime minutes), writes the new
/// value into the profile and saves, then bumps the label and moves it by one when the bump
/// ends (0.1 s later). A label that does not read as a whole number refuses every step. Shape
/// button i chooses shape i and saves. No public operations: it wires its own buttons.
class EndlessModeUiManager : public Component {
public:
    Ref<Text> BallSelectedText;
    Ref<Button> BallSelectedIncreaseButton;
    Ref<Button> BallSelectedDecreaseButton;
    std::int32_t MaxBall = 0;  ///< most balls the player may choose
    Ref<Text> TimeSelectedText;
    Ref<Button> TimeSelectedIncreaseButton;
    Ref<Button> TimeSelectedDecreaseButton;
    std::int32_t MaxTime = 0;  ///< most minutes the player may choose
    std::vector<Ref<Button>> Shapes;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Choice { Balls, Minutes };
    /// One step of `delta` (+1 or -1) on the ball or minute label.
    void Step(Choice choice, int delta);
    void ChooseShape(std::int32_t index);
    /// The label's scale bump; when it ends the label moves by `delta`.
    static void Bump(Text& label, int delta);
    void Listen(Button* button, std::function<void()> handler);

    std::vector<std::pair<Ref<Button>, SubscriptionId>> clicks_;
};

}  // namespace luvora
