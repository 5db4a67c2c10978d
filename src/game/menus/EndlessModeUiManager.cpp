// The endless-mode panel's step buttons, label bumps and shape buttons.
#include "game/menus/EndlessModeUiManager.h"

#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/profile/SaveManager.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

namespace luvora {

using E = EndlessModeUiManager;
LUVORA_COMPONENT(EndlessModeUiManager) {
    type.Field("BallSelectedText", &E::BallSelectedText)
        .Field("BallSelectedIncreaseButton", &E::BallSelectedIncreaseButton)
        .Field("BallSelectedDecreaseButton", &E::BallSelectedDecreaseButton)
        .Field("MaxBall", &E::MaxBall)
        .Field("TimeSelectedText", &E::TimeSelectedText)
        .Field("TimeSelectedIncreaseButton", &E::TimeSelectedIncreaseButton)
        .Field("TimeSelectedDecreaseButton", &E::TimeSelectedDecreaseButton)
        .Field("MaxTime", &E::MaxTime)
        .Field("Shapes", &E::Shapes);
}

namespace {
constexpr float kBumpScale = 1.15f;
// The time of each half, out and back, so the label's number moves after twice this.
constexpr float kBumpSeconds = 0.05f;

// A fixed set of characters, so the result does not depend on the locale and negative char values
// are harmless.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::optional<std::int32_t> ParseLabelInteger(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    // The whole text must be used up: "2.5" stops at the point and gives none, and so do an empty
    // text, "+-3" and a number too large for 32 bits.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

// Keeps the button with its subscription so that OnDestroy can undo it. A button that is not
// assigned is skipped, and the rest of the panel still works.
void EndlessModeUiManager::Listen(Button* button, std::function<void()> handler) {
    if (button) clicks_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
}

// The handlers capture `this`, so they must not outlive the component; OnDestroy removes them.
void EndlessModeUiManager::Awake() {
    Listen(BallSelectedIncreaseButton.Get(), [this] { Step(Choice::Balls, +1); });
    Listen(BallSelectedDecreaseButton.Get(), [this] { Step(Choice::Balls, -1); });
    Listen(TimeSelectedIncreaseButton.Get(), [this] { Step(Choice::Minutes, +1); });
    Listen(TimeSelectedDecreaseButton.Get(), [this] { Step(Choice::Minutes, -1); });
    for (std::size_t i = 0; i < Shapes.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        Listen(Shapes[i].Get(), [this, index] { ChooseShape(index); });
    }
}

// Fills the labels from which Step later reads. Without a profile they keep the text they already
// had, and stepping goes on from that. A saved time such as 2.5 is shown as it is, and the minute
// buttons then refuse to step from it.
void EndlessModeUiManager::Start() {
    const SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;
    if (Text* label = BallSelectedText.Get())
        label->text = std::to_string(profile->EndlessLevel_BallsSelectedNumber);
    // Shortest form: 5 minutes read "5", two and a half "2.5".
    if (Text* label = TimeSelectedText.Get())
        label->text = fmt::format("{}", profile->EndlessLevel_TimeSelected);
}

void EndlessModeUiManager::OnDestroy() {
    for (auto& [button, id] : clicks_) {
        // A button may already be destroyed when the panel goes, and its Ref then tests false.
        if (button) button->onClick.Unsubscribe(id);
    }
    clicks_.clear();
}

void EndlessModeUiManager::Step(Choice choice, int delta) {
    Text* label = (choice == Choice::Balls ? BallSelectedText : TimeSelectedText).Get();
    if (!label) return;
    const std::optional<std::int32_t> shown = ParseLabelInteger(label->text);
    if (!shown) return;  // not a number: nothing to step from
    const std::int32_t v = *shown;
    const std::int32_t most = choice == Choice::Balls ? MaxBall : MaxTime;
    // Only the limit in the direction of the step is checked. With MaxBall 5, a label at 5 refuses
    // +1 and one at 1 refuses -1, but a label at 9 can still come down to 8. This also keeps v +
    // delta from overflowing.
    if (delta > 0 ? v >= most : v <= 1) return;

    const std::int32_t chosen = v + delta;
    // The profile is written and saved at once, while the label follows only when the bump ends.
    // Without a profile the label still moves, but nothing is kept.
    if (SaveManager* profile = SaveManager::instance.Get()) {
        if (choice == Choice::Balls)
            profile->EndlessLevel_BallsSelectedNumber = chosen;
        else
            profile->EndlessLevel_TimeSelected = static_cast<float>(chosen);
        profile->Save();
    }
    Bump(*label, delta);
}

void EndlessModeUiManager::Bump(Text& label, int delta) {
    Transform& scale = label.transform();
    // The tween finishes later, when the label may be gone, so the callback holds a Ref and not
    // the reference passed in.
    Ref<Text> moving = &label;
    // The label is read again at the end: a second press during the bump moves it twice
    // while the profile got the same value both times.
    Tweens::Sequence()
        .Append(Tweens::ScaleTo(scale, kBumpScale, kBumpSeconds).SetEase(Ease::OutBounce))
        .Append(Tweens::ScaleTo(scale, 1.0f, kBumpSeconds).SetEase(Ease::InBounce))
        .OnComplete([moving, delta] {
            Text* text = moving.Get();
            // A label that was destroyed, or whose text no longer reads as a whole number, is left
            // alone. The sum is made in 64 bits so that it cannot overflow.
            if (!text) return;
            if (const std::optional<std::int32_t> now = ParseLabelInteger(text->text))
                text->text = std::to_string(static_cast<std::int64_t>(*now) + delta);
        });
}

// The index is the button's position in Shapes, so reordering that list changes what a saved index
// means. Without a profile the click is ignored.
void EndlessModeUiManager::ChooseShape(std::int32_t index) {
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;
    profile->EndlessLevel_ShapeSelectedIndex = index;
    profile->Save();
}

}  // namespace luvora
