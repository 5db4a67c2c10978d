// The Share overlay.
#include "game/menus/ShareUI.h"

#include "game/levels/GeneratedMazeScene.h"
#include "game/menus/GeneratedMazePanel.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/online/LocalSocialSdk.h"
#include "game/play/LevelCompleteManager.h"

#include <fmt/format.h>

#include <charconv>

namespace luvora {

// Turns a won result into a share text, copies it to the clipboard and shows it in an overlay.
// Opening picks the wording from the active scene, fills the labels and then tells the desktop's
// social layer that the game is covered. Closing reverses that, and destruction takes the same
// path. The open flag keeps the two calls to the social layer paired. Level codes are built and
// parsed here too, around one shared prefix.
LUVORA_COMPONENT(ShareUI) {
    type.Field("SharePanel", &ShareUI::SharePanel)
        .Field("ShareText", &ShareUI::ShareText)
        .Field("CopiedText", &ShareUI::CopiedText)
        .Operation("OpenShare", &ShareUI::OpenShare)
        .Operation("CloseShare", &ShareUI::CloseShare);
}

namespace {
constexpr std::string_view kCodePrefix = "LUV-";
constexpr int kFirstLevelBuildIndex = 2;

/// The desktop's social layer, when that is the one installed.
LocalSocialSdk* DesktopSocial() {
    // The cast gives null both when nothing is installed and when another kind of layer is, so
    // callers test the result.
    return dynamic_cast<LocalSocialSdk*>(SocialSdk::Current());
}
}  // namespace

std::string ShareUI::LevelCode(int buildIndex) {
    return fmt::format("{}{}", kCodePrefix, buildIndex);
}

std::optional<int> ShareUI::ParseLevelCode(const std::string& code) {
    // At most six characters may follow the prefix, so codes are 5 to 10 characters long and the
    // number cannot overflow an int.
    if (!code.starts_with(kCodePrefix) || code.size() == kCodePrefix.size() ||
        code.size() > kCodePrefix.size() + 6)
        return std::nullopt;
    int index = -1;
    const char* begin = code.data() + kCodePrefix.size();
    const char* end = code.data() + code.size();
    const auto [stop, error] = std::from_chars(begin, end, index);
    // The number must use up the whole rest of the code: "LUV-3x" stops at the x and is refused.
    // "LUV--1" parses as -1 and fails the sign test.
    if (error != std::errc() || stop != end || index < 0) return std::nullopt;
    return index;
}

// Build index 5 is announced as level 4 (5 - 2 + 1), while its code stays LUV-5 because codes
// carry the build index. An endless win returns early with neither.
std::string ShareUI::ShareTextFor(int buildIndex, float playingSeconds, bool endless) {
    const std::string time = FormatPlayingTime(playingSeconds);
    if (endless) return fmt::format("I cleared an endless maze in Luvora in {}! Can you beat it?", time);
    // Levels follow the menu and the endless scene in the build list: build index 2 is level 1.
    return fmt::format("I won level {} of Luvora in {}! Can you beat it? Level code {} (luvora --scene {})",
                       buildIndex - kFirstLevelBuildIndex + 1, time, LevelCode(buildIndex),
                       LevelCode(buildIndex));
}

std::string ShareUI::ShareTextForMaze(const std::string& mazeCode, int balls, float playingSeconds) {
    return fmt::format(
        "I cleared the Luvora maze {} with {} {} in {}! Can you beat it? Type the code into the "
        "endless panel.",
        mazeCode, balls, balls == 1 ? "ball" : "balls", FormatPlayingTime(playingSeconds));
}

void ShareUI::OpenShare() {
    if (open_) return;
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    if (!outcome || !outcome->IsWon) return;  // only a won result is shared
    const Scene& scene = Engine::Current().scenes().GetActiveScene();
    const std::string text =
        scene.name == GeneratedMazePanel::kSceneName
            ? ShareTextForMaze(ChosenGeneratedMaze(Engine::Current().assets()), outcome->TotalBall,
                               outcome->WonPlayingTime)
            : ShareTextFor(scene.buildIndex, outcome->WonPlayingTime, outcome->IsEndlessLevel);
    // A refused copy does not stop the overlay: the text is still shown, and the second label
    // points the player to it.
    const bool copied = Application::SetClipboardText(text);
    if (Text* label = ShareText.Get()) label->text = text;
    if (Text* label = CopiedText.Get())
        label->text = copied ? "Copied to the clipboard" : "Copy it from here";
    if (GameObject* panel = SharePanel.Get()) panel->SetActive(true);
    open_ = true;
    if (LocalSocialSdk* social = DesktopSocial()) social->SetGameShown(false);
}

void ShareUI::CloseShare() {
    // OnDestroy also comes through here, so an overlay that is not open returns without telling
    // the social layer anything.
    if (!open_) return;
    open_ = false;
    if (GameObject* panel = SharePanel.Get()) panel->SetActive(false);
    if (LocalSocialSdk* social = DesktopSocial()) social->SetGameShown(true);
}

void ShareUI::OnDestroy() {
    // Leaving the scene with the overlay open must not leave the next scene paused.
    CloseShare();
}

}  // namespace luvora
