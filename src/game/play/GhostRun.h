// Ghost runs: the balls of a level run recorded, and the best run so far shown as ghost balls.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/profile/GhostTrace.h"
#include "game/profile/PlayerRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace luvora {

class GameObject;

/// Sits in a level. Samples the world positions of the level's balls GhostTrace::kSampleRate
/// times a second of playing time; when the win sets a new best (LevelCompleteManager
/// WonNewBest) it keeps that run as the level's ghost trace, one for normal and one for
/// assisted runs. When the level starts with ghost runs switched on (Settings) and a trace of
/// as many balls, it shows that run as ghost balls that move with the playing time: renderers
/// only, no collider or body, so nothing touches them. A damaged trace is logged and ignored.
/// Endless levels and generated mazes have no ghosts.
class GhostRun : public Component {
public:
    Ref<GameObject> BallParent;               ///< the balls: its children tagged "Ball"
    std::shared_ptr<Material> GhostMaterial;  ///< translucent; none = a pale blue at 35 %
    std::shared_ptr<const Mesh> GhostMesh;    ///< none = a sphere of 0.12 m

    /// The trace file name of a level scene: "Level_05", or "Level_05.assist" for assisted runs.
    static std::string TraceName(const std::string& sceneName, RunMode mode);

    /// The ghost balls on show (none when switched off or without a trace).
    const std::vector<Ref<GameObject>>& ghosts() const { return ghosts_; }
    /// The run recorded so far.
    const GhostTrace& recorded() const { return recorded_; }

    void Start() override;
    void LateUpdate() override;

private:
    void ShowBestRun();
    void Record(float playingTime);
    void MoveGhosts(float playingTime);
    void KeepIfBest();

    std::vector<Ref<GameObject>> balls_;
    std::vector<Ref<GameObject>> ghosts_;
    std::vector<glm::vec3> sample_;  // one sample's positions, kept for its memory
    GhostTrace recorded_;
    GhostTrace shown_;
    std::string traceName_;
    int nextSample_ = 0;
    bool kept_ = false;
};

}  // namespace luvora
