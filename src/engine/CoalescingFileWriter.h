// One file replaced at once by its owner and flushed to disk by a writer thread of its own.
#pragma once

#include "common/Status.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace luvora {

/// Keeps a file and its backup. Replace() swaps the file for new bytes by a rename before it
/// returns, so a kill finds the old or the new file whole; the fsyncs a power cut needs
/// follow on a writer thread, which coalesces replacements that come faster than the disk:
/// it flushes the file and its folder, then writes the newest bytes it was handed to the
/// backup file durably. The backup is therefore always a whole generation that reached the
/// disk, the one to fall back to when a power cut left the file itself damaged. Freeing the
/// replaced file is the writer's job too (it is kept under a second name until then): on ext4
/// that is most of what a rename over a file costs.
class CoalescingFileWriter {
public:
    CoalescingFileWriter(std::string path, std::string backupPath);
    /// Flushes what is pending, then stops the writer thread.
    ~CoalescingFileWriter();
    CoalescingFileWriter(const CoalescingFileWriter&) = delete;
    CoalescingFileWriter& operator=(const CoalescingFileWriter&) = delete;

    /// Gets ready for replacements of up to `bytes`: sizes the buffers of this thread and of the
    /// writer and starts the writer, so that such a replacement allocates nothing (a save in a
    /// frame). Without it the first replacement does this.
    void Prepare(std::size_t bytes);

    /// Replaces the file by `bytes` (a whole new file by a rename) and queues its flush; on
    /// failure the old file stays as it was and the reason is returned. One thread at a time.
    Status Replace(std::string_view bytes);
    /// Waits until every replacement so far is on disk, the backup included. Fails with the
    /// first background flush error not yet taken.
    Status Flush();
    /// Forgets a flush not yet begun and waits for a running one, so that nothing writes the
    /// file or the backup afterwards (before they are deleted).
    void Discard();
    /// Fails with the first background flush error since the last call, if any (never blocks).
    Status TakeFlushError();

    /// Replacements handed over so far, and how many of them are known to be on disk.
    std::uint64_t replaced() const;
    std::uint64_t flushed() const;

    const std::string& path() const { return path_; }
    const std::string& backupPath() const { return backupPath_; }

private:
    void Run();
    void StartThread();
    /// Removes the second names after `from` up to `upTo` (using `buffer` for the names).
    void RemoveKept(std::uint64_t from, std::uint64_t upTo, std::string& buffer) const;
    static void KeptName(const std::string& prefix, std::uint64_t n, std::string& out);

    const std::string path_;
    const std::string backupPath_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work or stop
    std::condition_variable idle_;  // waiters: a flush finished
    std::string pending_;           // newest bytes not yet flushed
    std::string flushing_;          // bytes the writer works on (kept to reuse its memory)
    // Replaced files keep a second name, numbered, until the writer removes it: <prefix><n>.
    std::string keptPrefix_;
    std::string keptName_;       // Replace's buffer for the next second name
    std::string removeName_;     // the writer's buffer for the names it removes
    std::uint64_t kept_ = 0;     // second names handed out so far (none made when there was no file)
    std::uint64_t removed_ = 0;  // of those, removed
    bool hasPending_ = false;
    bool busy_ = false;
    bool stop_ = false;
    std::uint64_t replaced_ = 0;
    std::uint64_t flushed_ = 0;
    Status flushError_ = Status::Ok();  // the first background failure not yet taken
    std::thread thread_;
};

}  // namespace luvora
