// Draws a mesh with a material at its object's transform.
#pragma once

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace luvora {

/// Shows `mesh` with `material`. Either may be replaced at run time (skins swap `material`).
/// Without a material the mesh is drawn plain white; without a mesh nothing is drawn.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;      ///< generated from its description in documents
    std::shared_ptr<Material> material;    ///< a material file path or an inline description
    bool castShadows = true;               ///< throws a shadow from the scene's light
    bool receiveShadows = true;            ///< darkened by shadows of other renderers
};

}  // namespace luvora
