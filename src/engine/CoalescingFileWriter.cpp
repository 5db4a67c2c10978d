// The writer thread that flushes a replaced file and refreshes its backup.
#include "engine/CoalescingFileWriter.h"

#include "engine/FileSystem.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace luvora {

namespace {
constexpr std::uint64_t kMaxKeptFiles = 64;  // replaced files waiting for the writer to free them
constexpr std::size_t kNumberChars = 24;     // a kept name's generation, in digits
}  // namespace

CoalescingFileWriter::CoalescingFileWriter(std::string path, std::string backupPath)
    : path_(std::move(path)), backupPath_(std::move(backupPath)) {
    // Unique among the writers of every live process: a temporary name, cleared at start.
    static std::atomic<unsigned> writers{0};
    keptPrefix_ = DurableTempPrefix(path_) + "." + std::to_string(::getpid()) + ".kept" +
                  std::to_string(writers.fetch_add(1)) + ".";
}

void CoalescingFileWriter::KeptName(const std::string& prefix, std::uint64_t n, std::string& out) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    out.assign(prefix);
    out.append(digits, static_cast<std::size_t>(length));
}

void CoalescingFileWriter::RemoveKept(std::uint64_t from, std::uint64_t upTo, std::string& buffer) const {
    for (std::uint64_t n = from + 1; n <= upTo; ++n) {
        KeptName(keptPrefix_, n, buffer);
        ::unlink(buffer.c_str());  // none when there was no file to keep: nothing to do
    }
}

CoalescingFileWriter::~CoalescingFileWriter() {
    // An owner that cares about the last flush's outcome flushes before it lets go.
    static_cast<void>(Flush());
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

void CoalescingFileWriter::Prepare(std::size_t bytes) {
    ReserveFileNameBuffers(std::max(path_.size(), backupPath_.size()));
    keptName_.reserve(keptPrefix_.size() + kNumberChars);
    {
        std::lock_guard lock(mutex_);
        pending_.reserve(bytes);
        flushing_.reserve(bytes);
        StartThread();
    }
}

Status CoalescingFileWriter::Replace(std::string_view bytes) {
    std::uint64_t next = 0;
    bool keep = false;
    {
        std::lock_guard lock(mutex_);
        next = kept_ + 1;
        // Saves faster than the writer frees files (a loop, not a game) must not fill the disk
        // with old generations: beyond a few, the rename frees the old file itself.
        keep = kept_ - removed_ < kMaxKeptFiles;
    }
    if (keep) KeptName(keptPrefix_, next, keptName_);
    if (Status replaced = ReplaceFileAtomically(path_, bytes, keep ? &keptName_ : nullptr); !replaced)
        return replaced;
    {
        std::lock_guard lock(mutex_);
        if (keep) kept_ = next;
        pending_.assign(bytes);  // a newer generation supersedes one not yet flushed
        hasPending_ = true;
        ++replaced_;
        StartThread();
    }
    wake_.notify_one();
    return Status::Ok();
}

Status CoalescingFileWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !hasPending_ && !busy_ && removed_ == kept_; });
    return std::exchange(flushError_, Status::Ok());
}

void CoalescingFileWriter::Discard() {
    std::unique_lock lock(mutex_);
    hasPending_ = false;
    idle_.wait(lock, [&] { return !busy_; });
    flushed_ = replaced_;  // nothing is owed any more
    std::string name;
    RemoveKept(removed_, kept_, name);
    removed_ = kept_;
}

Status CoalescingFileWriter::TakeFlushError() {
    std::lock_guard lock(mutex_);
    return std::exchange(flushError_, Status::Ok());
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
    // This thread's own name buffers, before the first flush needs them.
    ReserveFileNameBuffers(std::max(path_.size(), backupPath_.size()));
    removeName_.reserve(keptPrefix_.size() + kNumberChars);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return hasPending_ || removed_ != kept_ || stop_; });
        if (!hasPending_ && removed_ == kept_) return;  // stopping, nothing owed
        const bool flush = hasPending_;
        if (flush) flushing_.swap(pending_);
        hasPending_ = false;
        const std::uint64_t removedFrom = removed_, keptUpTo = kept_;
        busy_ = true;
        const std::uint64_t generation = replaced_;
        lock.unlock();

        // The file first: its data and the rename that published it. Whatever generation is
        // there now (this one or a newer one) is then on disk. The backup is written from the
        // bytes in hand, a whole flushed copy under a name that Replace never touches.
        Status synced = flush ? FlushFileAndFolder(path_) : Status::Ok();
        if (flush && synced) synced = WriteFileDurably(backupPath_, flushing_);
        RemoveKept(removedFrom, keptUpTo, removeName_);

        lock.lock();
        removed_ = std::max(removed_, keptUpTo);
        busy_ = false;
        if (!synced) {
            if (flushError_) flushError_ = std::move(synced);
        } else if (flush && generation > flushed_) {
            flushed_ = generation;
        }
        idle_.notify_all();
    }
}

}  // namespace luvora
