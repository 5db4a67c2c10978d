// Reading skin catalogues and loading what they name.
#include "game/skins/SkinCatalogue.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <typeindex>

namespace luvora {

namespace {

using nlohmann::json;

// Turns a catalogue document into a checked list of skins, then into loaded assets for a designer
// field. Reading a SkinList asks the LoadContext for the catalogue by type and path; the loader
// registered here reads the file and has it parsed entry by entry. Parsing stops at the first bad
// entry, while a picture, material or video that cannot be loaded is logged and replaced by a
// placeholder. The parallel vectors built at the end rely on the order that parsing enforces,
// looks before videos.
Status ParseEntry(const json& v, SkinKind kind, SkinEntry& out) {
    if (!v.is_object()) return Status::Failure("expected an object");
    const char* lookKey = kind == SkinKind::Background ? "texture" : "material";
    for (const auto& [key, value] : v.items()) {
        if (key == "name" && value.is_string()) {
            out.name = value.get<std::string>();
        } else if (key == "price" && value.is_number_integer()) {
            // Read as 64 bits so that a price too big for the 32-bit field is refused instead of
            // wrapped: 2147483648 fails, 2147483647 passes.
            const auto price = value.get<std::int64_t>();
            if (price < 0 || price > std::numeric_limits<std::int32_t>::max())
                return Status::Failure("price: expected 0 to 2147483647 coins");
            out.price = static_cast<std::int32_t>(price);
        } else if (key == "picture" && value.is_string()) {
            out.picture = value.get<std::string>();
        } else if (key == lookKey && (value.is_string() || value.is_null())) {
            // A null still sets the optional, so the entry counts as a look; leaving the member
            // out does not.
            out.look = value.is_null() ? std::string() : value.get<std::string>();
        } else if (key == "video" && value.is_string()) {
            out.video = value.get<std::string>();
        } else {
            // A misspelt member, a wrong type and the other kind's look key all end here, for
            // example "texture" in a ball catalogue.
            return Status::Failure(key + ": not a skin member, or not of its type");
        }
    }
    if (out.picture.empty()) return Status::Failure("picture: every skin needs one");
    // The two sides are equal when both a look and a video are given, or neither, so one test
    // refuses both cases.
    if (out.look.has_value() == !out.video.empty())
        return Status::Failure(std::string("a skin has either a ") + lookKey + " or a video");
    if (out.look && out.look->empty()) out.look = std::string();  // null: keep the scene's look
    return Status::Ok();
}

std::shared_ptr<void> LoadCatalogueFile(const std::string& fullPath, std::string& error) {
    json document;
    if (Status s = ReadCheckedJson(fullPath, document); !s) {
        error = fullPath + ": " + s.Reason();
        return nullptr;
    }
    auto catalogue = std::make_shared<SkinCatalogue>();
    if (Status s = ParseSkinCatalogue(document, *catalogue); !s) {
        error = fullPath + ": " + s.Reason();
        return nullptr;
    }
    return catalogue;
}

// Its initialiser registers the loader during static initialisation; the value itself is never
// read here.
[[maybe_unused]] const bool kCatalogueLoader =
    AssetLoaders::Register(std::type_index(typeid(SkinCatalogue)), &LoadCatalogueFile);

// The cast from void is unchecked: the loader registered for typeid(T) must really return a T. A
// null result stays null, with the reason left in error.
template <typename T>
std::shared_ptr<T> LoadOrNull(LoadContext& c, const std::string& path, std::string& error) {
    return std::static_pointer_cast<T>(c.LoadAsset(std::type_index(typeid(T)), path, error));
}

}  // namespace

// Writes into out as it goes, so after a failure out may hold the new kind and the entries before
// the bad one. Use it only when the status is ok.
Status ParseSkinCatalogue(const json& document, SkinCatalogue& out) {
    if (!document.is_object()) return Status::Failure("expected {\"kind\": ..., \"skins\": [...]}");
    const std::string kind = document.value("kind", "");
    if (kind == "ball") {
        out.kind = SkinKind::Ball;
    } else if (kind == "maze") {
        out.kind = SkinKind::Maze;
    } else if (kind == "background") {
        out.kind = SkinKind::Background;
    } else {
        return Status::Failure("kind: expected \"ball\", \"maze\" or \"background\"");
    }
    if (!document.contains("skins") || !document["skins"].is_array() || document["skins"].empty())
        return Status::Failure("skins: expected a list of at least one skin");
    // A catalogue passed in a second time starts over, or old entries would shift the skin
    // indices.
    out.skins.clear();
    out.lookCount = 0;
    const json& skins = document["skins"];
    for (std::size_t i = 0; i < skins.size(); ++i) {
        SkinEntry entry;
        const std::string at = "skins[" + std::to_string(i) + "]";
        if (Status s = ParseEntry(skins[i], out.kind, entry); !s)
            return Status::Failure(at + ": " + s.Reason());
        if (entry.look) {
            // lookCount equals i only while every earlier entry was a look. With look, look,
            // video, look, entry 3 finds lookCount at 2 and is refused.
            if (out.lookCount != i)
                return Status::Failure(at + ": a look after a video skin (looks come first)");
            ++out.lookCount;
        }
        out.skins.push_back(std::move(entry));
    }
    // Reached with 0 only when all entries are videos; a video followed by a look was already
    // refused in the loop.
    if (out.lookCount == 0) return Status::Failure("skins[0]: the first skin is a look, not a video");
    return Status::Ok();
}

Status FieldCodec<SkinList>::Read(const json& v, SkinList& out, LoadContext& c) {
    if (!v.is_string()) return Status::Failure("expected the path of a skin catalogue");
    std::string error;
    auto catalogue = LoadOrNull<SkinCatalogue>(c, v.get<std::string>(), error);
    if (!catalogue) return Status::Failure(error);
    // Cleared only once the catalogue has loaded, so a bad path leaves the old list as it was.
    out = SkinList{};
    out.catalogue = catalogue;
    for (const SkinEntry& skin : catalogue->skins) {
        auto picture = LoadOrNull<Sprite>(c, skin.picture, error);
        if (!picture) {
            Log::Warning("Skin \"{}\": no picture \"{}\"", skin.name, skin.picture);
            picture = std::make_shared<Sprite>(Sprite{skin.picture});  // drawn as the magenta placeholder
        }
        out.pictures.push_back(std::move(picture));

        std::shared_ptr<Material> material;
        std::shared_ptr<Sprite> texture;
        // A null look skips loading and leaves the material or texture null, which is still stored
        // below to hold its index.
        if (skin.look && !skin.look->empty()) {
            if (catalogue->kind == SkinKind::Background) {
                texture = LoadOrNull<Sprite>(c, *skin.look, error);
                if (!texture) return Status::Failure("skin " + Quote(skin.name) + ": " + error);
            } else {
                material = LoadOrNull<Material>(c, *skin.look, error);
                if (!material) {
                    Log::Warning("Skin \"{}\": cannot load material \"{}\" ({}): showing magenta", skin.name,
                                 *skin.look, error);
                    material = Material::Missing(*skin.look);
                }
            }
        }
        std::shared_ptr<VideoClip> video;
        if (!skin.video.empty()) {
            video = LoadOrNull<VideoClip>(c, skin.video, error);
            if (!video) {
                // The player warns again when it cannot open it and shows a plain colour.
                Log::Warning("Skin \"{}\": no video \"{}\"", skin.name, skin.video);
                video = std::make_shared<VideoClip>(VideoClip{skin.video, skin.video});
            }
        }
        if (catalogue->kind == SkinKind::Background) {
            // Looks get a slot here and video skins none. As looks come first, the skin index
            // works directly: with 3 looks in 5 skins, index 2 is the last look.
            if (skin.look) out.textures.push_back(std::move(texture));
        } else if (skin.look) {
            out.materials.push_back(std::move(material));
        }
        // Pushed for looks too, as null, so that videos is indexed by the skin index without
        // subtracting lookCount.
        out.videos.push_back(std::move(video));
    }
    return Status::Ok();
}

}  // namespace luvora
