// The player's best times: records.json in the data folder, per level, per endless choice and per
// generated maze.
#pragma once

#include "common/Status.h"

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace luvora {

class CoalescingFileWriter;

/// One best run: its playing time and the local date it was played on.
struct RecordTime {
    float seconds = 0.0f;  ///< playing time, seconds, to the millisecond
    std::string date;      ///< local date of the run, "2026-12-25"

    bool operator==(const RecordTime&) const = default;
};

/// How a run was played. Assisted runs (more time, slower game) keep a best of their own.
enum class RunMode { Normal, Assist };

/// The best times of one player (one data folder), kept in records.json beside the save file,
/// which they never touch. Each new best replaces the file whole by a rename before the call
/// returns; its flush to disk (and the backup, records.json.backup) follows on a writer thread,
/// like the profile's. A damaged file is kept aside under a dated name ("records.json.damaged-
/// YYYYMMDD-HHMMSS") and the records start from the backup when it reads, else fresh; a file
/// that cannot be read (an I/O error, a folder) is left alone and nothing is written this run.
class PlayerRecords {
public:
    /// Reads `folder`/records.json (none: no records yet).
    explicit PlayerRecords(std::string folder);
    /// Waits for the writes in flight.
    ~PlayerRecords();
    PlayerRecords(const PlayerRecords&) = delete;
    PlayerRecords& operator=(const PlayerRecords&) = delete;

    /// The records of the current engine's data folder, read at the first call.
    static PlayerRecords& Current();

    /// The best time of the level at build index `level`, or nothing before its first win.
    std::optional<RecordTime> BestLevel(int level, RunMode mode = RunMode::Normal) const;
    /// The best time of the endless mode with maze shape `shape` and `balls` balls.
    std::optional<RecordTime> BestEndless(int shape, int balls, RunMode mode = RunMode::Normal) const;
    /// The best time of the generated maze named `code` ("LV-7Q2K-9") played with `balls` balls.
    std::optional<RecordTime> BestMaze(const std::string& code, int balls,
                                       RunMode mode = RunMode::Normal) const;

    /// Offers a won run of `seconds` playing time; true when it is the new best (the first win
    /// too), which is then written. Times that are not finite or below 0 are refused (false).
    bool OfferLevel(int level, float seconds, RunMode mode, std::time_t when = std::time(nullptr));
    bool OfferEndless(int shape, int balls, float seconds, RunMode mode,
                      std::time_t when = std::time(nullptr));
    /// Refused (false) when `code` does not look like a maze code.
    bool OfferMaze(const std::string& code, int balls, float seconds, RunMode mode,
                   std::time_t when = std::time(nullptr));
    /// "LV-" then four letters or digits, a dash and one more: the form of a generated maze's code.
    static bool LooksLikeMazeCode(std::string_view code);

    /// Forgets every record and deletes the file and its backup (the player's "delete my data").
    void Erase();
    /// Waits until every write so far is on disk; fails with the first error, if any.
    Status Flush();

    /// `folder`/records.json.
    const std::string& path() const { return path_; }
    std::string backupPath() const { return path_ + ".backup"; }

    /// Largest level build index, shape and ball count a records file may name.
    static constexpr int kMaxIndex = 9999;
    /// Longest time a record may hold, seconds (a day).
    static constexpr float kMaxSeconds = 86400.0f;

private:
    using LevelTable = std::map<int, RecordTime>;
    using EndlessTable = std::map<std::pair<int, int>, RecordTime>;
    using MazeTable = std::map<std::pair<std::string, int>, RecordTime>;
    struct Tables {
        LevelTable levels[2];  // by RunMode
        EndlessTable endless[2];
        MazeTable mazes[2];
    };

    void Load();
    /// Reads the records in `bytes` into `out`; fails with the reason they are not records
    /// (`out` is then left as it was).
    static Status Parse(const std::string& bytes, Tables& out);
    std::string Serialise() const;
    void Write();
    /// A damaged file: kept aside, then the backup or nothing.
    void RecoverFromDamage(const std::string& reason);
    static bool Better(const std::optional<RecordTime>& best, float seconds);

    std::string folder_;
    std::string path_;
    Tables tables_;
    std::string writingOff_;  // why this run writes nothing (a file we must not replace)
    std::unique_ptr<CoalescingFileWriter> writer_;
};

/// A playing time as the records show it: "m:ss.t" ("0:07.4", "2:05.0"), tenths rounded.
std::string FormatRecordTime(float seconds);

}  // namespace luvora
