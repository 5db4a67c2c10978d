// Frame boundaries of input: key edges that survive a press and release between frames,
// and the split of fingers between the UI and gameplay.
#include "engine/input/InputState.h"

#include <algorithm>
#include <utility>

namespace luvora {

void InputState::SetKey(Key key, bool down) {
    pendingKeys_[Index(key)] = down;
    if (down) pressedSinceFrame_[Index(key)] = true;
}

void InputState::SetMenuAction(MenuAction action, bool down) {
    pendingActions_[Index(action)] = down;
    if (down) actionPressedSinceFrame_[Index(action)] = true;
}

void InputState::BeginFrame(float seconds) {
    fingers_.BeginFrame(seconds);
    previousKeys_ = keys_;
    previousActions_ = actions_;
    for (std::size_t i = 0; i < kKeys; ++i) {
        // A key pressed and released between two frames still counts as pressed this frame.
        keys_[i] = pendingKeys_[i] || (pressedSinceFrame_[i] && !previousKeys_[i]);
        pressedSinceFrame_[i] = false;
    }
    for (std::size_t i = 0; i < kActions; ++i) {
        actions_[i] = pendingActions_[i] || (actionPressedSinceFrame_[i] && !previousActions_[i]);
        actionPressedSinceFrame_[i] = false;
    }
    text_.swap(pendingText_);
    pressedKey_ = std::exchange(pendingPressedKey_, {});
    pressedPad_ = std::exchange(pendingPressedPad_, {});
    wheel_ = pendingWheel_;
    pendingWheel_ = 0.0f;
    pendingText_.clear();
    focusLost_ = std::exchange(pendingFocusLost_, false);

    // Forget UI fingers that are no longer down at all.
    std::erase_if(uiFingers_, [this](int id) {
        const auto& all = fingers_.touches();
        return std::none_of(all.begin(), all.end(), [id](const Touch& t) { return t.fingerId == id; });
    });
    gameTouches_.clear();
    for (const Touch& touch : fingers_.touches()) {
        if (!IsClaimedByUi(touch.fingerId)) gameTouches_.push_back(touch);
    }
}

void InputState::ClaimForUi(int fingerId) {
    if (!IsClaimedByUi(fingerId)) uiFingers_.push_back(fingerId);
    std::erase_if(gameTouches_, [fingerId](const Touch& t) { return t.fingerId == fingerId; });
}

bool InputState::IsClaimedByUi(int fingerId) const {
    return std::find(uiFingers_.begin(), uiFingers_.end(), fingerId) != uiFingers_.end();
}

}  // namespace luvora
