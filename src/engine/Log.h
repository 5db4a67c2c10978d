// The engine log: three levels and a set of sinks (console, a file, a capture for tests).
#pragma once

#include "engine/RotatingFile.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

enum class LogLevel { Info, Warning, Error };

/// One line of the log as sinks receive it: the text lives only during the call, so that
/// logging a line copies it nowhere but where a sink puts it.
struct LogLine {
    LogLevel level;
    std::string_view text;
};

/// One line of the log as a capture keeps it.
struct LogEntry {
    LogLevel level;
    std::string text;
};

/// Receives every log line; called under the log's lock, possibly from worker threads.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

/// Keeps every line in memory so tests can read what was logged.
class CaptureSink : public LogSink {
public:
    void Write(const LogLine& line) override { entries_.push_back({line.level, std::string(line.text)}); }
    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// The texts only, in order.
    std::vector<std::string> Texts() const;
    /// True when some line contains `part`.
    bool Contains(std::string_view part) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

/// Writes "[info] text" lines to a stdio stream (stderr by default).
class ConsoleSink : public LogSink {
public:
    explicit ConsoleSink(std::FILE* stream = stderr) : stream_(stream) {}
    void Write(const LogLine& line) override;

private:
    std::FILE* stream_;
};

/// Appends "[info] text" lines to a file, rotated at `maxBytes` with `keptFiles` old files
/// (luvora.log.1 ..); a file that cannot be opened makes the sink silent.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path, std::uintmax_t maxBytes = RotatingFile::kDefaultMaxBytes,
                      int keptFiles = RotatingFile::kDefaultKeptFiles);
    void Write(const LogLine& line) override;
    bool IsOpen() const { return file_.IsOpen(); }

private:
    RotatingFile file_;
};

/// Whose lines a capture collects.
enum class LogCaptureScope {
    Process,  ///< every thread's
    Thread,   ///< only those of the thread that made it (and of the workers that carry its context)
};

/// The process-wide log. Thread-safe: services may log from their worker threads. Besides the
/// process's sinks, each thread may have sinks of its own (thread-scoped captures), so engines
/// on different threads keep their lines apart. A formatted line of up to kInlineChars is
/// made on the stack and the console and file sinks write it as it is, so logging in a frame
/// (a wall hit too softly) allocates nothing.
class Log {
public:
    static constexpr std::size_t kInlineChars = 1024;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        WriteFormatted(LogLevel::Info, format, fmt::make_format_args(args...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        WriteFormatted(LogLevel::Warning, format, fmt::make_format_args(args...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        WriteFormatted(LogLevel::Error, format, fmt::make_format_args(args...));
    }

    static void Write(LogLevel level, std::string_view text);
    /// Formats into a buffer on the stack (the heap only for a longer line), then writes.
    static void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args);
    /// Adds a sink; the log keeps it until RemoveSink.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    /// Whether the console sink that every process starts with is attached.
    static void SetConsoleEnabled(bool enabled);

    /// The calling thread's own sinks, to hand to a worker that logs on its behalf.
    struct ThreadSinks;
    using Context = std::shared_ptr<ThreadSinks>;
    static Context CurrentContext();
    /// Makes the calling thread log into `context` until the scope ends.
    class ContextScope {
    public:
        explicit ContextScope(Context context);
        ~ContextScope();
        ContextScope(const ContextScope&) = delete;
        ContextScope& operator=(const ContextScope&) = delete;

    private:
        Context previous_;
    };

private:
    friend class ScopedLogCapture;
    struct State;
    static State& GetState();
    static Context& ThreadContext();
};

/// Attaches a capture sink for its lifetime (tests) and keeps the lines it collects off the
/// console while it lives. A thread-scoped capture collects and silences only its thread's
/// lines; captures may nest.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool silenceConsole = true, LogCaptureScope scope = LogCaptureScope::Process);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& Sink() { return *sink_; }

private:
    std::shared_ptr<CaptureSink> sink_;
    bool silenced_;
    Log::Context thread_;  // set for a thread-scoped capture
};

const char* LogLevelName(LogLevel level);

}  // namespace luvora
