// The chosen endless shape's mark, kept in step with the profile.
#include "game/menus/EndlessShapeMarker.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/profile/SaveManager.h"

namespace luvora {

LUVORA_COMPONENT(EndlessShapeMarker) {
    type.Field("ShapeImages", &EndlessShapeMarker::ShapeImages)
        .Field("chosenColor", &EndlessShapeMarker::chosenColor)
        .Field("otherColor", &EndlessShapeMarker::otherColor);
}

void EndlessShapeMarker::Update() {
    const SaveManager* profile = SaveManager::instance.Get();
    // Without a profile -1 matches no button, so every image gets otherColor; an index past the
    // end of the list does the same.
    const int chosen = profile ? profile->EndlessLevel_ShapeSelectedIndex : -1;
    for (std::size_t i = 0; i < ShapeImages.size(); ++i) {
        // An empty entry is skipped but still counts as a position, so the images after it keep
        // their shape numbers.
        if (Image* image = ShapeImages[i].Get()) {
            image->color = static_cast<int>(i) == chosen ? chosenColor : otherColor;
        }
    }
}

}  // namespace luvora
