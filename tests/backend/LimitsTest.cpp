// Hostile HTTP on raw sockets, rate limits, timeouts and the connection cap.
#include <gtest/gtest.h>

#include <utility>  // before Asio: Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>
#include <thread>

#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Drives a running server with malformed, slow, surplus and too frequent requests, and checks that
// it refuses or drops them while still serving others. Raw exchanges send exact bytes that a
// proper client would not produce, and their status is read from the response text, with 0
// standing for an empty or cut reply. HttpClient covers the ordinary requests made alongside. Each
// test starts a server of its own with the limits it needs, so connections and rate tokens do not
// carry over.
int StatusOf(const std::string& response) {
    // "HTTP/1.1 " is 9 characters and the status takes 3 more, so anything below 12 has no
    // complete status to read.
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::stoi(response.substr(9, 3));
}

// Brings the waits below a second, so tests that sit out a timeout finish quickly. The bounds in
// those tests are chosen with these values in mind and have to be raised along with them.
void ShortTimeouts(BackendConfig& config) {
    config.headerTimeout = std::chrono::milliseconds(800);
    config.bodyTimeout = std::chrono::milliseconds(300);
    config.idleTimeout = std::chrono::milliseconds(300);
}

struct RawCase {
    const char* label;
    std::string bytes;
    int status;
    const char* error;
};

// The limits are crossed in different ways. A declared length of 70000 exceeds 65536 and must be
// refused although only one byte of the body arrives. The chunked body declares no total: its
// first chunk of 0x10000 bytes is exactly 64 KiB, and the 16 bytes of the second go over.
const RawCase kRawCases[] = {
    {"not HTTP", "HELLO THERE\r\n\r\n", 400, "BadRequest"},
    {"unknown version", "GET /healthz HTTP/7.1\r\n\r\n", 400, "BadRequest"},
    {"no target", "GET  HTTP/1.1\r\nHost: x\r\n\r\n", 400, "BadRequest"},
    {"header past 8 KiB", "GET /healthz HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n", 431,
     "HeadersTooLarge"},
    {"many small headers past 8 KiB",
     [] {
         std::string request = "GET /healthz HTTP/1.1\r\n";
         // Each header takes 8 to 11 bytes, about 12000 together, so the sum passes 8192 although
         // no single header is long.
         for (int i = 0; i < 1200; ++i) request += "X-" + std::to_string(i) + ": v\r\n";
         return request + "\r\n";
     }(),
     431, "HeadersTooLarge"},
    {"declared body past 64 KiB", "POST /v1/login HTTP/1.1\r\nContent-Length: 70000\r\n\r\n{", 413,
     "PayloadTooLarge"},
    {"chunked body past 64 KiB",
     "POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n" + std::string(0x10000, ' ') +
         "\r\n10\r\n                \r\n0\r\n\r\n",
     413, "PayloadTooLarge"},
    {"bad chunk size", "POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\n{}\r\n0\r\n\r\n",
     400, "BadRequest"},
    {"negative length", "POST /v1/login HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400, "BadRequest"},
    {"two lengths", "POST /v1/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400,
     "BadRequest"},
};

TEST(RawHttp, MalformedRequestsGetAJsonErrorAndTheConnectionCloses) {
    RunningServer server("sqlite", ShortTimeouts);
    for (const RawCase& rawCase : kRawCases) {
        SCOPED_TRACE(rawCase.label);
        std::string response = RawExchange(server.Port(), rawCase.bytes);
        EXPECT_EQ(StatusOf(response), rawCase.status) << response.substr(0, 200);
        // With exceptions turned off, a body that is not JSON gives a discarded value, which is
        // not an object and so compares as an empty error below.
        auto body = json::parse(response.substr(response.find("\r\n\r\n") + 4), nullptr, false);
        EXPECT_EQ(body.is_object() ? body.value("error", "") : "", rawCase.error) << response.substr(0, 300);
        EXPECT_NE(response.find("Connection: close"), std::string::npos);
    }
    // The server still answers.
    EXPECT_EQ(server.Client().Send("GET", "/healthz").status, 200);
}

TEST(RawHttp, BodiesShorterOrLongerThanTheirLength) {
    RunningServer server("sqlite", ShortTimeouts);
    // Shorter: nothing is answered, and the body timeout closes the connection.
    auto started = std::chrono::steady_clock::now();
    // Two of the 50 promised bytes are sent, so the server keeps waiting for 48 more until the
    // body timeout of 300 ms.
    std::string shorter =
        RawExchange(server.Port(), "POST /v1/login HTTP/1.1\r\nContent-Length: 50\r\n\r\n{}");
    EXPECT_EQ(shorter, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));

    // Longer: the request is read at its length, and the extra bytes are a malformed next request.
    std::string longer =
        RawExchange(server.Port(), "POST /v1/login HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}GARBAGE\r\n\r\n");
    EXPECT_EQ(StatusOf(longer), 400);
    // The search starts at 1 to skip the first answer's status line at 0 and find the second
    // answer.
    auto second = longer.find("HTTP/1.1 400", 1);
    ASSERT_NE(second, std::string::npos) << longer;
    EXPECT_NE(longer.find("customId", 0), std::string::npos);  // the first answer judged the body "{}"
    EXPECT_NE(longer.find("BadRequest", second), std::string::npos);
}

