// The engine log's sinks and the process-wide sink list.
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace luvora {

// Passes each log line, under one process-wide mutex, to the console, then to the process's sinks,
// then to those of the calling thread. Formatting happens before the lock is taken, so slow
// arguments don't hold up other threads. Captures add a sink to the process's or a thread's list
// and raise a counter that mutes the console. The mutex is not recursive, so a sink must not log
// from its own Write.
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

void ConsoleSink::Write(const LogLine& line) {
    // The text is a view with no terminating null, so its length is passed as the precision.
    std::fprintf(stream_, "[%s] %.*s\n", LogLevelName(line.level), static_cast<int>(line.text.size()),
                 line.text.data());
    std::fflush(stream_);
}

FileSink::FileSink(const std::string& path, std::uintmax_t maxBytes, int keptFiles)
    : file_(path, maxBytes, keptFiles) {
    file_.Open();
}

void FileSink::Write(const LogLine& line) {
    char head[16];
    // The longest prefix, "[warning] ", takes 10 characters plus the null, so it fits in 16.
    const int length = std::snprintf(head, sizeof head, "[%s] ", LogLevelName(line.level));
    file_.AppendLine(std::string_view(head, static_cast<std::size_t>(length)), line.text);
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
    // Built on first use, so logging also works during the start-up of other static objects.
    static State state;
    return state;
}

Log::Context& Log::ThreadContext() {
    // Null until a capture or a ContextScope gives the thread a context.
    thread_local Context context;
    return context;
}

Log::Context Log::CurrentContext() {
    return ThreadContext();
}

// Scopes must end on the thread that opened them, innermost first, or the wrong context is put
// back.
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
    const LogLine line{level, text};
    // Silencing affects the console alone; the other sinks still get the line.
    const bool silenced = state.silencingCaptures > 0 || (own && own->silencingCaptures > 0);
    if (state.consoleEnabled && !silenced) state.console->Write(line);
    for (const auto& sink : state.sinks) sink->Write(line);
    if (own) {
        for (const auto& sink : own->sinks) sink->Write(line);
    }
}

void Log::WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) {
    char buffer[kInlineChars];
    const auto made = fmt::vformat_to_n(buffer, sizeof buffer, format, args);
    // The size returned is that of the full text, even when it was cut. 1024 characters are
    // written from the stack; 1025 are formatted again on the heap.
    if (made.size <= sizeof buffer) {
        Write(level, std::string_view(buffer, made.size));
    } else {
        Write(level, fmt::vformat(format, args));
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
        // Holding the context itself lets the destructor undo its changes in the same list, even
        // if the thread has since switched to another context.
        thread_ = context;
    }
    std::lock_guard lock(state.mutex);
    if (thread_) {
        thread_->sinks.push_back(sink_);
        // A counter rather than a flag: with two nested captures it goes to 2, and ending the
        // inner one leaves 1, so the console stays quiet.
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
