// The ears of the scene: where sounds are heard from, usually on the camera.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// Puts OpenAL's listener at this object's position, facing its forward (+z) with its up
/// (+y), after every frame's updates. Without one the listener stays at the origin facing +z
/// with +x on its right, like a camera that was never moved.
class AudioListener : public Component {
protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Apply();
};

}  // namespace luvora
