// Loading and caching of assets by kind and path (sprites, clips, prefabs...).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace luvora {

/// Turns a file into an asset of one kind; returns nullptr and sets `error` on failure.
using AssetLoader = std::function<std::shared_ptr<void>(const std::string& fullPath, std::string& error)>;

/// Process-wide table of loaders; layers register the kinds they know before main runs.
class AssetLoaders {
public:
    static bool Register(std::type_index kind, AssetLoader loader);
    static const AssetLoader* Find(std::type_index kind);
};

/// Loads assets relative to the project root and keeps them while anything refers to them.
/// Thread-safe: scene documents are built on a worker thread.
class Assets {
public:
    explicit Assets(std::string projectRoot) : root_(std::move(projectRoot)) {}

    /// The asset at `path` (from the project root), or nullptr with `error` set.
    std::shared_ptr<void> Load(std::type_index kind, const std::string& path, std::string& error);

    template <typename T>
    std::shared_ptr<T> Load(const std::string& path, std::string& error) {
        return std::static_pointer_cast<T>(Load(std::type_index(typeid(T)), path, error));
    }
    template <typename T>
    std::shared_ptr<T> Load(const std::string& path) {
        std::string ignored;
        return Load<T>(path, ignored);
    }

    /// The full path of a project file.
    std::string FullPath(const std::string& path) const;
    const std::string& root() const { return root_; }

    /// Values the game hands to the scene builds that follow (a document expander reads them,
    /// on the loader's thread): which generated maze to build, for example. Kept per engine, so
    /// engines side by side build different scenes from the same document.
    void SetSceneParameter(const std::string& key, std::string value);
    /// The value set for `key`, or "" when none is.
    std::string SceneParameter(const std::string& key) const;

private:
    std::string root_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> sceneParameters_;
    std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>> cache_;
};

}  // namespace luvora
