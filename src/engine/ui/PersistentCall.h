// One UI binding stored in a scene document: call a named operation of a component.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/TypeRegistry.h"

namespace luvora {

/// A call that a control makes when its event is raised, set up by a designer rather than by
/// code. The target is weak: a call whose component has been destroyed is skipped.
struct PersistentCall {
    Ref<Component> target;                     ///< the component whose operation runs
    const OperationInfo* operation = nullptr;  ///< lives as long as the registry (the process)
    OperationArgument argument;                ///< the fixed argument; unused when `dynamic`
    bool dynamic = false;                      ///< pass the control's own value instead
};

}  // namespace luvora
