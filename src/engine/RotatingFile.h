// An append-only text file that is moved aside when it grows too big, keeping a few old files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace luvora {

/// Appends lines to `path`. When the next line would take the file past `maxBytes`, the file
/// becomes `path.1` (the older ones `path.2` .. `path.N`, the oldest dropped) and a new one starts,
/// so a long-running or often-started game keeps at most (N + 1) x maxBytes on disk.
/// Not thread-safe: the owner serialises calls.
class RotatingFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;  ///< 1 MiB per file
    static constexpr int kDefaultKeptFiles = 3;                      ///< old files kept beside it

    explicit RotatingFile(std::string path, std::uintmax_t maxBytes = kDefaultMaxBytes,
                          int keptFiles = kDefaultKeptFiles);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    /// Opens the file for appending (created when missing); false when it can't be.
    bool Open();
    bool IsOpen() const { return file_ != nullptr; }
    /// Writes `line` and a newline and flushes; rotates first when the line would not fit.
    /// A file that cannot be (re)opened makes later calls do nothing.
    void AppendLine(std::string_view line) { AppendLine({}, line); }
    /// Writes `head`, then `line` and a newline, as one line.
    void AppendLine(std::string_view head, std::string_view line);
    const std::string& path() const { return path_; }
    /// The name of the n-th old file (1 = the newest old one).
    std::string OldPath(int n) const { return path_ + "." + std::to_string(n); }

private:
    void Rotate();

    std::string path_;
    std::uintmax_t maxBytes_;
    int keptFiles_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;  // bytes in the current file
};

}  // namespace luvora
