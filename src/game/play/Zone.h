// A volume that makes balls heavy and sluggish while they are inside.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// A ball entering the trigger gets ChangeMassTo and the two dampings; leaving, it gets back
/// the values stored from the last ball that entered.
class Zone : public Component {
public:
    float ChangeMassTo = 10.0f;           ///< kg
    float ChangeLinearDampingTo = 0.5f;   ///< fraction per second
    float ChangeAngularDampingTO = 0.3f;  ///< fraction per second

    float OriginalMass = 0.0f;
    float OriginalLinearDamping = 0.0f;
    float OriginalAngularDamping = 0.0f;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace luvora
