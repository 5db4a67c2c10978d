// Pictures made from a few numbers (checker, noise, radial), so assets stay tiny text files.
#pragma once

#include "engine/render/Texture.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace luvora {

/// Makes a texture from a pattern description such as
///     {"pattern": "noise", "size": 256, "colors": [[0.8,0.7,0.6], [0.6,0.5,0.4]], "scale": 8}
/// Patterns: "checker" (`cells` per side, default 8), "noise" (value noise: `scale` cells per
/// side, default 8, `octaves` 4, `seed` 1), "radial" (first colour at the centre, second at the
/// corners), "wood" (grain lines: `bands` 9, `turbulence` 0.6, `scale` 4, `seed` 1) and
/// "marble" (veins: `bands` 3, `turbulence` 1.6); all but "radial" tile. `size` is the side in pixels
/// (default 128, 1..2048). Returns nullptr and sets `error` on a bad description.
std::shared_ptr<Texture> GenerateTexture(const nlohmann::json& description, std::string& error);

}  // namespace luvora
