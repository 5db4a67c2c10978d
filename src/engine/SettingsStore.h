// A small persisted key-value store of strings (settings.json in the data folder).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace luvora {

/// Keys and string values, kept in memory and written to disk on Save().
class SettingsStore {
public:
    /// Reads `path` if it exists; a damaged file is logged and the store starts empty. A file
    /// that cannot be read (an I/O error, a folder in its place) is logged and left alone:
    /// the store starts empty and Save() refuses to replace it.
    explicit SettingsStore(std::string path);

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) { values_.erase(key); }
    /// Writes the store crash-safely (a uniquely named temporary file, so two writers never
    /// publish each other's half-written file); returns false (and logs) when it could not.
    bool Save();

private:
    std::string path_;
    std::map<std::string, std::string> values_;
    std::string readError_;  // why the file could not be read; saving would replace it
};

/// Static access to the current engine's store.
class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void Save();
};

}  // namespace luvora
