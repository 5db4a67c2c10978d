// File helpers: whole-file reads and crash-safe replacement of a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace luvora {

/// The whole file, or nothing when it can't be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Replaces `path` with `bytes` so that a crash leaves either the old or the new file: writes a
/// temporary file in the same folder, flushes it to disk, renames it over `path` and flushes the
/// folder. On failure the old file is untouched and the error text is returned.
std::optional<std::string> WriteFileDurably(const std::string& path, std::string_view bytes);

/// The temporary name WriteFileDurably uses for `path` (to clean up after a crash).
std::string DurableTempPath(const std::string& path);

/// Creates a folder and its parents; false when it doesn't exist afterwards.
bool EnsureFolder(const std::string& path);

}  // namespace luvora
