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
};

Log::State& Log::GetState() {
    static State state;
    return state;
}

void Log::Write(LogLevel level, std::string_view text) {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    LogEntry entry{level, std::string(text)};
    if (state.consoleEnabled) state.console->Write(entry);
    for (const auto& sink : state.sinks) sink->Write(entry);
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

ScopedLogCapture::ScopedLogCapture(bool silenceConsole)
    : sink_(std::make_shared<CaptureSink>()), silenced_(silenceConsole) {
    Log::AddSink(sink_);
    if (silenced_) Log::SetConsoleEnabled(false);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
    if (silenced_) Log::SetConsoleEnabled(true);
}

}  // namespace luvora
