// The engine log's sinks and the process-wide sink list.
#include "engine/Log.h"

#include <algorithm>

namespace luvora {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

std::vector<std::string> CaptureSink::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const auto& entry : entries_) texts.push_back(entry.text);
    return texts;
}

bool CaptureSink::Contains(std::string_view part) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
}

void ConsoleSink::Write(const LogEntry& entry) {
    std::fprintf(stream_, "[%s] %s\n", LogLevelName(entry.level), entry.text.c_str());
    std::fflush(stream_);
}

FileSink::FileSink(const std::string& path, std::uintmax_t maxBytes, int keptFiles)
    : file_(path, maxBytes, keptFiles) {
    file_.Open();
}

void FileSink::Write(const LogEntry& entry) {
    file_.AppendLine(fmt::format("[{}] {}", LogLevelName(entry.level), entry.text));
}

struct Log::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::shared_ptr<LogSink> console = std::make_shared<ConsoleSink>();
    bool consoleEnabled = true;
    int silencingCaptures = 0;  // process-scoped captures that keep the console quiet
};

/// One thread's sinks; changed and read under the log's lock.
struct Log::ThreadSinks {
    std::vector<std::shared_ptr<LogSink>> sinks;
    int silencingCaptures = 0;
};

Log::State& Log::GetState() {
    static State state;
    return state;
}

Log::Context& Log::ThreadContext() {
    thread_local Context context;
    return context;
}

Log::Context Log::CurrentContext() {
    return ThreadContext();
}

Log::ContextScope::ContextScope(Context context) : previous_(std::move(ThreadContext())) {
    ThreadContext() = std::move(context);
}

Log::ContextScope::~ContextScope() {
    ThreadContext() = std::move(previous_);
}

void Log::Write(LogLevel level, std::string_view text) {
    State& state = GetState();
    const ThreadSinks* own = ThreadContext().get();
    std::lock_guard lock(state.mutex);
    LogEntry entry{level, std::string(text)};
    const bool silenced = state.silencingCaptures > 0 || (own && own->silencingCaptures > 0);
    if (state.consoleEnabled && !silenced) state.console->Write(entry);
    for (const auto& sink : state.sinks) sink->Write(entry);
    if (own) {
        for (const auto& sink : own->sinks) sink->Write(entry);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    std::erase(state.sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    state.consoleEnabled = enabled;
}

ScopedLogCapture::ScopedLogCapture(bool silenceConsole, LogCaptureScope scope)
    : sink_(std::make_shared<CaptureSink>()), silenced_(silenceConsole) {
    Log::State& state = Log::GetState();
    if (scope == LogCaptureScope::Thread) {
        Log::Context& context = Log::ThreadContext();
        if (!context) context = std::make_shared<Log::ThreadSinks>();
        thread_ = context;
    }
    std::lock_guard lock(state.mutex);
    if (thread_) {
        thread_->sinks.push_back(sink_);
        if (silenced_) ++thread_->silencingCaptures;
    } else {
        state.sinks.push_back(sink_);
        if (silenced_) ++state.silencingCaptures;
    }
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::State& state = Log::GetState();
    std::lock_guard lock(state.mutex);
    if (thread_) {
        std::erase(thread_->sinks, sink_);
        if (silenced_) --thread_->silencingCaptures;
    } else {
        std::erase(state.sinks, sink_);
        if (silenced_) --state.silencingCaptures;
    }
}

}  // namespace luvora
