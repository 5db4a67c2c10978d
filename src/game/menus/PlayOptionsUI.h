// The Settings switches of the play options: assist mode and ghost runs.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

class Toggle;

/// Shows the stored play options on its switches when the menu starts and stores each change
/// at once in the settings store (the save file is never touched). The switches call
/// SetAssistMode and SetGhostRuns with their new state.
class PlayOptionsUI : public Component {
public:
    Ref<Toggle> AssistToggle;  ///< assist mode; may be none
    Ref<Toggle> GhostToggle;   ///< ghost runs; may be none

    void SetAssistMode(bool on);
    void SetGhostRuns(bool on);

    void Start() override;
};

}  // namespace luvora
