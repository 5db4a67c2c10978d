// The background skin applier.
#include "game/skins/BackGroundSkinManager.h"

#include "engine/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/profile/SaveManager.h"
#include "game/skins/SkinApplier.h"

namespace luvora {

using G = BackGroundSkinManager;
// Applies the selected background when the scene starts. Awake takes over the catalogue's lists
// first, because Start uses the number of pictures as the border between picture and video skins.
// Start then reloads the profile, checks the index and dresses every surface, either with one
// shared material or with the video material.
LUVORA_COMPONENT(BackGroundSkinManager) {
    type.Field("BackgroundParent", &G::BackgroundParent)
        .Field("Texture", &G::Texture)
        .Field("Materials", &G::Materials)
        .Field("Videos", &G::Videos)
        .Field("videoPlayer", &G::videoPlayer)
        .Field("videoMaterial", &G::videoMaterial)
        .Field("LastMaterialIndex", &G::LastMaterialIndex)
        .Field("Catalogue", &G::Catalogue);
}

void BackGroundSkinManager::Awake() {
    if (!Catalogue.catalogue) return;
    Texture = Catalogue.textures;
    Videos = Catalogue.videos;
}

void BackGroundSkinManager::Start() {
    // Videos are indexed by the skin index itself, without subtracting the border: with four
    // pictures, skin 3 is Texture[3] and skin 4 is Videos[4].
    LastMaterialIndex = static_cast<std::int32_t>(Texture.size());
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile || !BackgroundParent) return;
    profile->Load();
    const std::int32_t b = profile->CurrentSelectedBackground;
    // Past this check, an index at or above the border has a real clip, so Videos[b] below is in
    // range.
    if (!SkinIndexCovered("BackGroundSkinManager", b, Texture.size(), Videos)) return;
    if (b < LastMaterialIndex && Materials) {
        // The material is shared: its texture changes once for every surface.
        if (const auto& picture = Texture[static_cast<std::size_t>(b)])
            Materials->mainTexture = LoadTextureOrFallback(picture->path, picture->path);
    }
    for (MeshRenderer* surface : SkinSurfaces(*BackgroundParent)) {
        if (b < LastMaterialIndex) {
            if (Materials) surface->material = Materials;
        } else {
            PlayVideoSkin(videoPlayer.Get(), Videos[static_cast<std::size_t>(b)], videoMaterial);
            surface->material = videoMaterial;
        }
    }
}

}  // namespace luvora
