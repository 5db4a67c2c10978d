// One list of skins per kind (balls, mazes, backgrounds) that the shop and the appliers both read.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "engine/video/VideoClip.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

/// What a catalogue sells.
enum class SkinKind { Ball, Maze, Background };

/// One skin as written in a catalogue file. Paths are from the project root.
struct SkinEntry {
    std::string name;  ///< shown nowhere; the designer's label
    std::int32_t price = 0;
    std::string picture;  ///< the shop's picture of the skin
    /// Ball and maze skins: the material; an explicit null keeps the look the scene gave the
    /// object (the first, free skin). Background skins: the picture laid on the backdrop.
    std::optional<std::string> look;
    std::string video;  ///< a video skin's clip instead of a look
};

/// The skins of one kind in shop order: the index is the skin index stored in the profile.
/// Every skin with a look comes before every video skin, so a skin index below the number of
/// looks picks a look and the rest pick videos, as the appliers expect.
struct SkinCatalogue {
    SkinKind kind = SkinKind::Ball;
    std::vector<SkinEntry> skins;
    std::size_t lookCount = 0;  ///< skins with a look (the others are videos)
};

/// Reads {"kind": "ball"|"maze"|"background", "skins": [{"name", "price", "picture",
/// "material"|"texture"|"video"}, ...]}. A refusal names the entry, e.g.
/// "skins[3]: a look after a video skin".
Status ParseSkinCatalogue(const nlohmann::json& document, SkinCatalogue& out);

/// A catalogue with its assets loaded, as a designer field: the catalogue file's path
/// ("content/skins/Balls.json"). Entries whose asset is missing keep a placeholder (a magenta
/// material or picture, a clip that will warn when played) so the game goes on.
struct SkinList {
    std::shared_ptr<const SkinCatalogue> catalogue;    ///< none: the field was not set
    std::vector<std::shared_ptr<Sprite>> pictures;     ///< one per skin
    std::vector<std::shared_ptr<Material>> materials;  ///< ball and maze looks (null: keep)
    std::vector<std::shared_ptr<Sprite>> textures;     ///< background looks
    std::vector<std::shared_ptr<VideoClip>> videos;    ///< one per skin; none below lookCount

    std::size_t size() const { return catalogue ? catalogue->skins.size() : 0; }
};

template <>
struct FieldCodec<SkinList> {
    static Status Read(const nlohmann::json& v, SkinList& out, LoadContext& c);
};

}  // namespace luvora
