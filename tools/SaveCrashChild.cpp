// The save crash test's child: saves a new profile generation in a loop until it is killed.
//
//     luvora-save-crash-child DATA_FOLDER
//
// Continues from the generation stored in DATA_FOLDER/PlayerInfo.dat (its coin count), writes
// "ready" to stdout once the first save is done, and never exits by itself.
#include "SaveCrashProfile.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/profile/SaveManager.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace luvora;
    if (argc != 2) {
        std::fprintf(stderr, "usage: luvora-save-crash-child DATA_FOLDER\n");
        return 2;
    }
    Log::SetConsoleEnabled(false);
    EngineOptions options;
    options.dataPath = argv[1];
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.logToFile = false;
    Engine engine(options);
    SaveManager* store = nullptr;
    if (Status loaded = engine.scenes().LoadSceneNow(
            "SaveCrash",
            [&](Scene& scene) { store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>(); });
        !loaded) {
        std::fprintf(stderr, "luvora-save-crash-child: %s\n", loaded.Reason().c_str());
        return 2;
    }
    bool told = false;
    for (std::int32_t generation = store->CurrentCoin + 1;; ++generation) {
        store->FromPlayerData(crash::CrashProfile(generation));
        store->Save();
        if (!told) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            told = true;
        }
    }
}
