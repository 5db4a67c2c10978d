// Token buckets refilled lazily on each request; sharded so I/O threads rarely contend.
#include "backend/RateLimiter.h"

#include <cmath>
#include <functional>

namespace luvora::backend {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}

int RateLimiter::Admit(const std::string& key) {
    if (rate_ <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(shard.mutex);
    if (shard.buckets.size() >= kMaxKeysPerShard) {
        // Forget buckets that have refilled completely: they hold no state worth keeping.
        std::erase_if(shard.buckets, [&](const auto& item) {
            double elapsed = std::chrono::duration<double>(now - item.second.last).count();
            return item.second.tokens + elapsed * rate_ >= burst_;
        });
    }
    auto [found, inserted] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!inserted) {
        double elapsed = std::chrono::duration<double>(now - bucket.last).count();
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * rate_);
        bucket.last = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - bucket.tokens) / rate_)));
}

}  // namespace luvora::backend
