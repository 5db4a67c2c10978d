// The video clip asset loader.
#include "engine/video/VideoClip.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"

#include <filesystem>
#include <typeindex>

namespace luvora {

namespace {

// Registers, during static initialization, the loader that turns a full path into a shared
// VideoClip: it checks that a regular file is there and records the path, without opening the
// video.
[[maybe_unused]] const bool kVideoClipLoader =
    AssetLoaders::Register(std::type_index(typeid(VideoClip)),
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<void> {
                               if (!std::filesystem::is_regular_file(fullPath)) {
                                   error = "no video file " + Quote(fullPath);
                                   return nullptr;
                               }
                               // A path ending in videos/Nebula.webm gets the name Nebula.webm,
                               // without its folders.
                               return std::make_shared<VideoClip>(
                                   VideoClip{fullPath, std::filesystem::path(fullPath).filename().string()});
                           });

}  // namespace

}  // namespace luvora
