// Deterministic disk faults for tests: make one step of the file helpers fail on chosen paths.
#pragma once

#include "engine/FileSystem.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace luvora::testing {

/// While alive, `step` fails with `error` on every path that contains `pathPart` (after
/// `skip` successful matching calls). One at a time; the writer thread sees it too.
class ScopedFileFault {
public:
    ScopedFileFault(FileStep step, std::string pathPart, int error, int skip = 0) {
        std::lock_guard lock(Mutex());
        Current() = {step, std::move(pathPart), error, skip};
        Hits() = 0;
        SetFileFaultHook(&Hook);
    }
    ~ScopedFileFault() { SetFileFaultHook(nullptr); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

    /// Calls that failed so far.
    int hits() const { return Hits().load(); }

private:
    struct Fault {
        FileStep step{};
        std::string pathPart;
        int error = 0;
        int skip = 0;
    };
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static Fault& Current() {
        static Fault fault;
        return fault;
    }
    static std::atomic<int>& Hits() {
        static std::atomic<int> hits{0};
        return hits;
    }
    static int Hook(FileStep step, const std::string& path) {
        std::lock_guard lock(Mutex());
        Fault& fault = Current();
        if (step != fault.step || path.find(fault.pathPart) == std::string::npos) return 0;
        if (fault.skip > 0) {
            --fault.skip;
            return 0;
        }
        ++Hits();
        return fault.error;
    }
};

/// The temporary files that replacements of `path` left in its folder.
inline std::vector<std::string> TemporaryFilesOf(const std::string& path) {
    std::vector<std::string> found;
    const std::filesystem::path file(path);
    const std::string prefix = DurableTempPrefix(file.filename().string());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace luvora::testing
