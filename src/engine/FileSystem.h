// File helpers: whole-file reads that tell errors apart, and crash-safe replacement of a file.
#pragma once

#include "common/Status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

/// What reading a whole file found.
enum class ReadOutcome {
    Read,      ///< `bytes` holds the whole file
    Missing,   ///< nothing at the path
    IsFolder,  ///< a folder where a file was expected
    Failed,    ///< the file exists but could not be read (I/O error, no permission); `error` says why
};

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string bytes;  ///< the content when `outcome` is Read
    std::string error;  ///< one line when `outcome` is not Read
};

/// Reads the whole file, telling a missing file, a folder and a read error apart.
FileRead ReadFile(const std::string& path);

/// The whole file, or nothing when it can't be read (for any reason).
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Replaces `path` with `bytes` so that a crash leaves either the old or the new file: writes a
/// uniquely named temporary file in the same folder, flushes it to disk, renames it over `path`
/// and flushes the folder. On failure the old file is untouched and the reason is returned.
Status WriteFileDurably(const std::string& path, std::string_view bytes);

/// Like WriteFileDurably but without waiting for the disk: when it returns, `path` is the new
/// file as a whole (a kill cannot cut it), but a power cut may still lose it until the file
/// and its folder are flushed (FlushFileAndFolder). With `keepPreviousAs` (a name beside
/// `path` that starts with DurableTempPrefix), the file being replaced first gets that second
/// name, when there is one: the rename then frees nothing, and the caller pays for freeing the
/// old file when it removes that name (on a writer thread, say).
Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             const std::string* keepPreviousAs = nullptr);

/// Flushes the file now at `path` (none there: only the folder) and its folder to disk.
Status FlushFileAndFolder(const std::string& path);

/// Flushes a folder's entries (a rename or a removal in it) to disk.
Status FlushFolder(const std::string& folder);

/// Makes the calling thread's name buffers big enough for paths of up to `pathLength`
/// characters, so that its replacements and flushes of such paths allocate nothing.
void ReserveFileNameBuffers(std::size_t pathLength);

/// Every temporary name a replacement of `path` uses starts with this (then ".<pid>.<n>").
std::string DurableTempPrefix(const std::string& path);

/// Removes what replacements of `path` cut short left behind (their temporary files); returns
/// the paths removed. Only safe while no other process writes `path` (the data-folder lock).
std::vector<std::string> RemoveUnfinishedWrites(const std::string& path);

/// Creates a folder and its parents; false when it doesn't exist afterwards.
bool EnsureFolder(const std::string& path);

/// Steps of the helpers above that a test can make fail.
enum class FileStep { Open, Read, Write, Sync, Rename };

/// A test's stand-in for a failing disk: the errno value to fail `step` on `path` with, or 0.
/// Called from any thread that uses the helpers.
using FileFaultHook = int (*)(FileStep step, const std::string& path);

/// Installs `hook` (nullptr removes it). For tests only.
void SetFileFaultHook(FileFaultHook hook);

}  // namespace luvora
