// The endless panel's generated mazes: today's daily maze, or any maze typed in by its code.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace luvora {

class Button;
class InputField;
class Text;

/// Beside the endless shapes: "Daily maze" plays the maze of today's local date; a code typed
/// into the field (as a win's share text gives it) plays that maze again. Either is played with
/// the balls and minutes chosen on the panel, through the scene loader. A code that is not one
/// is refused with a line in `MessageText`, and nothing loads.
class GeneratedMazePanel : public Component {
public:
    static constexpr const char* kSceneName = "DailyMaze";

    Ref<Button> DailyButton;
    Ref<Text> DailyCodeText;  ///< shows today's code while no refusal is shown
    Ref<InputField> CodeField;
    Ref<Button> PlayCodeButton;
    Ref<Text> MessageText;  ///< why a typed code was refused; empty otherwise

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Plays today's daily maze.
    void PlayDaily();
    /// Plays the maze of `code`; a bad code shows its reason and loads nothing.
    void PlayCode(const std::string& code);

private:
    void Play(const std::string& code);
    void ShowMessage(const std::string& message);
    void Listen(Button* button, std::function<void()> handler);

    std::vector<std::pair<Ref<Button>, SubscriptionId>> clicks_;
};

}  // namespace luvora
