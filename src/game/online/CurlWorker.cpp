// The libcurl worker: the request thread, its one connection, and the replies it posts.
#include "game/online/CurlWorker.h"

#include "engine/MainThreadQueue.h"

#include <curl/curl.h>

namespace luvora {

namespace {

// Runs HTTP jobs one at a time on a worker thread and posts their replies to the main-thread
// queue. Enqueue adds a job under mutex_ and wakes Work, which passes it the connection whose
// Perform does a transfer and returns an Answer. Stop sets stopping_, which ends the wait and
// aborts a running transfer, drops the queued jobs and joins the thread.
struct Transfer {
    std::string body;
    bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // A chunk that would pass the limit is refused whole; returning 0 makes curl fail the
    // transfer, and tooLarge tells Perform why.
    if (transfer->body.size() + bytes > CurlWorker::kMaxReplyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int AbortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl abort, so Stop need not wait for the request timeout.
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

CurlWorker::Answer CurlWorker::Connection::Perform(const Request& request) {
    CURL* curl = curl_;
    Transfer transfer;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    if (!request.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    // Clears the previous request's options, including pointers to its locals, but keeps the live
    // connection for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        // curl does not copy this body, so the request must outlive the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl's timeouts from using signals, which do not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.request.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Progress calls are off by default; without this AbortWhenStopping would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);

    Answer answer;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // Checked first because the refused chunk also sets an error code. An HTTP error such as 404
    // leaves problem empty, so callers must look at status too.
    if (transfer.tooLarge) {
        answer.problem = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        answer.problem = error[0] ? std::string(error) : curl_easy_strerror(code);
    }
    answer.body = std::move(transfer.body);
    return answer;
}

CurlWorker::CurlWorker(MainThreadQueue& replies, Timeouts timeouts) : replies_(replies), timeouts_(timeouts) {
    // A local static runs the global set-up once per process, before this worker starts.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)curlReady;
    worker_ = std::thread([this] { Work(); });
}

CurlWorker::~CurlWorker() {
    Stop();
}

void CurlWorker::Enqueue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        // After Stop a job is dropped without any reply.
        if (stopping_) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void CurlWorker::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that Work cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Lets the destructor call Stop again after an explicit Stop.
    if (worker_.joinable()) worker_.join();
}

std::string CurlWorker::OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    // A text of 250 bytes becomes its first 200 and three dots.
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return text;
}

void CurlWorker::Work() {
    CURL* curl = curl_easy_init();
    Connection connection(curl, timeouts_, stopping_);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The job runs without the lock, so Enqueue and Stop are not held up by a transfer.
        std::function<void()> reply = job(connection);
        if (stopping_) break;  // an aborted transfer's outcome is nobody's to hear
        if (reply) replies_.Post(std::move(reply));
    }
    curl_easy_cleanup(curl);
}

}  // namespace luvora
