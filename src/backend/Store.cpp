// Opening a store by URL, and the schema version check both stores share.
#include "backend/Store.h"

#include "backend/Migrations.h"
#include "backend/PostgresStore.h"
#include "backend/SqliteStore.h"

namespace luvora::backend {

void CheckSchemaVersion(std::int64_t stored, std::size_t known) {
    if (stored > std::int64_t(known)) {
        throw StoreError("the database has schema version " + std::to_string(stored) +
                         ", newer than this luvora-backend knows (" + std::to_string(known) +
                         "); run a newer luvora-backend");
    }
}

std::unique_ptr<Store> OpenStore(const std::string& url, std::size_t poolSize) {
    if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(url.substr(7), poolSize);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(url, poolSize);
    }
    throw StoreError("unknown database URL (expected sqlite:PATH or postgresql://...)");
}

std::string RedactStoreUrl(const std::string& url) {
    // ...?password=secret&...: the libpq parameter form.
    if (auto at = url.find("password="); at != std::string::npos) {
        auto end = url.find('&', at);
        return RedactStoreUrl(url.substr(0, at)) + "password=***" +
               (end == std::string::npos ? "" : url.substr(end));
    }
    // postgresql://user:password@host/...: hide what lies between the first ':' after the
    // scheme and the '@'.
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace luvora::backend
