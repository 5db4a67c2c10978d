// The outcome of an operation on outside data (files, documents, scripts, requests), shared by
// the game's layers and the server: header-only, it depends on nothing of either.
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

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty on success.
    const std::string& Reason() const { return reason_; }
    /// The reason, or nothing on success (what a test compares with std::nullopt to print it).
    std::optional<std::string> Problem() const { return ok_ ? std::nullopt : std::optional(reason_); }

private:
    Status(bool ok, std::string reason) : ok_(ok), reason_(std::move(reason)) {}

    bool ok_;
    std::string reason_;
};

}  // namespace luvora
