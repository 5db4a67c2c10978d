// The lock that keeps a second running copy of the game away from the same data folder.
#pragma once

#include <string>

namespace luvora {

/// An exclusive lock on a data folder (flock on its "luvora.lock" file), held while the object
/// lives. Two copies of the game writing one folder would overwrite each other's saves; tools
/// that only read the folder do not take it.
class DataFolderLock {
public:
    enum class State {
        Held,    ///< this process holds the lock
        Busy,    ///< another process holds it: the game is already running on this folder
        Failed,  ///< the lock file cannot be opened (missing or read-only folder); `error` says why
    };

    /// Tries to take the lock on `folder` without waiting. With `create` false a folder without
    /// a lock file (not a data folder the game has used) is left alone: Failed.
    explicit DataFolderLock(const std::string& folder, bool create = true);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    /// One line for Failed, empty otherwise.
    const std::string& error() const { return error_; }
    /// The lock file's path.
    const std::string& path() const { return path_; }

    /// The one line a second copy prints before it exits.
    static std::string BusyMessage(const std::string& folder);

private:
    std::string path_;
    State state_ = State::Failed;
    std::string error_;
    int fd_ = -1;
};

}  // namespace luvora
