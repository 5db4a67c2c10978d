// Recording a level run and playing the best one back as ghost balls.
#include "game/play/GhostRun.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PlayOptions.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(GhostRun) {
    type.Field("BallParent", &GhostRun::BallParent)
        .Field("GhostMaterial", &GhostRun::GhostMaterial)
        .Field("GhostMesh", &GhostRun::GhostMesh);
}

std::string GhostRun::TraceName(const std::string& sceneName, RunMode mode) {
    return mode == RunMode::Assist ? sceneName + ".assist" : sceneName;
}

// Prepares the recording first and shows the old run last, because ShowBestRun needs the trace
// name and the ball count set here. On the early exits the component disables itself.
void GhostRun::Start() {
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    GameObject* parent = BallParent.Get();
    // The records file endless runs under their shape; their balls vary, so no ghost.
    if (!outcome || outcome->IsEndlessLevel || !parent) {
        SetEnabled(false);
        return;
    }
    for (const auto& child : parent->children()) {
        // Only balls active at this moment are taken, and their order here fixes their index in
        // every sample and their matching ghost.
        if (child->CompareTag("Ball") && child->activeInHierarchy()) balls_.emplace_back(child.get());
    }
    if (balls_.empty()) {
        SetEnabled(false);
        return;
    }
    // Read once, so the whole run is loaded and stored under one name even if AssistActive changes
    // later.
    const bool assisted = TImeManager::instance && TImeManager::instance->AssistActive;
    traceName_ = TraceName(Engine::Current().scenes().GetActiveScene().name,
                           assisted ? RunMode::Assist : RunMode::Normal);
    recorded_.balls = static_cast<int>(balls_.size());
    // Room for the whole countdown (ten minutes at most) up front: a frame then never grows it.
    const float limit =
        TImeManager::instance ? std::min(TImeManager::instance->RemainingTimer, 600.0f) : 60.0f;
    // The extra one is the sample at time zero: 60 seconds at 10 samples a second, for example,
    // would need 601.
    const auto samples =
        static_cast<std::size_t>(std::max(limit, 1.0f) * static_cast<float>(recorded_.sampleRate)) + 1;
    recorded_.positions.reserve(samples * balls_.size());
    sample_.reserve(balls_.size());
    if (PlayOptions::GhostRuns()) ShowBestRun();
}

void GhostRun::ShowBestRun() {
    GhostTraces& traces = GhostTraces::Current();
    if (Status read = traces.Read(traceName_, shown_); !read) {
        // The reason "none" is passed over silently, as a level without a kept run is normal;
        // other failures are logged.
        if (read.Reason() != "none") {
            Log::Warning("Ghost run {} is damaged ({}); not shown", traces.PathOf(traceName_), read.Reason());
        }
        return;
    }
    // Ghosts and recorded positions are matched by index, so a trace with another number of balls
    // cannot be laid over this level.
    if (shown_.balls != recorded_.balls) {
        Log::Warning("Ghost run {} has {} balls where the level has {}; not shown", traces.PathOf(traceName_),
                     shown_.balls, recorded_.balls);
        return;
    }
    std::shared_ptr<Material> material = GhostMaterial;
    if (!material) {
        material = std::make_shared<Material>();
        material->color = glm::vec4(0.75f, 0.9f, 1.0f, 0.35f);
    }
    std::shared_ptr<const Mesh> mesh = GhostMesh;
    if (!mesh) mesh = Mesh::Get(MeshDescription{.shape = MeshShape::Sphere, .radius = 0.12f, .segments = 24});
    for (int i = 0; i < shown_.balls; ++i) {
        GameObject* ghost = CreateGameObject("Ghost" + std::to_string(i + 1), &gameObject());
        auto* renderer = ghost->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->material = material;
        renderer->castShadows = false;  // a ghost darkens nothing
        // Placed at the run's first position at once, so the ghost does not appear at its parent
        // until LateUpdate moves it.
        ghost->transform().SetPosition(shown_.At(i, 0.0f));
        ghosts_.emplace_back(ghost);
    }
}

// Ghosts move before the win is tested, so they are still placed on winning frames. Once the win
// is seen, recording stops and each later frame only offers the run to KeepIfBest.
void GhostRun::LateUpdate() {
    const TImeManager* timer = TImeManager::instance.Get();
    if (!timer) return;
    const float playingTime = timer->GetCurrentUserPlayingFromTime();
    MoveGhosts(playingTime);
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    if (outcome && outcome->IsWon) {
        KeepIfBest();
        return;
    }
    Record(playingTime);
}

// Catches up on every grid point passed since the last call. If the rate were 10, nextSample_ 3
// and the playing time 0.52, samples 3, 4 and 5 would be added, all with the balls' present
// positions, and nextSample_ would become 6. If no grid point has been reached, nothing is added.
void GhostRun::Record(float playingTime) {
    // Samples fall on a grid of playing time, so a trace plays back at the run's own pace
    // whatever the frame rate (and at assist's slower speed alike).
    while (static_cast<float>(nextSample_) <= playingTime * static_cast<float>(recorded_.sampleRate)) {
        sample_.clear();
        for (const Ref<GameObject>& ball : balls_) {
            const GameObject* object = ball.Get();
            // A ball that no longer exists still fills its slot, since dropping it would shift the
            // later balls and leave the sample short of recorded_.balls.
            sample_.push_back(object ? object->transform().position() : glm::vec3(0.0f));
        }
        if (!recorded_.Add(sample_)) return;  // full: the run is longer than a trace keeps
        ++nextSample_;
    }
}

void GhostRun::MoveGhosts(float playingTime) {
    for (std::size_t i = 0; i < ghosts_.size(); ++i) {
        if (GameObject* ghost = ghosts_[i].Get()) {
            ghost->transform().SetPosition(shown_.At(static_cast<int>(i), playingTime));
        }
    }
}

// Called on every frame after the win, so it needs kept_ to act once. The caller has already
// checked that the outcome exists, which is why it is used here without a test.
void GhostRun::KeepIfBest() {
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    if (kept_ || !outcome->WonNewBest || recorded_.samples() == 0) return;
    // Set before writing, so a failed write is logged once and not repeated every frame.
    kept_ = true;
    recorded_.playingTime = outcome->WonPlayingTime;
    GhostTraces& traces = GhostTraces::Current();
    if (Status written = traces.Write(traceName_, recorded_); !written) {
        Log::Error("Ghost run {} not kept: {}", traces.PathOf(traceName_), written.Reason());
    }
}

}  // namespace luvora
