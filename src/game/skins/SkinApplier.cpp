// Shared steps of the skin appliers.
#include "game/skins/SkinApplier.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "game/levels/Maze.h"

namespace luvora {

// Holds the steps the skin appliers share: collecting the renderers to paint, checking a skin
// index, and starting a video skin. An applier checks the index first, since the later steps rely
// on it. The returned renderers are plain pointers, meant for use at once and not for keeping.
std::vector<MeshRenderer*> SkinSurfaces(GameObject& parent) {
    std::vector<MeshRenderer*> surfaces;
    if (const Maze* maze = parent.GetComponent<Maze>()) {
        for (const Ref<MeshRenderer>& wall : maze->WallRenderers()) {
            if (wall) surfaces.push_back(wall.Get());
        }
        return surfaces;
    }
    for (const auto& child : parent.children()) {
        if (auto* renderer = child->GetComponent<MeshRenderer>()) surfaces.push_back(renderer);
    }
    return surfaces;
}

bool SkinIndexCovered(const char* applier, std::int32_t index, std::size_t lookCount,
                      const std::vector<std::shared_ptr<VideoClip>>& videos) {
    // A null look still passes here. With two looks and videos {null, null, clip, null}, indices 0
    // to 2 pass, while 3 and -1 give the warning.
    if (index >= 0 && static_cast<std::size_t>(index) < lookCount) return true;
    if (index >= 0 && static_cast<std::size_t>(index) < videos.size() &&
        videos[static_cast<std::size_t>(index)])
        return true;
    Log::Warning("{}: no skin {} in its lists; the scene keeps its own look", applier, index);
    return false;
}

void PlayVideoSkin(VideoPlayer* player, const std::shared_ptr<VideoClip>& clip,
                   const std::shared_ptr<Material>& videoMaterial) {
    if (!player) return;
    LUVORA_ASSERT(clip != nullptr,
                  "a video skin without its clip: SkinIndexCovered lets only real ones through");
    // A target already set on the player is kept.
    if (!player->targetMaterial) player->targetMaterial = videoMaterial;
    player->clip = clip;
    player->Play();
    player->isLooping = true;
}

}  // namespace luvora
