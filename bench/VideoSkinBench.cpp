// The main thread's cost per frame of two playing video skins (a 512x512 backdrop clip and a
// 256x256 wall clip): the players' step and the copy of each newly due picture into its
// texture. Decoding runs on the clips' worker threads and is not counted; the GPU upload of
// the changed textures happens in the renderer and is measured with the frame there.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/video/VideoPlayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace luvora {
namespace {

void BM_VideoSkinFrame(benchmark::State& state) {
    ScopedLogCapture quiet;
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-bench").string();
    options.logToFile = false;
    Engine engine(options);
    std::vector<VideoPlayer*> players;
    if (Status error = engine.scenes().LoadSceneNow(
            "Videos",
            [&](Scene& scene) {
                for (const char* clip : {"assets/videos/Nebula.webm", "assets/videos/NeonGrid.webm"}) {
                    auto* player = scene.CreateObject(clip)->AddComponent<VideoPlayer>();
                    player->clip = engine.assets().Load<VideoClip>(clip);
                    player->targetMaterial = std::make_shared<Material>();
                    players.push_back(player);
                }
            });
        !error) {
        state.SkipWithError(error.Reason().c_str());
        return;
    }
    for (VideoPlayer* player : players) player->Play();
    // Until both decoders have their first pictures out.
    for (int i = 0; i < 500 && (players[0]->texture()->width <= 1 || players[1]->texture()->width <= 1);
         ++i) {
        engine.RunFrame(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::uint64_t revisions = players[0]->texture()->revision + players[1]->texture()->revision;
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        // A game frame lasts 1/60 s; the decoders use that time to stay ahead.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(4000));
        state.ResumeTiming();
    }
    revisions = players[0]->texture()->revision + players[1]->texture()->revision - revisions;
    state.counters["pictures_per_frame"] =
        benchmark::Counter(static_cast<double>(revisions) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VideoSkinFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace luvora
