// The key-value settings store and its JSON file.
#include "engine/SettingsStore.h"

#include "engine/CheckedJson.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace luvora {

// Loads string settings from a JSON object into a map when the store is built, answers reads and
// writes from that map, and writes the whole map back on Save. SetString changes memory only, so a
// value not followed by a Save is gone after the run. readError_ ties loading to saving: once the
// constructor sets it, each later Save refuses. The static facade forwards to the store of the
// current engine.
SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
    // What a write cut short left; no other process writes this folder (the data-folder lock).
    RemoveUnfinishedWrites(path_);
    const FileRead read = ReadFile(path_);
    // readError_ stays empty here, so the first Save can create the file.
    if (read.outcome == ReadOutcome::Missing) return;
    if (read.outcome != ReadOutcome::Read) {
        // Not damage: the file may read again later, so this run must not replace it.
        readError_ = read.error;
        Log::Error("Cannot read the settings: {}; they are not saved in this run", read.error);
        return;
    }
    nlohmann::json document;
    if (!ParseCheckedJson(read.bytes, document).IsOk() || !document.is_object()) {
        Log::Warning("Settings file {} is damaged; starting with empty settings", path_);
        return;
    }
    for (const auto& [key, value] : document.items()) {
        // Numbers, booleans and nested values are skipped. Save rebuilds the document from
        // values_, so they do not appear in the next file written.
        if (value.is_string()) values_[key] = value.get<std::string>();
    }
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

bool SettingsStore::Save() {
    if (!readError_.empty()) {
        Log::Warning("Settings not saved: {}", readError_);
        return false;
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) document[key] = value;
    // The replace handler puts a replacement character where a value holds invalid UTF-8; the
    // default handler would throw out of dump.
    if (const Status written = WriteFileDurably(
            path_, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        !written) {
        Log::Error("Settings not saved: {}", written.Reason());
        return false;
    }
    return true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Engine::Current().settings().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Engine::Current().settings().SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Engine::Current().settings().HasKey(key);
}
void PlayerPrefs::Save() {
    Engine::Current().settings().Save();
}

}  // namespace luvora
