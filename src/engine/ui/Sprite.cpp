// A picture asset for images; the platform decodes its pixels when it first draws it.
#include "engine/ui/Sprite.h"

#include "engine/Assets.h"

#include <memory>
#include <typeindex>

namespace luvora {

namespace {
// Assets::Load has already checked that the file exists; decoding waits for the renderer.
[[maybe_unused]] const bool kSpriteLoader = AssetLoaders::Register(
    std::type_index(typeid(Sprite)), [](const std::string& fullPath, std::string&) -> std::shared_ptr<void> {
        return std::make_shared<Sprite>(Sprite{fullPath});
    });
}  // namespace

}  // namespace luvora
