/*
 * Turns a press on the daily button or a typed code into a chosen maze and a scene load. Both ways
 * meet in Play, which first has the code checked and chosen, then updates the message line, and
 * asks the scene loader for the maze scene only if the code was accepted. The click handlers are
 * subscribed in Awake and removed in OnDestroy, because they capture the panel.
 */
#include "game/menus/GeneratedMazePanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/levels/GeneratedMazeScene.h"
#include "game/levels/MazeCode.h"
#include "game/menus/Luvora_SceneManager.h"

namespace luvora {

LUVORA_COMPONENT(GeneratedMazePanel) {
    type.Field("DailyButton", &GeneratedMazePanel::DailyButton)
        .Field("DailyCodeText", &GeneratedMazePanel::DailyCodeText)
        .Field("CodeField", &GeneratedMazePanel::CodeField)
        .Field("PlayCodeButton", &GeneratedMazePanel::PlayCodeButton)
        .Field("MessageText", &GeneratedMazePanel::MessageText)
        .Operation("PlayDaily", &GeneratedMazePanel::PlayDaily);
}

void GeneratedMazePanel::Listen(Button* button, std::function<void()> handler) {
    if (button) clicks_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

void GeneratedMazePanel::Awake() {
    Listen(DailyButton.Get(), [this] { PlayDaily(); });
    Listen(PlayCodeButton.Get(), [this] {
        // With no field assigned the code is empty and goes through the same check as a typed one.
        const InputField* field = CodeField.Get();
        PlayCode(field ? field->text() : std::string());
    });
}

void GeneratedMazePanel::Start() {
    // An empty message is what makes today's code appear.
    ShowMessage("");
}

void GeneratedMazePanel::ShowMessage(const std::string& message) {
    // Today's code and a refusal share the line under the field: the refusal wins.
    if (Text* label = DailyCodeText.Get())
        label->text = message.empty() ? "Today's maze: " + MazeCodeOf(TodaysMazeSeed()) : std::string();
    if (Text* label = MessageText.Get()) label->text = message;
}

void GeneratedMazePanel::OnDestroy() {
    for (auto& [button, id] : clicks_) {
        if (button) button->onClick.Unsubscribe(id);
    }
    clicks_.clear();
}

void GeneratedMazePanel::PlayDaily() {
    // The seed is taken at the press, not when the panel opened.
    Play(MazeCodeOf(TodaysMazeSeed()));
}

void GeneratedMazePanel::PlayCode(const std::string& code) {
    Play(code);
}

void GeneratedMazePanel::Play(const std::string& code) {
    // The choice has to be made before the scene is loaded, since the load passes on only a scene
    // name and not the code.
    const Status chosen = ChooseGeneratedMaze(Engine::Current().assets(), code);
    // An accepted code also clears an earlier refusal.
    ShowMessage(chosen ? std::string() : chosen.Reason());
    if (!chosen) {
        Log::Info("GeneratedMazePanel: {}", chosen.Reason());
        return;
    }
    Log::Info("GeneratedMazePanel: playing the maze {}", ChosenGeneratedMaze(Engine::Current().assets()));
    if (Luvora_SceneManager* loader = Luvora_SceneManager::instance.Get())
        loader->LoadSceneByName(kSceneName);
}

}  // namespace luvora