TEST(RawHttp, IdleAndTricklingConnectionsAreClosed) {
    RunningServer server("sqlite", ShortTimeouts);
    net::io_context io;
    // Returns true once the server has closed the socket. Reads do not block: would_block means
    // the connection is still open, while end of file or a reset means it is closed. A write error
    // is overwritten by the read that follows, so the read alone decides.
    auto closedWithin = [&](tcp::socket& socket, std::chrono::milliseconds limit, bool trickle) {
        auto started = std::chrono::steady_clock::now();
        socket.non_blocking(true);
        char byte;
        while (std::chrono::steady_clock::now() - started < limit) {
            boost::system::error_code error;
            if (trickle) net::write(socket, net::buffer("G", 1), error);
            socket.read_some(net::buffer(&byte, 1), error);
            if (error && error != net::error::would_block) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    tcp::socket idle(io);
    idle.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
    EXPECT_TRUE(closedWithin(idle, std::chrono::milliseconds(2000), false));
    tcp::socket trickling(io);
    trickling.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
    // One byte every 50 ms keeps the connection from being idle, so what ends it is the 800 ms
    // limit on the whole header. A limit restarted by each byte would let it run past the 3
    // seconds.
    EXPECT_TRUE(closedWithin(trickling, std::chrono::milliseconds(3000), true));
}

TEST(RawHttp, TwoHundredSlowClientsDoNotHoldOrdinaryRequests) {
    RunningServer server("sqlite");  // default timeouts: the slow clients stay connected
    net::io_context io;
    std::vector<tcp::socket> slow;
    for (int i = 0; i < 200; ++i) {
        slow.emplace_back(io);
        slow.back().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), server.Port()));
    }
    // Set by the test and read by the trickling thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread trickler([&] {
        const std::string request = "GET /healthz HTTP/1.1\r\nHost: slow\r\n\r\n";
        // The request has 37 bytes and one goes out per second on each socket, so no slow client
        // finishes its header within the 3 seconds measured.
        for (std::size_t next = 0; !done && next < request.size(); ++next) {
            for (auto& socket : slow) {
                boost::system::error_code ignored;
                net::write(socket, net::buffer(&request[next], 1), ignored);
            }
            // The second is slept in ten parts, so the thread notices the end within about 100 ms
            // and join does not hold up the test.
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    HttpClient client = server.Client();
    auto [player, ticket] = LoginNew(client, "ordinary");
    auto slowest = std::chrono::steady_clock::duration::zero();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int answered = 0;
    while (std::chrono::steady_clock::now() < until) {
        auto started = std::chrono::steady_clock::now();
        Reply reply = client.Send("GET", "/v1/me/data", "", ticket);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - started);
        EXPECT_EQ(reply.status, 200);
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Read before the trickler is stopped, while the slow sockets are still open: 200 of them and
    // this client make the 201 expected below.
    Reply metrics = client.Send("GET", "/metrics");
    done = true;
    trickler.join();
    // An ordinary request takes about a millisecond; a stalled server would take seconds.
    EXPECT_LT(slowest, std::chrono::milliseconds(500));
    // Makes sure the slowest time was taken over a fair number of requests and not just a few.
    EXPECT_GT(answered, 20);
    EXPECT_NE(metrics.body.find("luvora_open_connections 201"), std::string::npos) << metrics.body;
}

