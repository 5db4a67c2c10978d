// Registration of MeshRenderer's designer fields.
#include "engine/render/MeshRenderer.h"

#include "engine/TypeRegistry.h"

namespace luvora {

// Binds each designer field name to a MeshRenderer member, so a name and its member pointer must
// stay matched.
LUVORA_COMPONENT(MeshRenderer) {
    type.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace luvora
