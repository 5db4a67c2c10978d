// Replacing a file so that a crash leaves either the old or the new content, never a mix.
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace luvora {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Reason("cannot create a temporary file in", folder);
    const std::filesystem::path tempPath(temp.data());
    const auto fail = [&](const std::string& what, const std::filesystem::path& subject) {
        std::string reason = Reason(what, subject);
        ::unlink(temp.data());
        return reason;
    };

    // mkstemp makes the file private; give it the mode a plain create would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        std::string reason = fail("cannot write", tempPath);
        ::close(fd);
        return reason;
    }
    if (::close(fd) != 0) return fail("cannot write", tempPath);
    if (::rename(temp.data(), path.c_str()) != 0) return fail("cannot replace", path);

    // The rename is durable only once the folder's entry is on the disk.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0) return Reason("cannot open folder", folder);
    const bool synced = ::fsync(folderFd) == 0;
    const std::string reason = synced ? std::string() : Reason("cannot flush folder", folder);
    ::close(folderFd);
    return reason;
}

}  // namespace luvora
