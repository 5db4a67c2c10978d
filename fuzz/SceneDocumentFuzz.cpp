// Fuzzes scene documents end to end: the file is read, checked, expanded (levels), built into a
// scene and then played for a few frames. Any refusal must be one line; nothing may crash.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFrames = 20;

luvora::Engine& FuzzEngine() {
    static luvora::Engine* engine = [] {
        luvora::Log::SetConsoleEnabled(false);
        luvora::EngineOptions options;
        options.projectRoot = LUVORA_SOURCE_DIR;
        char folder[] = "/tmp/luvora-fuzz-data-XXXXXX";
        options.dataPath = ::mkdtemp(folder) ? folder : "/tmp";
        options.logToFile = false;
        return new luvora::Engine(options);
    }();
    return *engine;
}

std::string DocumentPath() {
    static const std::string path = "/tmp/luvora-fuzz-scene-" + std::to_string(::getpid()) + ".json";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    luvora::Engine& engine = FuzzEngine();
    std::FILE* file = std::fopen(DocumentPath().c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    if (auto error = engine.scenes().LoadDocumentNow(DocumentPath())) {
        if (error->empty() || error->find('\n') != std::string::npos ||
            error->find('\r') != std::string::npos)
            std::abort();
        return 0;
    }
    for (int i = 0; i < kFrames; ++i) engine.RunFrame(0.02);
    return 0;
}
