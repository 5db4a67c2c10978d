// The outcome of a check or an operation on what a client sent.
#pragma once

#include <string>
#include <utility>

namespace luvora::backend {

/// Accepted, or refused with a one-line reason that goes into the error body as it stands.
/// Ignoring one is a compile error: a refused request must not pass as accepted. The server
/// knows no client code, so it keeps this small type of its own, with the same shape as the
/// game's `luvora::Status`: `if (Status s = Check(...); !s) return BadRequest(s.Reason());`.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(true, {}); }
    /// `reason` is one line without a trailing full stop.
    static Status Failure(std::string reason) { return Status(false, std::move(reason)); }

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty on success.
    const std::string& Reason() const { return reason_; }

private:
    Status(bool ok, std::string reason) : ok_(ok), reason_(std::move(reason)) {}

    bool ok_;
    std::string reason_;
};

}  // namespace luvora::backend
