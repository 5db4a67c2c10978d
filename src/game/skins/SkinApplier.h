// The part the three skin appliers share: pick the selected skin and lay it on renderers.
#pragma once

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace luvora {

/// The surfaces an applier paints under `parent`: its direct children's renderers; a maze
/// (an object with a Maze component) paints its walls instead, which it builds itself and
/// keeps apart from its floor, goal marking and mechanisms.
std::vector<MeshRenderer*> SkinSurfaces(GameObject& parent);

/// Whether skin `index` exists: below `lookCount` or with a clip in `videos`. Otherwise logs
/// one warning naming the applier and the index, and the scene keeps its own look.
bool SkinIndexCovered(const char* applier, std::int32_t index, std::size_t lookCount,
                      const std::vector<std::shared_ptr<VideoClip>>& videos);

/// Starts `player` looping `clip`, shown through `videoMaterial`; a second call with the same
/// clip changes nothing.
void PlayVideoSkin(VideoPlayer* player, const std::shared_ptr<VideoClip>& clip,
                   const std::shared_ptr<Material>& videoMaterial);

/// Lays skin `index` (already covered) on the surfaces under each of `parents`, for an applier
/// with the ball's and the maze's fields: Materials[index] below LastMaterialIndex (a null
/// entry keeps a surface's own material), else Videos[index] looping through videoMaterial.
template <class Applier>
void PaintMaterialSkin(const Applier& applier, const std::vector<Ref<GameObject>>& parents,
                       std::int32_t index) {
    const auto at = static_cast<std::size_t>(index);
    LUVORA_ASSERT(index >= 0 && (index < applier.LastMaterialIndex ? at < applier.Materials.size()
                                                                   : at < applier.Videos.size()),
                  "painting a skin that SkinIndexCovered did not let through");
    for (const Ref<GameObject>& parent : parents) {
        if (!parent) continue;
        for (MeshRenderer* surface : SkinSurfaces(*parent)) {
            if (index < applier.LastMaterialIndex) {
                if (const auto& material = applier.Materials[at]) surface->material = material;
            } else {
                PlayVideoSkin(applier.videoPlayer.Get(), applier.Videos[at], applier.videoMaterial);
                surface->material = applier.videoMaterial;
            }
        }
    }
}

}  // namespace luvora
