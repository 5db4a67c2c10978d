// Registration of Light and the choice of the scene's light.
#include "engine/render/Light.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(Light) {
    type.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

Light* Light::main() {
    if (!Engine::TryCurrent()) return nullptr;
    for (Light* light : FindObjectsOfType<Light>()) {
        if (light->isActiveAndEnabled()) return light;
    }
    return nullptr;
}

}  // namespace luvora
