// Ticket issue and check; the cache holds hashes only.
#include "backend/Sessions.h"

#include "backend/Random.h"
#include "backend/Sha256.h"

namespace luvora::backend {
namespace {

// Issues tickets and resolves Authorization headers to players. Only a ticket's hash goes to the
// store; a check hashes the presented ticket the same way, looks in the cache, then in the store,
// and tests expiry last. The mutex guards the cache alone and is not held during store calls.
constexpr std::size_t kTicketChars = 43;  // 32 bytes in unpadded base64url
constexpr std::size_t kMaxCachedSessions = 200000;

bool LooksLikeTicket(const std::string& ticket) {
    if (ticket.size() != kTicketChars) return false;
    for (char c : ticket) {
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

Sessions::Sessions(Store& store, std::int64_t lifetimeSeconds, std::function<std::int64_t()> clock)
    : store_(store), lifetime_(lifetimeSeconds), clock_(std::move(clock)) {}

IssuedTicket Sessions::Issue(const std::string& playerId) {
    IssuedTicket issued{NewSessionTicket(), clock_() + lifetime_};
    store_.SaveSession(Sha256Hex(issued.ticket), playerId, issued.expiresAt, clock_());
    return issued;
}

// `ticketHash` is set once the ticket is well formed, even if the result is Unknown or Expired;
// `playerId` is set only for Valid.
TicketCheck Sessions::Check(const std::string& authorization, std::string& playerId,
                            std::string& ticketHash) {
    if (authorization.empty()) return TicketCheck::Missing;
    static constexpr std::string_view kScheme = "Bearer ";
    if (authorization.size() <= kScheme.size() || authorization.compare(0, kScheme.size(), kScheme) != 0) {
        return TicketCheck::Malformed;
    }
    std::string ticket = authorization.substr(kScheme.size());
    if (!LooksLikeTicket(ticket)) return TicketCheck::Malformed;
    ticketHash = Sha256Hex(ticket);

    std::optional<SessionRecord> session;
    {
        std::lock_guard lock(cacheMutex_);
        auto found = cache_.find(ticketHash);
        // Copied out, because another thread may clear the map once the lock is released.
        if (found != cache_.end()) session = found->second;
    }
    if (!session) {
        session = store_.FindSession(ticketHash);
        if (!session) return TicketCheck::Unknown;
        std::lock_guard lock(cacheMutex_);
        // Dropping everything bounds memory and costs only fresh store lookups.
        if (cache_.size() >= kMaxCachedSessions) cache_.clear();
        cache_[ticketHash] = *session;
    }
    // Tested for cached entries too. A ticket with expiresAt 1000 is valid at 999 and expired at
    // 1000.
    if (clock_() >= session->expiresAt) return TicketCheck::Expired;
    playerId = session->playerId;
    return TicketCheck::Valid;
}

}  // namespace luvora::backend
