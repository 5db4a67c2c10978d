// Material descriptions from JSON, the material asset loader and the document field.
#include "engine/render/Material.h"
#include "engine/CheckedJson.h"

#include "engine/Assets.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <typeindex>

namespace luvora {

namespace {

// Succeeds only for an array of minCount to maxCount numbers. It writes as many floats as the
// array holds, so out needs room for maxCount, and entries past the array's end keep what the
// caller put there. A refused element stops the loop after earlier ones were written, so a false
// result can leave out partly changed.
bool ReadVec(const nlohmann::json& value, int minCount, int maxCount, float* out) {
    if (!value.is_array() || static_cast<int>(value.size()) < minCount ||
        static_cast<int>(value.size()) > maxCount) {
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::optional<float> number = FiniteFloat(value[i]);
        if (!number) return false;
        out[i] = *number;
    }
    return true;
}

// Parses the file, builds the material through Material::FromJson and hands it back as a void
// pointer, which the caller has to cast to Material again. On failure the result is nullptr and
// error names the file.
std::shared_ptr<void> LoadMaterialFile(const std::string& fullPath, std::string& error) {
    nlohmann::json description;
    if (Status read = ReadCheckedJson(fullPath, description); !read) {
        // This depends on the exact wording of the reason; any other text takes the plain "path:
        // reason" form.
        error = read.Reason() == "not valid JSON" ? Quote(fullPath) + " is not valid JSON"
                                                  : fullPath + ": " + read.Reason();
        return nullptr;
    }
    const std::filesystem::path folder = std::filesystem::path(fullPath).parent_path();
    auto material = Material::FromJson(
        description,
        [&](const std::string& texturePath) {
            // The path is joined to the material's folder and then tidied as text: mats/a.json
            // naming ../tex/b.json gives mats/../tex/b.json and then tex/b.json. Warnings show the
            // path as the material file wrote it.
            return LoadTextureOrFallback((folder / texturePath).lexically_normal().string(), texturePath);
        },
        error);
    if (material) material->name = fullPath;
    if (!material) error = fullPath + ": " + error;
    return material;
}

// Initialising this constant at program start is what enters the loader under Material's type; the
// value itself is not read.
[[maybe_unused]] const bool kMaterialLoaderRegistered =
    AssetLoaders::Register(std::type_index(typeid(Material)), &LoadMaterialFile);

}  // namespace

// Begins with a default Material and overwrites only the fields the description names, so {} gives
// plain white. The first unknown key or wrong value abandons the whole material, so callers never
// receive a half-filled one.
std::shared_ptr<Material> Material::FromJson(
    const nlohmann::json& description,
    const std::function<std::shared_ptr<Texture>(const std::string&)>& loadTexture, std::string& error) {
    if (!description.is_object()) {
        error = "a material is an object";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->name = "inline";
    for (const auto& [key, value] : description.items()) {
        bool ok = true;
        if (key == "color") {
            // Three numbers leave the fourth entry at 1, so [1, 0.4, 0.2] is opaque. After a
            // failed read the colour is still assigned, but the check below the chain then drops
            // the material.
            float c[4] = {1, 1, 1, 1};
            ok = ReadVec(value, 3, 4, c);
            material->color = glm::vec4(c[0], c[1], c[2], c[3]);
        } else if (key == "texture") {
            // null is accepted and leaves mainTexture empty, just as if the key were absent.
            ok = value.is_string() || value.is_null();
            if (value.is_string()) material->mainTexture = loadTexture(value.get<std::string>());
        } else if (key == "tiling") {
            float t[2];
            ok = ReadVec(value, 2, 2, t);
            if (ok) material->tiling = glm::vec2(t[0], t[1]);
        } else if (key == "specular") {
            ok = FiniteFloat(value).has_value();
            if (ok) material->specular = *FiniteFloat(value);
        } else if (key == "shininess") {
            ok = FiniteFloat(value).has_value();
            if (ok) material->shininess = *FiniteFloat(value);
        } else if (key == "emission") {
            float e[3];
            ok = ReadVec(value, 3, 3, e);
            if (ok) material->emission = glm::vec3(e[0], e[1], e[2]);
        } else if (key == "reflectivity" || key == "rimPower" || key == "glow") {
            ok = FiniteFloat(value).has_value();
            if (ok) {
                // rimPower is the final else of this choice, so a key added to the condition above
                // also needs its own case here, or its number lands in rimPower.
                const float number = *FiniteFloat(value);
                (key == "reflectivity" ? material->reflectivity
                 : key == "glow"       ? material->glow
                                       : material->rimPower) = number;
            }
        } else if (key == "rimColor") {
            float r[3];
            ok = ReadVec(value, 3, 3, r);
            if (ok) material->rimColor = glm::vec3(r[0], r[1], r[2]);
        } else if (key == "unlit") {
            ok = value.is_boolean();
            if (ok) material->unlit = value.get<bool>();
        } else {
            error = "unknown material field " + Quote(key);
            return nullptr;
        }
        if (!ok) {
            error = "material field " + Quote(key) + " has the wrong type";
            return nullptr;
        }
    }
    return material;
}

std::shared_ptr<Material> Material::Missing(std::string name) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    // Reads material->name because the parameter was moved from on the line before.
    material->mainTexture = Texture::Missing(material->name);
    material->unlit = true;
    return material;
}

std::shared_ptr<Texture> LoadTextureOrFallback(const std::string& fullPath, const std::string& shownName) {
    std::error_code fileError;
    // The error_code overload reports a failed lookup as false instead of throwing, and a folder
    // counts as missing too.
    if (!std::filesystem::is_regular_file(fullPath, fileError)) {
        Log::Warning("Missing texture \"{}\": showing the magenta placeholder", shownName);
        return Texture::Missing(shownName);
    }
    const AssetLoader* loader = AssetLoaders::Find(std::type_index(typeid(Texture)));
    std::string error;
    // The cast from void is valid because the loader was looked up under Texture's own type. A
    // null loader joins the failure path below with its own message.
    auto texture = loader ? std::static_pointer_cast<Texture>((*loader)(fullPath, error)) : nullptr;
    if (!texture) {
        Log::Warning("Cannot read texture \"{}\" ({}): showing the magenta placeholder", shownName,
                     loader ? error : std::string("no texture loader"));
        return Texture::Missing(shownName);
    }
    return texture;
}

Status FieldCodec<std::shared_ptr<Material>, void>::Read(const nlohmann::json& v,
                                                         std::shared_ptr<Material>& out, LoadContext& c) {
    if (v.is_null()) {
        out = nullptr;
        return Status::Ok();
    }
    if (v.is_string()) {
        std::string error;
        const std::string path = v.get<std::string>();
        out = std::static_pointer_cast<Material>(c.LoadAsset(std::type_index(typeid(Material)), path, error));
        if (!out) {
            Log::Warning("Cannot load material \"{}\" ({}): showing magenta", path, error);
            out = Material::Missing(path);
        }
        return Status::Ok();
    }
    if (v.is_object()) {
        std::string error;
        out = Material::FromJson(
            v,
            [&c](const std::string& texturePath) -> std::shared_ptr<Texture> {
                // Kept apart from the outer error, which FromJson fills: a missing texture only
                // warns and does not fail the material.
                std::string textureError;
                auto texture = std::static_pointer_cast<Texture>(
                    c.LoadAsset(std::type_index(typeid(Texture)), texturePath, textureError));
                if (texture) return texture;
                Log::Warning("Missing texture \"{}\" ({}): showing the magenta placeholder", texturePath,
                             textureError);
                return Texture::Missing(texturePath);
            },
            error);
        if (!out) return Status::Failure(error);
        return Status::Ok();
    }
    return Status::Failure("expected a material path or a material description");
}

}  // namespace luvora
