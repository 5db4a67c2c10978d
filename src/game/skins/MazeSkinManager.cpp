// The maze skin applier.
#include "game/skins/MazeSkinManager.h"

#include "engine/TypeRegistry.h"
#include "game/profile/SaveManager.h"
#include "game/skins/SkinApplier.h"

namespace luvora {

using M = MazeSkinManager;
// Dresses the maze pieces in the selected skin when the scene starts. The lists come from the
// catalogue in Awake when one is set, then Start reads the selection from the freshly loaded
// profile and paints only if the lists cover it.
LUVORA_COMPONENT(MazeSkinManager) {
    type.Field("MazeParent", &M::MazeParent)
        .Field("Materials", &M::Materials)
        .Field("Videos", &M::Videos)
        .Field("videoPlayer", &M::videoPlayer)
        .Field("videoMaterial", &M::videoMaterial)
        .Field("LastMaterialIndex", &M::LastMaterialIndex)
        .Field("Catalogue", &M::Catalogue);
}

void MazeSkinManager::Awake() {
    if (!Catalogue.catalogue) return;
    Materials = Catalogue.materials;
    Videos = Catalogue.videos;
}

void MazeSkinManager::Start() {
    LastMaterialIndex = static_cast<std::int32_t>(Materials.size());
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;
    profile->Load();
    const std::int32_t s = profile->CurrentSelectedMaze;
    // PaintMaterialSkin asserts that the index is in range, so a selection the lists do not cover
    // has to stop here.
    if (!SkinIndexCovered("MazeSkinManager", s, Materials.size(), Videos)) return;
    PaintMaterialSkin(*this, MazeParent, s);
}

}  // namespace luvora
