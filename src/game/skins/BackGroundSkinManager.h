// Puts the selected background skin on the scene's backdrop.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/skins/SkinCatalogue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace luvora {

/// On its first frame reloads the profile and, with b = CurrentSelectedBackground, gives every
/// direct child of BackgroundParent the material Materials with Texture[b] as its main texture
/// (below LastMaterialIndex; a null picture keeps the material's own), else the video Videos[b]
/// played in a loop through videoMaterial.
class BackGroundSkinManager : public Component {
public:
    Ref<GameObject> BackgroundParent;                ///< its direct children are the backdrop
    std::vector<std::shared_ptr<Sprite>> Texture;    ///< picture skins; index = background skin index
    std::shared_ptr<Material> Materials;             ///< shows a picture skin (its texture is replaced)
    std::vector<std::shared_ptr<VideoClip>> Videos;  ///< same index
    Ref<VideoPlayer> videoPlayer;
    std::shared_ptr<Material> videoMaterial;  ///< shows the video player's picture
    std::int32_t LastMaterialIndex = 0;       ///< overwritten on the first frame: Texture's count
    /// Designer field "Catalogue": the background catalogue; when set it fills Texture and Videos.
    SkinList Catalogue;

    void Awake() override;
    void Start() override;
};

}  // namespace luvora
