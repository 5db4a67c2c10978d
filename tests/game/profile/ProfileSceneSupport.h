// Helpers for the profile store's tests: a game on a kept data folder, a store, a backend.
#pragma once

#include "game/online/Backend.h"
#include "game/online/InMemoryBackend.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace luvora::test {

/// A data folder that outlives several games (a restart of the application), removed at the end.
class DataFolder {
public:
    DataFolder() : path_(testing::HeadlessGame::MakeTempFolder()) {}
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string SaveFile() const { return path_ + "/PlayerInfo.dat"; }
    /// A game whose persistent data folder is this one.
    std::unique_ptr<testing::HeadlessGame> StartGame() const {
        EngineOptions options;
        options.dataPath = path_;
        return std::make_unique<testing::HeadlessGame>(options);
    }

private:
    std::string path_;
};

/// Installs a backend client for the scope of a test.
class BackendScope {
public:
    explicit BackendScope(Backend& backend) { Backend::SetCurrent(&backend); }
    ~BackendScope() { Backend::SetCurrent(nullptr); }
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;
};

/// Activates a scene holding a profile store (and, when asked, an experience manager after it).
inline SaveManager* LoadProfileScene(testing::HeadlessGame& game, bool withLevels = false,
                                     PlayerLevelManager** levels = nullptr) {
    SaveManager* store = nullptr;
    game.LoadScene([&](Scene& scene) {
        store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        if (withLevels) {
            auto* manager = scene.CreateObject("PlayerLevelManager")->AddComponent<PlayerLevelManager>();
            if (levels) *levels = manager;
        }
    });
    return store;
}

}  // namespace luvora::test
