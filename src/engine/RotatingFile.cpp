// Size-capped append files: write, and shift path -> path.1 -> ... -> path.N when full.
#include "engine/RotatingFile.h"

#include <cstdio>
#include <filesystem>

namespace luvora {

RotatingFile::RotatingFile(std::string path, std::uintmax_t maxBytes, int keptFiles)
    : path_(std::move(path)), maxBytes_(maxBytes), keptFiles_(keptFiles < 0 ? 0 : keptFiles) {}

RotatingFile::~RotatingFile() {
    if (file_) std::fclose(file_);
}

bool RotatingFile::Open() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    size_ = error ? 0 : size;
    return true;
}

void RotatingFile::AppendLine(std::string_view head, std::string_view line) {
    if (!file_) return;
    const std::uintmax_t bytes = head.size() + line.size() + 1;
    // A line longer than the cap still goes into a file of its own rather than being lost.
    if (size_ > 0 && size_ + bytes > maxBytes_) Rotate();
    if (!file_) return;
    // An empty view may hold no pointer at all, which fwrite must not be given even for 0 bytes.
    if (!head.empty()) std::fwrite(head.data(), 1, head.size(), file_);
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    size_ += bytes;
}

void RotatingFile::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code error;
    if (keptFiles_ == 0) {
        std::filesystem::remove(path_, error);
    } else {
        std::filesystem::remove(OldPath(keptFiles_), error);
        for (int n = keptFiles_ - 1; n >= 1; --n) {
            if (std::filesystem::exists(OldPath(n), error))
                std::filesystem::rename(OldPath(n), OldPath(n + 1), error);
        }
        std::filesystem::rename(path_, OldPath(1), error);
    }
    // Start afresh whatever the renames managed: a file that could not be moved is truncated
    // rather than left to grow without bound.
    file_ = std::fopen(path_.c_str(), "wb");
    size_ = 0;
}

}  // namespace luvora
