// Fuzzes the settings file: whatever is on disk, the store starts (empty when damaged) and
// answers reads and writes.
#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Writes the fuzz input to disk as a settings file, opens a store on it, and aborts when a string
// put into the store does not read back equal. The process id in the path keeps parallel fuzzing
// processes from overwriting each other's file.
std::string SettingsPath() {
    static const std::string path = "/tmp/luvora-fuzz-settings-" + std::to_string(::getpid()) + ".json";
    return path;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    // Empty input skips the write but still leaves an empty file, which is a case to test too.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (luvora::Log::SetConsoleEnabled(false), true);
    (void)quiet;
    WriteFile(SettingsPath(), data, size);
    luvora::SettingsStore store(SettingsPath());
    const std::string probe = store.GetString("MasterVolume", "default");
    store.SetString("fuzz", probe);
    if (store.GetString("fuzz", "") != probe) std::abort();
    return 0;
}
