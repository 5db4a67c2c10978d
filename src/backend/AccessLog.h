// One JSON line per answered request. It holds no ticket, custom id or path: only the route.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace luvora::backend {

class AccessLog {
public:
    /// `sink` receives each line (without newline); empty: standard output.
    explicit AccessLog(std::function<void(const std::string&)> sink);

    void Write(const std::string& remoteAddress, const std::string& method, const std::string& route,
               int status, double seconds, std::size_t bytes);

private:
    std::function<void(const std::string&)> sink_;
    std::mutex mutex_;
};

}  // namespace luvora::backend
