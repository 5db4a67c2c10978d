// The outcome of reading or converting a profile: success, or a one-line reason.
#pragma once

#include <string>
#include <utility>

namespace luvora {

/// Success, or failure with a one-line reason meant for the log or a tool's error output.
class ProfileStatus {
public:
    /// Success.
    static ProfileStatus Ok() { return ProfileStatus(true, {}); }
    /// Failure; `reason` is one line without a trailing full stop.
    static ProfileStatus Failure(std::string reason) { return ProfileStatus(false, std::move(reason)); }

    bool IsOk() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty on success.
    const std::string& Reason() const { return reason_; }

private:
    ProfileStatus(bool ok, std::string reason) : ok_(ok), reason_(std::move(reason)) {}

    bool ok_;
    std::string reason_;
};

}  // namespace luvora
