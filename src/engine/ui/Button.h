// A push button: raises onClick when tapped.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace luvora {

/// Raises onClick on each tap while interactable.
class Button : public Selectable {
public:
    UiEvent<> onClick;  ///< designer calls first, then listeners added by code

protected:
    void Clicked() override { onClick.Raise(); }
};

}  // namespace luvora
