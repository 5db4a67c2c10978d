// The writer thread that flushes a replaced file and refreshes its backup.
#include "engine/CoalescingFileWriter.h"

#include "engine/FileSystem.h"

#include <unistd.h>
#include <utility>

namespace luvora {

CoalescingFileWriter::CoalescingFileWriter(std::string path, std::string backupPath)
    : path_(std::move(path)), backupPath_(std::move(backupPath)) {}

CoalescingFileWriter::~CoalescingFileWriter() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CoalescingFileWriter::StartThread() {
    // Started at the first replacement: most stores that never save need no thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

std::optional<std::string> CoalescingFileWriter::Replace(std::string_view bytes) {
    std::string previous;
    if (auto error = ReplaceFileAtomically(path_, bytes, &previous)) return error;
    {
        std::lock_guard lock(mutex_);
        if (!previous.empty()) toRemove_.push_back(std::move(previous));
        pending_.assign(bytes);  // a newer generation supersedes one not yet flushed
        hasPending_ = true;
        ++replaced_;
        StartThread();
    }
    wake_.notify_one();
    return std::nullopt;
}

std::optional<std::string> CoalescingFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !hasPending_ && !busy_ && toRemove_.empty(); });
    return std::exchange(error_, std::nullopt);
}

void CoalescingFileWriter::Discard() {
    std::unique_lock lock(mutex_);
    hasPending_ = false;
    idle_.wait(lock, [&] { return !busy_; });
    flushed_ = replaced_;  // nothing is owed any more
    for (const std::string& name : toRemove_) ::unlink(name.c_str());
    toRemove_.clear();
}

std::optional<std::string> CoalescingFileWriter::TakeFlushError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::nullopt);
}

std::uint64_t CoalescingFileWriter::replaced() const {
    std::lock_guard lock(mutex_);
    return replaced_;
}

std::uint64_t CoalescingFileWriter::flushed() const {
    std::lock_guard lock(mutex_);
    return flushed_;
}

void CoalescingFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return hasPending_ || !toRemove_.empty() || stop_; });
        if (!hasPending_ && toRemove_.empty()) return;  // stopping, nothing owed
        const bool flush = hasPending_;
        if (flush) flushing_.swap(pending_);
        hasPending_ = false;
        removing_.swap(toRemove_);
        busy_ = true;
        const std::uint64_t generation = replaced_;
        lock.unlock();

        // The file first: its data and the rename that published it. Whatever generation is
        // there now (this one or a newer one) is then on disk. The backup is written from the
        // bytes in hand, a whole flushed copy under a name that Replace never touches.
        std::optional<std::string> error;
        if (flush) {
            error = FlushFileAndFolder(path_);
            if (!error) error = WriteFileDurably(backupPath_, flushing_);
        }
        for (const std::string& name : removing_) ::unlink(name.c_str());
        removing_.clear();

        lock.lock();
        busy_ = false;
        if (error) {
            if (!error_) error_ = std::move(error);
        } else if (flush && generation > flushed_) {
            flushed_ = generation;
        }
        idle_.notify_all();
    }
}

}  // namespace luvora
