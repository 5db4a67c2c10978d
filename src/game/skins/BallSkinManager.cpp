// The ball skin applier.
#include "game/skins/BallSkinManager.h"

#include "engine/TypeRegistry.h"
#include "game/profile/SaveManager.h"
#include "game/skins/SkinApplier.h"

namespace luvora {

using B = BallSkinManager;
// Gives the balls their selected skin at scene start. Awake copies the catalogue's lists if there
// is one, and Start reloads the profile, validates the selected index and hands the painting to
// PaintMaterialSkin.
LUVORA_COMPONENT(BallSkinManager) {
    type.Field("BallsParent", &B::BallsParent)
        .Field("Materials", &B::Materials)
        .Field("Videos", &B::Videos)
        .Field("videoPlayer", &B::videoPlayer)
        .Field("videoMaterial", &B::videoMaterial)
        .Field("LastMaterialIndex", &B::LastMaterialIndex)
        .Field("Catalogue", &B::Catalogue);
}

void BallSkinManager::Awake() {
    if (!Catalogue.catalogue) return;
    Materials = Catalogue.materials;
    Videos = Catalogue.videos;
}

void BallSkinManager::Start() {
    // Must be set before painting, which reads it from this object: with three materials, skin 2
    // is a material and skin 3 plays Videos[3].
    LastMaterialIndex = static_cast<std::int32_t>(Materials.size());
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;
    profile->Load();
    const std::int32_t s = profile->CurrentSelectedBall;
    if (!SkinIndexCovered("BallSkinManager", s, Materials.size(), Videos)) return;
    PaintMaterialSkin(*this, BallsParent, s);
}

}  // namespace luvora
