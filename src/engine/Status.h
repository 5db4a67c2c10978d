// The outcome of an operation on outside data (files, documents, scripts, requests).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace luvora {

/// Success, or failure with a one-line reason meant for the log or a tool's error output.
/// Ignoring one is a compile error: outside data that was refused must not pass as read.
class [[nodiscard]] Status {
public:
    /// Success.
    static Status Ok() { return Status(true, {}); }
    /// Failure; `reason` is one line without a trailing full stop.
    static Status Failure(std::string reason) { return Status(false, std::move(reason)); }
    /// From a reader that returns the problem, if any (the engine's field readers do).
    static Status FromProblem(std::optional<std::string> problem) {
        return problem ? Failure(std::move(*problem)) : Ok();
    }

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty on success.
    const std::string& Reason() const { return reason_; }
    /// The reason as a problem for readers written in that style (nothing on success).
    std::optional<std::string> Problem() const { return ok_ ? std::nullopt : std::optional(reason_); }

private:
    Status(bool ok, std::string reason) : ok_(ok), reason_(std::move(reason)) {}

    bool ok_;
    std::string reason_;
};

}  // namespace luvora
