// Token buckets by key (a client address or a session).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace luvora::backend {

class RateLimiter {
public:
    /// `rate` tokens a second, `burst` at most; a rate of 0 admits everything.
    RateLimiter(double rate, double burst);

    /// 0 when admitted (one token taken), else the whole seconds to wait before retrying.
    int Admit(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    static constexpr std::size_t kShards = 16;
    static constexpr std::size_t kMaxKeysPerShard = 65536;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };

    double rate_;
    double burst_;
    Shard shards_[kShards];
};

}  // namespace luvora::backend
