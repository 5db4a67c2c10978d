// One libcurl worker thread shared by the game's HTTP clients (the backend and the house ads).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace luvora {

class MainThreadQueue;

/// Jobs go into a queue that one worker thread runs in order over one kept-alive libcurl
/// connection (http and https only, no signals). What a job returns is posted to the main-thread
/// queue, so no handler runs inside the call that made the request. Stopping abandons the queued
/// jobs and aborts the transfer in flight; their replies never come.
class CurlWorker {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{5000};
        std::chrono::milliseconds request{15000};  ///< the whole request, connecting included
    };

    struct Request {
        std::string method;  ///< "GET", "POST", "PUT", ...
        std::string url;
        std::string body;                  ///< sent as JSON when not empty (not with GET)
        std::vector<std::string> headers;  ///< whole lines, like "Accept: application/json"
    };

    struct Answer {
        long status = 0;  ///< the HTTP status, 0 when none came
        std::string body;
        std::string problem;  ///< set when there was no usable answer (transport error, too large)
    };

    /// A body too large to be one of our replies is cut off and reported.
    static constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

    /// The worker's connection, lent to the job it runs: worker thread only.
    class Connection {
    public:
        /// One request; blocks until it is answered, fails, times out or the worker stops.
        Answer Perform(const Request& request);

    private:
        friend class CurlWorker;
        Connection(void* curl, const Timeouts& timeouts, std::atomic<bool>& stopping)
            : curl_(curl), timeouts_(timeouts), stopping_(stopping) {}
        void* curl_;
        const Timeouts& timeouts_;
        std::atomic<bool>& stopping_;
    };

    /// Runs on the worker; returns the work to post to the main thread, or nothing to post.
    using Job = std::function<std::function<void()>(Connection& connection)>;

    /// Starts the worker; replies go to `replies`, which must outlive it.
    CurlWorker(MainThreadQueue& replies, Timeouts timeouts);
    ~CurlWorker();  ///< stops
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    /// Any thread: queues `job`; ignored once stopping.
    void Enqueue(Job job);
    /// Abandons queued jobs and the transfer in flight and joins the worker. Safe to call twice.
    void Stop();
    bool stopping() const { return stopping_; }

    /// One line of at most 200 characters (and "..."), whatever a server put in its message.
    static std::string OneLine(std::string text);

private:
    void Work();

    MainThreadQueue& replies_;
    Timeouts timeouts_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::atomic<bool> stopping_ = false;  ///< also aborts the transfer in flight
    std::thread worker_;
};

}  // namespace luvora
