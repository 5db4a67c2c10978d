// libFuzzer target: raw bytes through the HTTP request parser (with the server's limits) and,
// when they form a request, through routing and the routes on an in-memory store.
//   cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUVORA_FUZZ=ON
//   cmake --build build/fuzz --target luvora-fuzz-backend-request
//   build/fuzz/luvora-fuzz-backend-request -dict=fuzz/backend-request.dict -max_total_time=600
#include <utility>  // before Beast: Boost 1.74 uses std::exchange without including it

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "backend/Api.h"
#include "backend/Leaderboards.h"
#include "backend/Metrics.h"
#include "backend/Sessions.h"
#include "backend/Store.h"

namespace {

using namespace luvora::backend;
namespace http = boost::beast::http;

struct Service {
    std::unique_ptr<Store> store = OpenStore("sqlite::memory:", 1);
    Leaderboards leaderboards;
    Metrics metrics;
    Sessions sessions{*store, 3600, [] { return std::int64_t(1'800'000'000); }};
    Api api{*store, leaderboards, sessions, metrics, ApiLimits{0}};
    std::string ticket;

    Service() {
        auto login =
            api.Handle({"POST", "/v1/login", R"({"customId":"fuzz","createAccount":true})", "", "f"});
        ticket = login.body.substr(login.body.find("sessionTicket") + 16, 43);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Service service;
    if (size == 0) return 0;
    // The first byte chooses whether the request carries the fuzz player's valid ticket, so the
    // authenticated routes are reached too.
    bool withTicket = data[0] & 1;
    http::request_parser<http::string_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(64 * 1024);
    parser.eager(true);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(data + 1, size - 1), error);
    if (!error && !parser.is_done()) parser.put_eof(error);
    if (error || !parser.is_done()) return 0;
    auto& request = parser.get();
    ApiRequest apiRequest{
        std::string(request.method_string()), std::string(request.target()), request.body(),
        withTicket ? "Bearer " + service.ticket : std::string(request[http::field::authorization]), "fuzz"};
    ApiResponse response = service.api.Handle(apiRequest);
    // Bad input is a 4xx, never a 5xx.
    if (response.status >= 500) __builtin_trap();
    return 0;
}
