// Display names, ids, keys and values: what the rules accept and refuse.
#include <gtest/gtest.h>

#include "backend/Sha256.h"
#include "backend/Store.h"
#include "backend/TextRules.h"

namespace luvora::backend {
namespace {

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding spills into a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(StoreUrls, PasswordsAreHiddenInLogs) {
    EXPECT_EQ(RedactStoreUrl("postgresql://luvora:hunter2@db/luvora"), "postgresql://luvora:***@db/luvora");
    EXPECT_EQ(RedactStoreUrl("postgresql://luvora@/luvora?host=/tmp&password=hunter2&sslmode=off"),
              "postgresql://luvora@/luvora?host=/tmp&password=***&sslmode=off");
    EXPECT_EQ(RedactStoreUrl("sqlite:/var/lib/luvora.db"), "sqlite:/var/lib/luvora.db");
}

}  // namespace
}  // namespace luvora::backend
