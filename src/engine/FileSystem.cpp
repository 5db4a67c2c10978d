// Whole-file reads and crash-safe writes (unique temporary file, fsync, rename, folder fsync).
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace luvora {

namespace {

std::atomic<FileFaultHook> g_faultHook{nullptr};

/// The errno a test wants `step` on `path` to fail with, or 0.
int InjectedFault(FileStep step, const std::string& path) {
    const FileFaultHook hook = g_faultHook.load(std::memory_order_acquire);
    return hook ? hook(step, path) : 0;
}

/// Runs `call` unless a fault is injected for `step`, in which case errno is set and -1 returned.
template <typename Call>
auto Checked(FileStep step, const std::string& path, Call call) -> decltype(call()) {
    if (const int fault = InjectedFault(step, path)) {
        errno = fault;
        return -1;
    }
    return call();
}

std::string Reason(const char* step, const std::string& path, int error) {
    return std::string(step) + " " + path + ": " + std::strerror(error);
}

std::string Reason(const char* step, const std::string& path) {
    return Reason(step, path, errno);
}

/// The calling thread's buffers for the names a replacement or a flush works out, kept so that
/// saving allocates nothing once they are big enough.
struct NameBuffers {
    std::string temp;
    std::string folder;
};

NameBuffers& ThreadNames() {
    thread_local NameBuffers names;
    return names;
}

/// The folder part of `path`, in a buffer of the calling thread (flushes allocate nothing).
const std::string& FolderOf(const std::string& path) {
    std::string& folder = ThreadNames().folder;
    const std::size_t slash = path.rfind('/');
    // A view, not assign(path, pos, count): GCC 12 at -O3 cannot bound that count and warns.
    const std::string_view part = slash == std::string::npos
                                      ? std::string_view(".")
                                      : std::string_view(path).substr(0, slash == 0 ? 1 : slash);
    folder.assign(part.data(), part.size());
    return folder;
}

/// Longest ".tmp.<pid>.<n>" after a path.
constexpr std::size_t kTempSuffixChars = 4 + 48;

/// `path`.tmp.<pid>.<n> into `name`, whose memory is reused.
void UniqueTempName(const std::string& path, std::string& name) {
    static std::atomic<unsigned> counter{0};
    char digits[48];
    const int length =
        std::snprintf(digits, sizeof digits, ".%ld.%u", static_cast<long>(::getpid()), counter.fetch_add(1));
    name.assign(path);
    name.append(".tmp");  // DurableTempPrefix, without a string of its own: a save allocates nothing
    name.append(digits, static_cast<std::size_t>(length));
}

/// Creates a temporary file beside `path` under a name no other writer uses: the process id
/// and a counter make it unique among live processes, O_EXCL makes sure of it (a name left by
/// a dead process with the same id is skipped).
int CreateUniqueTemp(const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        UniqueTempName(path, temp);
        const int fd = Checked(FileStep::Open, temp, [&] {
            return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        });
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

/// Writes `bytes` to a new temporary file beside `path`, flushed to disk when `sync`; returns
/// its name in `temp`; on failure nothing is left behind.
Status WriteTemp(const std::string& path, std::string_view bytes, bool sync, std::string& temp) {
    const int fd = CreateUniqueTemp(path, temp);
    if (fd < 0) return Status::Failure(Reason("cannot create", temp));
    const auto fail = [&](const char* step) {
        Status error = Status::Failure(Reason(step, temp));
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    // Blocks taken now, not when the data is written back: a full disk is found here, and the
    // rename over the old file need not wait for the file system to allocate them.
    if (!bytes.empty()) {
        const int allocated = Checked(FileStep::Write, temp, [&] {
            return ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        });
        const int error = allocated < 0 ? errno : allocated;
        if (error == ENOSPC || error == EDQUOT || error == EIO) {
            errno = error;
            return fail("cannot write");
        }
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = Checked(FileStep::Write, temp, [&] {
            return ::write(fd, bytes.data() + written, bytes.size() - written);
        });
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (sync && Checked(FileStep::Sync, temp, [&] { return ::fsync(fd); }) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        Status error = Status::Failure(Reason("cannot close", temp));
        ::unlink(temp.c_str());
        return error;
    }
    return Status::Ok();
}

Status ReplaceWith(const std::string& path, std::string_view bytes, bool sync,
                   const std::string* keepPreviousAs) {
    std::string& temp = ThreadNames().temp;  // a name per call, its memory kept
    if (Status written = WriteTemp(path, bytes, sync, temp); !written) return written;
    // A second name for the old file (a temporary one: a crash leaves nothing that counts).
    // No file yet, or a file system without links: the rename frees the old file itself.
    const bool kept = keepPreviousAs && ::link(path.c_str(), keepPreviousAs->c_str()) == 0;
    if (Checked(FileStep::Rename, path, [&] { return ::rename(temp.c_str(), path.c_str()); }) != 0) {
        Status error = Status::Failure(Reason("cannot replace", path));
        ::unlink(temp.c_str());
        if (kept) ::unlink(keepPreviousAs->c_str());
        return error;
    }
    return Status::Ok();
}

}  // namespace

void ReserveFileNameBuffers(std::size_t pathLength) {
    NameBuffers& names = ThreadNames();
    names.temp.reserve(pathLength + kTempSuffixChars);
    names.folder.reserve(pathLength);
}

void SetFileFaultHook(FileFaultHook hook) {
    g_faultHook.store(hook, std::memory_order_release);
}

FileRead ReadFile(const std::string& path) {
    FileRead result;
    const int fd = Checked(FileStep::Open, path, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        result.outcome = errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
        result.error = Reason("cannot open", path);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.outcome = ReadOutcome::IsFolder;
        result.error = path + " is a folder, not a file";
        return result;
    }
    if (info.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = Checked(FileStep::Read, path, [&] { return ::read(fd, buffer, sizeof buffer); });
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            result.outcome = ReadOutcome::Failed;
            result.error = Reason("cannot read", path);
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.outcome = ReadOutcome::Read;
    return result;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileRead read = ReadFile(path);
    if (read.outcome != ReadOutcome::Read) return std::nullopt;
    return std::move(read.bytes);
}

std::string DurableTempPrefix(const std::string& path) {
    return path + ".tmp";
}

Status WriteFileDurably(const std::string& path, std::string_view bytes) {
    if (Status replaced = ReplaceWith(path, bytes, true, nullptr); !replaced) return replaced;
    // The rename itself lives in the folder: flush it so the new name survives a power cut.
    return FlushFolder(FolderOf(path));
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                             const std::string* keepPreviousAs) {
    return ReplaceWith(path, bytes, false, keepPreviousAs);
}

Status FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::Failure(Reason("cannot open the folder", folder));
    const int synced = Checked(FileStep::Sync, folder, [&] { return ::fsync(fd); });
    const int error = errno;
    ::close(fd);
    // Some file systems cannot flush a folder (EINVAL); their renames are ordered anyway.
    if (synced != 0 && error != EINVAL)
        return Status::Failure(Reason("cannot flush the folder", folder, error));
    return Status::Ok();
}

Status FlushFileAndFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const int synced = Checked(FileStep::Sync, path, [&] { return ::fsync(fd); });
        const int error = errno;
        ::close(fd);
        if (synced != 0) return Status::Failure(Reason("cannot flush", path, error));
    } else if (errno != ENOENT) {
        return Status::Failure(Reason("cannot open", path));
    }
    return FlushFolder(FolderOf(path));
}

std::vector<std::string> RemoveUnfinishedWrites(const std::string& path) {
    std::vector<std::string> removed;
    const std::filesystem::path target(path);
    const std::string prefix = DurableTempPrefix(target.filename().string());
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(path), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // The bare prefix is the single temporary name older versions used.
        if (name != prefix && name.rfind(prefix + ".", 0) != 0) continue;
        std::error_code removeError;
        if (entries->is_regular_file(removeError) && std::filesystem::remove(entries->path(), removeError)) {
            removed.push_back(entries->path().string());
        }
    }
    return removed;
}

bool EnsureFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace luvora
