// Frame-rate display: sets the target frame rate and shows frames per second.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <cstdint>

namespace luvora {

class Text;

/// Sets the application's target frame rate on its first frame and, with a label, shows
/// "FPS: " and the current rate every frame.
class FpsManager : public Component {
public:
    std::int32_t TestingFps = -1;  ///< target frames per second; -1 = the platform default
    Ref<Text> fpsText;             ///< may be none: then only the frame rate is set

    void Start() override;
    void Update() override;
};

}  // namespace luvora
