// Marks the endless shape the player has chosen on the endless-mode panel.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace luvora {

class Image;

/// Colours shape button i's image with `chosenColor` while the profile's
/// EndlessLevel_ShapeSelectedIndex is i and the others with `otherColor`. It reads the profile
/// every frame, so the mark follows a click at once whoever made the choice; the endless panel
/// itself changes nothing when a shape is chosen.
class EndlessShapeMarker : public Component {
public:
    std::vector<Ref<Image>> ShapeImages;              ///< in the order of the shape buttons
    glm::vec4 chosenColor{0.96f, 0.58f, 0.2f, 1.0f};  ///< RGBA of the chosen shape's button
    glm::vec4 otherColor{0.3f, 0.55f, 0.9f, 1.0f};    ///< RGBA of the other buttons

protected:
    void Update() override;
};

}  // namespace luvora
