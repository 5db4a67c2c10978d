// Sets the application's target frame rate when its scene starts.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace luvora {

/// On its first frame sets the target frame rate to RunAtFps.
class TextTester : public Component {
public:
    std::int32_t RunAtFps = 0;  ///< frames per second

    void Start() override;
};

}  // namespace luvora