TEST(RawHttp, ConnectionsPastTheCapAreRefused) {
    RunningServer server("sqlite", [](BackendConfig& config) { config.maxConnections = 3; });
    std::vector<HttpClient> held;
    for (int i = 0; i < 3; ++i) {
        held.emplace_back(server.Port());
        // A completed request proves that the server has accepted and counted the connection, so
        // the next one is certain to be the fourth.
        ASSERT_EQ(held.back().Send("GET", "/healthz").status, 200);
    }
    std::string refused = RawExchange(server.Port(), "GET /healthz HTTP/1.1\r\n\r\n");
    EXPECT_EQ(StatusOf(refused), 503);
    EXPECT_NE(refused.find("ServiceUnavailable"), std::string::npos);
    held.pop_back();  // closes one: a new connection is served again
    bool servedAgain = false;
    // The server learns of the closed connection with some delay, so the test retries for about a
    // second: 50 tries, 20 ms apart. Each try asks for its connection to be closed, so it does not
    // keep the freed place.
    for (int i = 0; i < 50 && !servedAgain; ++i) {
        servedAgain =
            StatusOf(RawExchange(server.Port(), "GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n")) == 200;
        if (!servedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(servedAgain);
}

TEST(RateLimits, PerAddressAndPerSessionBucketsAnswer429WithRetryAfter) {
    RunningServer server("sqlite", [](BackendConfig& config) { config.rateLimit = 2; });  // burst 4
    HttpClient first(server.Port(), "127.0.0.1");
    auto [player, ticket] = LoginNew(first, "limited");  // one token of 127.0.0.1
    // The login and these three requests use up the address's burst of 4, so the next request is
    // refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.Send("GET", "/v1/me/data", "", ticket).status, 200) << i;
    Reply limited = first.Send("GET", "/v1/me/data", "", ticket);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.Error(), "TooManyRequests");
    // At 2 tokens a second the next one is half a second away, and Retry-After counts in whole
    // seconds.
    EXPECT_EQ(limited.headers["Retry-After"], "1");
    // Monitoring is not limited.
    EXPECT_EQ(first.Send("GET", "/healthz").status, 200);

    // From another address the same session has spent its burst as well (3 of 4 + this one).
    HttpClient second(server.Port(), "127.0.0.2");
    EXPECT_EQ(second.Send("GET", "/v1/me/data", "", ticket).status, 200);
    // The second address has tokens left, so this refusal comes from the session's own bucket.
    EXPECT_EQ(second.Send("GET", "/v1/me/data", "", ticket).status, 429);
    // A fresh session from that address still has its own tokens.
    auto [other, otherTicket] = LoginNew(second, "other");
    EXPECT_EQ(second.Send("GET", "/v1/me/data", "", otherTicket).status, 200);
    // Tokens come back at the rate.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // 600 ms at 2 tokens a second brings back 1.2 tokens, enough for one request from both the
    // address and the session.
    EXPECT_EQ(first.Send("GET", "/v1/me/data", "", ticket).status, 200);
}

}  // namespace
}  // namespace luvora::backend::testing
