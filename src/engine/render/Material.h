// How a surface looks: colour, main texture and the numbers of the lit (Blinn-Phong) model.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace luvora {

/// A material, shared by every renderer that names the same file. Changing a field (for
/// example `mainTexture`, as background skins do) changes every surface that uses it.
///
/// Material files are JSON: {"color": [1, 0.4, 0.2], "texture": "../textures/Stone.texture.json",
/// "tiling": [4, 4], "specular": 0.5, "shininess": 48, "emission": [0, 0, 0], "unlit": false,
/// "reflectivity": 0, "rimColor": [0, 0, 0], "rimPower": 3, "glow": 0}. A colour alpha below 1
/// makes the surface transparent (drawn after the opaque ones, far to near).
/// A file's texture path is relative to the material file's folder.
struct Material {
    std::string name;                      ///< file it came from, or "inline"
    glm::vec4 color{1.0f};                 ///< multiplies the texture; alpha < 1 blends
    std::shared_ptr<Texture> mainTexture;  ///< nullptr = plain colour
    glm::vec2 tiling{1.0f};                ///< texture repeats across the mesh's 0..1 UVs
    float specular = 0.25f;                ///< strength of the highlight, 0..1
    float shininess = 32.0f;               ///< Blinn-Phong exponent: higher = smaller highlight
    glm::vec3 emission{0.0f};              ///< added light, unaffected by shadows
    bool unlit = false;                    ///< colour x texture only (backgrounds, video)
    float reflectivity = 0.0f;             ///< 0..1, mirror of the sky's cube map (chrome, glass)
    glm::vec3 rimColor{0.0f};              ///< Fresnel rim light at grazing angles; 0 = none
    float rimPower = 3.0f;                 ///< rim width: higher = thinner
    float glow = 0.0f;                     ///< 0..1, how much the emission blooms into its surroundings

    /// A material from its JSON description. `loadTexture` turns a texture path into a
    /// texture (a missing one should come back as a visible fallback, not nullptr). Returns
    /// nullptr and sets `error` on a malformed description.
    static std::shared_ptr<Material> FromJson(
        const nlohmann::json& description,
        const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture, std::string& error);
    /// The loud magenta material used in place of a material file that cannot be read.
    static std::shared_ptr<Material> Missing(std::string name);
};

/// Loads a texture asset for a material; a missing or broken picture logs a warning naming
/// it and comes back as Texture::Missing, so the game goes on.
std::shared_ptr<Texture> LoadTextureOrFallback(const std::string& fullPath, const std::string& shownName);

/// A material field in a scene document: a material file path, or an inline description whose
/// texture path is from the project root. A missing file warns and shows magenta.
template <>
struct FieldCodec<std::shared_ptr<Material>, void> {
    static Status Read(const nlohmann::json& v, std::shared_ptr<Material>& out, LoadContext& c);
};

}  // namespace luvora
