// The asset cache and the table of loaders.
#include "engine/Assets.h"
#include "engine/CheckedJson.h"

#include "engine/DecodedFileCache.h"

#include <atomic>
#include <filesystem>

namespace luvora {

namespace {
std::map<std::type_index, AssetLoader>& LoaderTable() {
    // Built on first use, so loaders registered by static initialisers in other source files find
    // it ready whatever order those run in.
    static std::map<std::type_index, AssetLoader> table;
    return table;
}
}  // namespace

namespace {
std::atomic<bool> g_keepDecodedFiles{false};
}  // namespace

void DecodedFiles::SetKept(bool keep) {
    g_keepDecodedFiles = keep;
}

bool DecodedFiles::kept() {
    return g_keepDecodedFiles;
}

bool AssetLoaders::Register(std::type_index kind, AssetLoader loader) {
    // Registering a kind again replaces its loader. The constant true lets a static variable's
    // initialiser make the call.
    LoaderTable()[kind] = std::move(loader);
    return true;
}

const AssetLoader* AssetLoaders::Find(std::type_index kind) {
    const auto& table = LoaderTable();
    const auto it = table.find(kind);
    return it == table.end() ? nullptr : &it->second;
}

std::string Assets::FullPath(const std::string& path) const {
    // Only relative paths are joined: with root "/g", "a.png" becomes "/g/a.png", while "/t/a.png"
    // stays as it is.
    if (path.empty() || path.front() == '/') return path;
    return (std::filesystem::path(root_) / path).string();
}

std::shared_ptr<void> Assets::Load(std::type_index kind, const std::string& path, std::string& error) {
    // Held through the load itself, so two threads wanting one asset load it once. The mutex is
    // not recursive: a loader must not call back into Load or the scene parameters of this object.
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(kind, path);
    // The entry is weak: once the last owner lets go, lock() gives null and the file is loaded
    // again.
    if (auto cached = cache_[key].lock()) return cached;
    const AssetLoader* loader = AssetLoaders::Find(kind);
    if (!loader) {
        error = "no loader for assets like " + Quote(path);
        return nullptr;
    }
    const std::string full = FullPath(path);
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(full, fileError)) {
        error = "no asset " + Quote(path);
        return nullptr;
    }
    auto asset = (*loader)(full, error);
    // Failures are not cached, so the next request tries the file again.
    if (asset) cache_[key] = asset;
    return asset;
}

void Assets::SetSceneParameter(const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    sceneParameters_[key] = std::move(value);
}

std::string Assets::SceneParameter(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = sceneParameters_.find(key);
    return found == sceneParameters_.end() ? std::string() : found->second;
}

}  // namespace luvora
