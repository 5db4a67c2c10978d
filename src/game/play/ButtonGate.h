// A floor button that lowers a gate for a while.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <glm/glm.hpp>

#include <memory>

namespace luvora {

class MeshRenderer;

/// A ball entering the button's trigger hides the button and sinks Gate by DoDownUnit over
/// speed seconds; after stayDownTime it rises back and the button shows again. A press while
/// the gate is down changes nothing.
class ButtonGate : public Component {
public:
    Ref<GameObject> Gate;       ///< the barrier it lowers
    float DoDownUnit = 0.0f;    ///< world units the gate sinks
    float speed = 0.0f;         ///< seconds to sink, and to rise
    float stayDownTime = 0.0f;  ///< game seconds the gate stays down
    std::shared_ptr<AudioClip> audioClip;

    Ref<MeshRenderer> meshRenderer;  ///< the button's own mesh
    glm::vec3 StartingPos{0.0f};
    glm::vec3 DownPos{0.0f};
    bool IsDown = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Lower();
    Routine Rise();
};

}  // namespace luvora
