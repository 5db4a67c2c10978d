// The best-times file: read checked, kept aside when damaged, replaced whole on each new best.
#include "game/profile/PlayerRecords.h"

#include "common/Status.h"
#include "engine/Application.h"
#include "engine/CheckedJson.h"
#include "engine/CoalescingFileWriter.h"
#include "engine/Engine.h"
#include "engine/Entry.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "game/profile/DamagedSaveCopies.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <typeindex>

namespace luvora {

namespace {

// Parse passes this as both the lower and the upper bound, so a file with another version number
// is refused and takes the same path as a damaged one.
constexpr int kVersion = 1;
// Applies to each list separately, since Parse hands it to every call that reads one.
constexpr std::size_t kMaxRecords = 100000;  // far beyond any build list; bounds a hostile file
// The lists of the file, by RunMode.
constexpr const char* kLevelKeys[2] = {"levels", "assistLevels"};
// Indexed by the RunMode value, Normal 0 and Assist 1, as are the arrays in Tables. Reordering the
// enum would swap normal and assisted bests in existing files.
constexpr const char* kEndlessKeys[2] = {"endless", "assistEndless"};
constexpr const char* kMazeKeys[2] = {"mazes", "assistMazes"};

// Uses localtime_r, which fills the caller's own struct instead of one shared by the process. A
// date such as "2026-12-25" needs 10 characters and a terminator, so 16 bytes leave room.
std::string LocalDate(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Tests the form only, not the calendar. The length is checked first, which keeps the fixed
// indexes below inside the text.
bool IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

/// Milliseconds are what a record keeps: the file then reads back exactly what was written.
float ToMilliseconds(float seconds) {
    // Works in double so that the scaling adds no float error of its own: 5.7674 becomes 5767.4,
    // rounds to 5767 and gives 5.767.
    return static_cast<float>(std::round(static_cast<double>(seconds) * 1000.0) / 1000.0);
}

// The part shared by all three kinds of record; the callers read the key fields themselves. The
// first failure is returned at once, and the caller then drops its half-filled RecordTime.
Status ReadTime(const Entry& item, RecordTime& out) {
    if (Status s = item.Number("seconds", out.seconds, true, 0.0f, PlayerRecords::kMaxSeconds); !s) return s;
    // A file edited by hand may carry more digits. Rounding here keeps the tables to whole
    // milliseconds, so later offers are compared like with like.
    out.seconds = ToMilliseconds(out.seconds);
    if (Status s = item.Text("date", out.date, true); !s) return s;
    if (!IsDate(out.date)) return Status::Failure(item.Path("date") + ": expected a date like 2026-12-25");
    return Status::Ok();
}

// The ordered type keeps insertion order, so "seconds" comes before "date" in each record.
nlohmann::ordered_json TimeJson(const RecordTime& time) {
    // The nearest millisecond as a double ("5.767"), which reads back as the same float.
    const double seconds = std::round(static_cast<double>(time.seconds) * 1000.0) / 1000.0;
    return {{"seconds", seconds}, {"date", time.date}};
}

}  // namespace

// The path is built from folder_, not from the parameter, which has already been moved from. This
// relies on folder_ being declared before path_.
PlayerRecords::PlayerRecords(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + "/records.json") {
    // The writer has to exist before Load runs, because restoring from the backup calls Write.
    writer_ = std::make_unique<CoalescingFileWriter>(path_, backupPath());
    // What a write cut short left; no other process writes this folder (the data-folder lock).
    for (const std::string& file : {path_, backupPath()}) RemoveUnfinishedWrites(file);
    Load();
}

// A destructor cannot return the Status, so a failed last flush is logged here or it would go
// unnoticed.
PlayerRecords::~PlayerRecords() {
    if (const Status flushed = Flush(); !flushed)
        Log::Error("Records: {} may not be on disk: {}", path_, flushed.Reason());
}

// The slot is a reference into the engine, so assigning to it stores the records there for later
// calls. The shared_ptr<void> still destroys a PlayerRecords properly, as make_shared fixed the
// deleter.
PlayerRecords& PlayerRecords::Current() {
    std::shared_ptr<void>& slot = Engine::Current().Extension(std::type_index(typeid(PlayerRecords)));
    if (!slot) slot = std::make_shared<PlayerRecords>(Application::persistentDataPath());
    return *static_cast<PlayerRecords*>(slot.get());
}

// Looks up with find, since operator[] would insert an empty record and cannot be used on a const
// table.
std::optional<RecordTime> PlayerRecords::BestLevel(int level, RunMode mode) const {
    const LevelTable& table = tables_.levels[static_cast<int>(mode)];
    const auto it = table.find(level);
    return it == table.end() ? std::nullopt : std::optional(it->second);
}

std::optional<RecordTime> PlayerRecords::BestEndless(int shape, int balls, RunMode mode) const {
    const EndlessTable& table = tables_.endless[static_cast<int>(mode)];
    const auto it = table.find({shape, balls});
    return it == table.end() ? std::nullopt : std::optional(it->second);
}

std::optional<RecordTime> PlayerRecords::BestMaze(const std::string& code, int balls, RunMode mode) const {
    const MazeTable& table = tables_.mazes[static_cast<int>(mode)];
    const auto it = table.find({code, balls});
    return it == table.end() ? std::nullopt : std::optional(it->second);
}

// In "LV-7Q2K-9" positions 3 to 6 and 8 are the free characters and 7 is the dash. Lower case is
// refused, and the explicit ranges keep the result independent of the locale.
bool PlayerRecords::LooksLikeMazeCode(std::string_view code) {
    if (code.size() != 9 || code.substr(0, 3) != "LV-" || code[7] != '-') return false;
    for (std::size_t i : {3u, 4u, 5u, 6u, 8u}) {
        const char c = code[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Strictly less, so an equal time keeps the earlier record and its date.
bool PlayerRecords::Better(const std::optional<RecordTime>& best, float seconds) {
    return !best || seconds < best->seconds;
}

// The level must be within the range Parse accepts, because a single entry out of range would make
// the whole file fail at the next load.
bool PlayerRecords::OfferLevel(int level, float seconds, RunMode mode, std::time_t when) {
    if (!std::isfinite(seconds) || seconds < 0.0f || level < 0 || level > kMaxIndex) return false;
    // Capping and rounding come before the comparison. With a best of 5.767, a run of 5.7668
    // rounds to 5.767 and is no new best; two runs longer than a day both count as 86400.
    seconds = ToMilliseconds(std::min(seconds, kMaxSeconds));
    if (!Better(BestLevel(level, mode), seconds)) return false;
    tables_.levels[static_cast<int>(mode)][level] = RecordTime{seconds, LocalDate(when)};
    // A failed write is logged, not returned: the new best stays in memory and the offer still
    // reports true.
    Write();
    return true;
}

bool PlayerRecords::OfferEndless(int shape, int balls, float seconds, RunMode mode, std::time_t when) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return false;
    // Either number may be 0; the limits match those Parse applies to "shape" and "balls".
    if (shape < 0 || shape > kMaxIndex || balls < 0 || balls > kMaxIndex) return false;
    seconds = ToMilliseconds(std::min(seconds, kMaxSeconds));
    if (!Better(BestEndless(shape, balls, mode), seconds)) return false;
    tables_.endless[static_cast<int>(mode)][{shape, balls}] = RecordTime{seconds, LocalDate(when)};
    Write();
    return true;
}

bool PlayerRecords::OfferMaze(const std::string& code, int balls, float seconds, RunMode mode,
                              std::time_t when) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return false;
    // Parse makes the same check on the code, so what is accepted here can be read back.
    if (!LooksLikeMazeCode(code) || balls < 0 || balls > kMaxIndex) return false;
    seconds = ToMilliseconds(std::min(seconds, kMaxSeconds));
    if (!Better(BestMaze(code, balls, mode), seconds)) return false;
    tables_.mazes[static_cast<int>(mode)][{code, balls}] = RecordTime{seconds, LocalDate(when)};
    Write();
    return true;
}

void PlayerRecords::Erase() {
    tables_ = Tables{};
    writer_->Discard();  // a flush still to come would bring the backup back
    std::error_code error;
    // The error_code overload does not throw, so a failure on the first file still lets the second
    // be tried. A file that does not exist is not an error.
    for (const std::string& file : {path_, backupPath()}) {
        std::filesystem::remove(file, error);
        if (error) {
            Log::Error("Records: cannot delete {}: {}", file, error.message());
        }
    }
}

Status PlayerRecords::Flush() {
    return writer_->Flush();
}

// A missing file leaves the tables empty and writing enabled, so the first best creates it. The
// other outcomes either switch writing off for the run or go on to Parse.
void PlayerRecords::Load() {
    const FileRead read = ReadFile(path_);
    switch (read.outcome) {
        case ReadOutcome::Missing:
            return;
        case ReadOutcome::IsFolder:
        case ReadOutcome::Failed: {
            // Not damage: the file may read again later, so this run must not replace it.
            writingOff_ = read.outcome == ReadOutcome::IsFolder ? path_ + " is a folder" : read.error;
            Log::Error("Records: cannot read {}: {}; best times are not saved in this run", path_,
                       writingOff_);
            return;
        }
        case ReadOutcome::Read:
            break;
    }
    if (Status parsed = Parse(read.bytes, tables_); !parsed) RecoverFromDamage(parsed.Reason());
}

// The damaged file has to be set aside before anything is written, since Write would replace it.
// If that fails, writingOff_ is set and the records live in memory only.
void PlayerRecords::RecoverFromDamage(const std::string& reason) {
    tables_ = Tables{};
    std::string copy;
    const Status kept = KeepDamagedCopy(path_, std::time(nullptr), copy);
    if (!kept) {
        const std::string& moveError = kept.Reason();
        writingOff_ = moveError;
        Log::Error(
            "Records: {} is damaged ({}) and stays in place ({}); best times are not saved in this run",
            path_, reason, moveError);
        return;
    }
    const FileRead backup = ReadFile(backupPath());
    // Parse fills tables_ only on success, so a backup that is damaged too leaves them empty.
    if (backup.outcome == ReadOutcome::Read && Parse(backup.bytes, tables_).IsOk()) {
        Log::Warning("Records: {} is damaged ({}); kept as {}, restored from {}", path_, reason, copy,
                     backupPath());
        Write();  // the file is whole again before the next best
        return;
    }
    tables_ = Tables{};
    Log::Warning("Records: {} is damaged ({}); kept as {}, starting fresh", path_, reason, copy);
}

// All or nothing: entries collect in a local Tables, and `out` is assigned only after the last
// list has passed. One bad entry therefore refuses the whole document.
Status PlayerRecords::Parse(const std::string& bytes, Tables& out) {
    nlohmann::json document;
    if (Status s = ParseCheckedJson(bytes, document); !s) return s;
    const Entry root(document, "", "records");
    if (Status s = root.Begin({"version", kLevelKeys[0], kLevelKeys[1], kEndlessKeys[0], kEndlessKeys[1],
                               kMazeKeys[0], kMazeKeys[1]});
        !s)
        return s;
    int version = 0;
    if (Status s = root.Integer("version", version, true, kVersion, kVersion); !s) return s;
    Tables tables;
    for (int mode = 0; mode < 2; ++mode) {
        LevelTable& levels = tables.levels[mode];
        auto readLevel = [&](const nlohmann::json& value, const std::string& where) -> Status {
            const Entry item(value, where);
            if (Status s = item.Begin({"level", "seconds", "date"}); !s) return s;
            int level = 0;
            RecordTime time;
            if (Status s = item.Integer("level", level, true, 0, kMaxIndex); !s) return s;
            if (Status s = ReadTime(item, time); !s) return s;
            // emplace does not overwrite an existing key and reports false, so a repeated level
            // fails the file instead of one entry silently winning.
            if (!levels.emplace(level, time).second)
                return Status::Failure(item.At("a second record of level " + std::to_string(level)));
            return Status::Ok();
        };
        if (Status s = root.Items(kLevelKeys[mode], kMaxRecords, readLevel); !s) return s;

        EndlessTable& endless = tables.endless[mode];
        auto readEndless = [&](const nlohmann::json& value, const std::string& where) -> Status {
            const Entry item(value, where);
            if (Status s = item.Begin({"shape", "balls", "seconds", "date"}); !s) return s;
            int shape = 0, balls = 0;
            RecordTime time;
            if (Status s = item.Integer("shape", shape, true, 0, kMaxIndex); !s) return s;
            if (Status s = item.Integer("balls", balls, true, 0, kMaxIndex); !s) return s;
            if (Status s = ReadTime(item, time); !s) return s;
            // The key is the pair, so the same shape may appear again with another number of
            // balls.
            if (!endless.emplace(std::pair(shape, balls), time).second)
                return Status::Failure(
                    item.At(fmt::format("a second record of shape {} with {} balls", shape, balls)));
            return Status::Ok();
        };
        if (Status s = root.Items(kEndlessKeys[mode], kMaxRecords, readEndless); !s) return s;

        MazeTable& mazes = tables.mazes[mode];
        auto readMaze = [&](const nlohmann::json& value, const std::string& where) -> Status {
            const Entry item(value, where);
            if (Status s = item.Begin({"code", "balls", "seconds", "date"}); !s) return s;
            std::string code;
            int balls = 0;
            RecordTime time;
            if (Status s = item.Text("code", code, true); !s) return s;
            if (!LooksLikeMazeCode(code))
                return Status::Failure(item.At("code: expected a maze code such as LV-7Q2K-9"));
            if (Status s = item.Integer("balls", balls, true, 0, kMaxIndex); !s) return s;
            if (Status s = ReadTime(item, time); !s) return s;
            // The pair takes a copy of the code, which leaves it intact for the message below.
            if (!mazes.emplace(std::pair(code, balls), time).second)
                return Status::Failure(
                    item.At(fmt::format("a second record of maze {} with {} balls", code, balls)));
            return Status::Ok();
        };
        if (Status s = root.Items(kMazeKeys[mode], kMaxRecords, readMaze); !s) return s;
    }
    out = std::move(tables);
    return Status::Ok();
}

// The maps iterate in key order, so equal tables give the same text whatever order the runs were
// won in. Separate loops put each normal list directly before its assisted one.
std::string PlayerRecords::Serialise() const {
    nlohmann::ordered_json json;
    json["version"] = kVersion;
    for (int mode = 0; mode < 2; ++mode) {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const auto& [level, time] : tables_.levels[mode]) {
            // A braced list of pairs that each start with a string becomes a JSON object; update
            // then appends the time and date after the key.
            nlohmann::ordered_json item = {{"level", level}};
            item.update(TimeJson(time));
            levels.push_back(std::move(item));
        }
        json[kLevelKeys[mode]] = std::move(levels);
    }
    for (int mode = 0; mode < 2; ++mode) {
        nlohmann::ordered_json endless = nlohmann::ordered_json::array();
        for (const auto& [key, time] : tables_.endless[mode]) {
            nlohmann::ordered_json item = {{"shape", key.first}, {"balls", key.second}};
            item.update(TimeJson(time));
            endless.push_back(std::move(item));
        }
        json[kEndlessKeys[mode]] = std::move(endless);
    }
    for (int mode = 0; mode < 2; ++mode) {
        nlohmann::ordered_json mazes = nlohmann::ordered_json::array();
        for (const auto& [key, time] : tables_.mazes[mode]) {
            nlohmann::ordered_json item = {{"code", key.first}, {"balls", key.second}};
            item.update(TimeJson(time));
            mazes.push_back(std::move(item));
        }
        json[kMazeKeys[mode]] = std::move(mazes);
    }
    // Indents by one space and leaves non-ASCII text unescaped. The replace handler substitutes
    // invalid UTF-8, where the default one would throw.
    return json.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The single gate for saving: once writingOff_ holds a reason, nothing reaches the writer for the
// rest of the run.
void PlayerRecords::Write() {
    if (!writingOff_.empty()) {
        Log::Warning("Records: best times not saved: {}", writingOff_);
        return;
    }
    if (const Status written = writer_->Replace(Serialise()); !written) {
        Log::Error("Records: cannot save {}: {}", path_, written.Reason());
    }
    // Flushing happens later on the writer thread, so an error collected here can stem from an
    // earlier write than the one just made.
    if (const Status flushed = writer_->TakeFlushError(); !flushed)
        Log::Error("Records: {} may not be on disk: {}", path_, flushed.Reason());
}

std::string FormatRecordTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    // Rounds once, to whole tenths, before splitting, so carries come out right: 59.96 gives 600
    // tenths and "1:00.0", not "0:60.0". Minutes are not split into hours, so 3600 seconds show as
    // "60:00.0".
    const long long tenths = std::llround(static_cast<double>(seconds) * 10.0);
    return fmt::format("{}:{:02}.{}", tenths / 600, (tenths % 600) / 10, tenths % 10);
}

}  // namespace luvora
