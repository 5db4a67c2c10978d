// Session tickets: issued at login, checked on every other call, stored only as SHA-256.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "backend/Store.h"

namespace luvora::backend {

struct IssuedTicket {
    std::string ticket;  ///< given to the client once; never stored or logged
    std::int64_t expiresAt = 0;
};

enum class TicketCheck { Valid, Missing, Malformed, Unknown, Expired };

class Sessions {
public:
    Sessions(Store& store, std::int64_t lifetimeSeconds, std::function<std::int64_t()> clock);

    IssuedTicket Issue(const std::string& playerId);

    /// Checks an Authorization header ("Bearer <ticket>"); on success `playerId` and `ticketHash`
    /// are set.
    TicketCheck Check(const std::string& authorization, std::string& playerId, std::string& ticketHash);

    std::int64_t Now() const { return clock_(); }

private:
    Store& store_;
    std::int64_t lifetime_;
    std::function<std::int64_t()> clock_;
    // Tickets seen valid, by hash: most calls then need no store round trip. Tickets are never
    // revoked before they expire, so a cached entry cannot go stale.
    std::mutex cacheMutex_;
    std::unordered_map<std::string, SessionRecord> cache_;
};

}  // namespace luvora::backend
