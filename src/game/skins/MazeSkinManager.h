// Puts the selected maze skin on every maze piece of the scene.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/skins/SkinCatalogue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace luvora {

/// On its first frame reloads the profile and gives every direct child of every MazeParent
/// the skin CurrentSelectedMaze: Materials[s] below LastMaterialIndex (a null entry keeps the
/// piece's own material), else the video Videos[s] played in a loop through videoMaterial.
class MazeSkinManager : public Component {
public:
    std::vector<Ref<GameObject>>
        MazeParent;  ///< each one's direct children are maze pieces (a maze: its walls)
    std::vector<std::shared_ptr<Material>> Materials;  ///< index = maze skin index
    std::vector<std::shared_ptr<VideoClip>> Videos;    ///< same index; entries below the materials unused
    Ref<VideoPlayer> videoPlayer;
    std::shared_ptr<Material> videoMaterial;  ///< shows the video player's picture
    std::int32_t LastMaterialIndex = 0;       ///< overwritten on the first frame: Materials' count
    /// Designer field "Catalogue": the maze skin catalogue; when set it fills Materials and Videos.
    SkinList Catalogue;

    void Awake() override;
    void Start() override;
};

}  // namespace luvora
