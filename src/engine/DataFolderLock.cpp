// Taking and releasing the data folder's lock file.
#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace luvora {

DataFolderLock::DataFolderLock(const std::string& folder, bool create) : path_(folder + "/luvora.lock") {
    fd_ = ::open(path_.c_str(), O_RDWR | (create ? O_CREAT : 0) | O_CLOEXEC, 0644);
    // A read-only folder may still hold the lock file of an earlier run: it locks as well.
    if (fd_ < 0 && (errno == EROFS || errno == EACCES)) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = "cannot open the lock file " + path_ + ": " + std::strerror(errno);
        return;
    }
    // flock, not fcntl locks: those are per process and would not keep two engines of one
    // process (or a thread of a tool) apart, and they vanish when any descriptor is closed.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            state_ = State::Busy;
        } else {
            error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
        }
        ::close(fd_);
        fd_ = -1;
        return;
    }
    state_ = State::Held;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

std::string DataFolderLock::BusyMessage(const std::string& folder) {
    return "the game is already running with this data folder (" + folder + "); close it first";
}

}  // namespace luvora
