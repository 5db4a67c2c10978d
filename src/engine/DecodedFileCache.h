// Decoded files kept for the process, for tools that start many engines on the same files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace luvora {

/// Whether decoded files are kept for the whole process (off by default: a game decodes each
/// file once per scene anyway). The level solver turns it on, as each of its plays starts an
/// engine that would decode every texture and sound of the level again.
class DecodedFiles {
public:
    static void SetKept(bool keep);
    static bool kept();
};

/// Files of one kind decoded once, handed out as copies, so every engine still owns what it
/// loads. A file whose size or modification time changed is decoded again. Thread-safe.
template <typename T>
class DecodedFileCache {
public:
    /// `fullPath` decoded by `decode` (which sets `error` and returns nothing on failure), or a
    /// copy of the kept result while files are kept and the file is unchanged.
    std::optional<T> Get(const std::string& fullPath, std::string& error,
                         const std::function<std::optional<T>(const std::string&, std::string&)>& decode) {
        if (!DecodedFiles::kept()) return decode(fullPath, error);
        std::error_code failed;
        const auto size = std::filesystem::file_size(fullPath, failed);
        const auto time =
            failed ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(fullPath, failed);
        if (failed) return decode(fullPath, error);
        {
            std::lock_guard lock(mutex_);
            const auto it = entries_.find(fullPath);
            if (it != entries_.end() && it->second.size == size && it->second.time == time)
                return *it->second.value;
        }
        std::optional<T> decoded = decode(fullPath, error);
        if (decoded) {
            std::lock_guard lock(mutex_);
            entries_[fullPath] = Entry{size, time, std::make_shared<const T>(*decoded)};
        }
        return decoded;
    }

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::shared_ptr<const T> value;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace luvora
