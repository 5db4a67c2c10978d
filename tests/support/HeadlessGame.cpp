// The headless test engine.
#include "support/HeadlessGame.h"

#include <cstdlib>

namespace luvora::testing {

std::string HeadlessGame::SourceDir() {
    return LUVORA_SOURCE_DIR;
}

std::string HeadlessGame::MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "luvora-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string's own buffer, so `pattern` then holds the path of
    // the created folder; a failure gives an empty path.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

HeadlessGame::HeadlessGame() : HeadlessGame(EngineOptions{}) {}

HeadlessGame::HeadlessGame(EngineOptions options) {
    // Only a folder made here is kept in dataPath_, so the destructor leaves a caller's folder
    // alone and dataPath() is empty for it.
    if (options.dataPath.empty()) {
        dataPath_ = MakeTempFolder();
        options.dataPath = dataPath_;
    }
    if (options.projectRoot.empty()) options.projectRoot = SourceDir();
    options.logToFile = false;
    engine_ = std::make_unique<Engine>(options);
}

HeadlessGame::~HeadlessGame() {
    // The engine goes before its data folder, so its shutdown still finds the files there.
    engine_.reset();
    if (!dataPath_.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(dataPath_, ignored);
    }
}

Scene& HeadlessGame::LoadScene(SceneBuilder build, std::string name) {
    // A scene built by code always loads.
    (void)engine_->scenes().LoadSceneNow(std::move(name), std::move(build));
    return engine_->scenes().GetActiveScene();
}

std::optional<std::string> HeadlessGame::LoadDocument(const std::string& path) {
    return engine_->scenes().LoadDocumentNow(path).Problem();
}

void HeadlessGame::RunFrames(int count, double seconds) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(seconds);
}

}  // namespace luvora::testing
