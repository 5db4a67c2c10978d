// The player's play options, kept in the settings store (never in the save file).
#pragma once

namespace luvora {

/// Assist mode and ghost runs: switched in Settings, read by the levels. The choices live in
/// the settings store under "AssistMode" and "GhostRuns" ("1" or "0"), so the save file, which
/// other programs read, holds exactly what it held before.
class PlayOptions {
public:
    static constexpr const char* kAssistKey = "AssistMode";
    static constexpr const char* kGhostKey = "GhostRuns";
    /// Assist mode: the level's time limit times this...
    static constexpr float kAssistTimeFactor = 1.5f;
    /// ...and the game running at this speed (the time scale while the level plays).
    static constexpr float kAssistGameSpeed = 0.8f;

    /// Assist mode chosen; off unless switched on.
    static bool AssistMode();
    static void SetAssistMode(bool on);
    /// Ghost runs shown; on unless switched off.
    static bool GhostRuns();
    static void SetGhostRuns(bool on);

    /// The time scale a running level plays at (1, or kAssistGameSpeed in an assisted level);
    /// whatever resumes the game after a pause sets this one, not 1.
    static float LevelSpeed() { return levelSpeed_; }
    /// Set by the level timer when a level starts (1 again when it ends).
    static void SetLevelSpeed(float speed) { levelSpeed_ = speed; }

private:
    static inline thread_local float levelSpeed_ = 1.0f;  // per engine thread, like the managers
};

}  // namespace luvora
