// luvora-profile: prints a save file as JSON and writes a save file from JSON.
#include "engine/DataFolderLock.h"
#include "engine/FileSystem.h"
#include "game/profile/PlayerData.h"
#include "game/profile/ProfileJson.h"
#include "game/profile/SaveFileCodec.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Save files are about a kilobyte; anything this large is not one, and is not read into memory.
constexpr std::uintmax_t kMaxInputBytes = 64u << 20;

/// The file's bytes, or nothing with `error` set.
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    file.seekg(0, std::ios::end);
    // tellg gives -1 when the seek failed, as on a pipe. This has to be ruled out before the cast
    // to an unsigned type below, which would turn it into a huge size.
    const std::streamoff size = file.tellg();
    if (size < 0) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(size) > kMaxInputBytes) {
        error = path + " is larger than 64 MiB";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0, std::ios::beg);
    // A file that shrank since it was measured makes the read fall short and fail. An empty file
    // passes and gives an empty vector, which the callers hand to their decoders.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

// Returns the exit code 1, so a caller can report and leave in one statement.
int Refuse(const std::string& reason) {
    std::cerr << "luvora-profile: " << reason << '\n';
    return 1;
}

// The whole save is decoded before anything is printed, so a refused file leaves standard output
// empty.
int Dump(const std::string& savePath) {
    std::string error;
    const auto bytes = ReadInput(savePath, error);
    if (!bytes) return Refuse(error);
    luvora::PlayerData profile;
    if (const auto status = luvora::SaveFileCodec::Read(*bytes, profile); !status)
        return Refuse(savePath + ": " + status.Reason());
    std::cout << luvora::ProfileJson::ToJson(profile).dump(2) << '\n';
    // Output is buffered, so a full disk or a closed pipe may show only at the flush. Without this
    // check a cut-off JSON file could come with exit code 0.
    return std::cout.flush() ? 0 : Refuse("cannot write to standard output");
}

// Reading, parsing and encoding all come before the lock and the write, so bad JSON never touches
// the existing save.
int Write(const std::string& jsonPath, const std::string& savePath) {
    std::string error;
    const auto text = ReadInput(jsonPath, error);
    if (!text) return Refuse(error);
    luvora::PlayerData profile;
    const std::string_view json(reinterpret_cast<const char*>(text->data()), text->size());
    if (const auto status = luvora::ProfileJson::Parse(json, profile); !status)
        return Refuse(jsonPath + ": " + status.Reason());
    const std::vector<std::uint8_t> bytes = luvora::SaveFileCodec::Write(profile);
    // A game running on this data folder would overwrite the file or be overwritten.
    const std::filesystem::path parent = std::filesystem::path(savePath).parent_path();
    // A bare name such as "PlayerInfo.dat" has an empty parent path; the folder to lock is then
    // the working folder.
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    // The lock object lives until the function returns and so covers the write below. Only the
    // Busy state refuses; in any other state the write goes ahead.
    const luvora::DataFolderLock lock(folder, false);
    if (lock.state() == luvora::DataFolderLock::State::Busy)
        return Refuse(luvora::DataFolderLock::BusyMessage(folder));
    // Temporary file, flush, rename: a crash leaves the old file or the new one, never half.
    const luvora::Status written = luvora::WriteFileDurably(
        savePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) return Refuse(written.Reason());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints a Luvora save file (PlayerInfo.dat) as JSON, or writes one from JSON."};
    // Exactly one subcommand is required, so main can take "not dump" to mean write.
    app.require_subcommand(1);

    // Both subcommands bind FILE to this variable: dump reads from it, write replaces it.
    std::string savePath;
    std::string jsonPath;
    CLI::App* dump = app.add_subcommand("dump", "Print the save file FILE as JSON");
    dump->add_option("FILE", savePath, "save file to read")->required();
    CLI::App* write = app.add_subcommand("write", "Write the save file FILE from the JSON file JSON");
    write->add_option("JSON", jsonPath, "JSON as printed by dump (listCapacity and listVersion optional)")
        ->required();
    write->add_option("FILE", savePath, "save file to create or replace")->required();

    CLI11_PARSE(app, argc, argv);
    // Exceptions from either command end as the same one-line message and exit code 1 as the
    // ordinary refusals.
    try {
        if (dump->parsed()) return Dump(savePath);
        return Write(jsonPath, savePath);
    } catch (const std::exception& failure) {
        return Refuse(failure.what());
    }
}
