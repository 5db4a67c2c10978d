// The texture asset loader: PNG/JPEG files through stb_image, pattern files through the
// engine's generator.
#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/DecodedFileCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePattern.h"

#include <stb_image.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <typeindex>

namespace luvora::platform {

namespace {

// Registers a loader for Texture that turns a path into RGBA pixels, from a generated pattern for
// .json files and through stb_image for the rest. LoadTexture asks its cache, which is handed
// DecodeTexture for the decoding; a failure comes back as null with the reason in error.
std::optional<Texture> DecodeTexture(const std::string& fullPath, std::string& error);

std::shared_ptr<void> LoadTexture(const std::string& fullPath, std::string& error) {
    // Static, so that decoded files outlast a single call. Each successful call still wraps its
    // result in a Texture object of its own.
    static DecodedFileCache<Texture> decoded;
    std::optional<Texture> texture = decoded.Get(fullPath, error, &DecodeTexture);
    if (!texture) return nullptr;
    return std::make_shared<Texture>(std::move(*texture));
}

std::optional<Texture> DecodeTexture(const std::string& fullPath, std::string& error) {
    // The comparison is exact: "wall.json" is read as a pattern, and any other ending, or none,
    // goes to stb_image.
    if (std::filesystem::path(fullPath).extension() == ".json") {
        nlohmann::json description;
        if (Status read = ReadCheckedJson(fullPath, description); !read) {
            // The reason is recognised by its text. If that wording changes in ReadCheckedJson,
            // the second form of the message is used.
            error = read.Reason() == "not valid JSON" ? Quote(fullPath) + " is not valid JSON"
                                                      : fullPath + ": " + read.Reason();
            return std::nullopt;
        }
        auto texture = GenerateTexture(description, error);
        if (!texture) return std::nullopt;
        texture->name = fullPath;
        return std::move(*texture);
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    stbi_uc* data = stbi_load(fullPath.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = "cannot decode " + Quote(fullPath) + ": " + (reason ? reason : "unknown format");
        return std::nullopt;
    }
    Texture texture;
    texture.name = fullPath;
    texture.width = width;
    texture.height = height;
    // Four bytes per pixel, so 2x3 pixels take 24. The copy must come before stb_image's buffer is
    // freed.
    texture.pixels.assign(data,
                          data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return texture;
}

// Initialising this constant does the registering, so no other code here has to call it.
[[maybe_unused]] const bool kTextureLoaderRegistered =
    AssetLoaders::Register(std::type_index(typeid(Texture)), &LoadTexture);

}  // namespace

}  // namespace luvora::platform
