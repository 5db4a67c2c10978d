// luvora-backend: serves accounts, sessions, leaderboards and player data; `seed` fills a store.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "backend/BackendServer.h"
#include "backend/Seed.h"
#include "backend/Store.h"

namespace {

using luvora::backend::BackendConfig;

/// "ADDR:PORT" or "[IPv6]:PORT" into the config; false when malformed.
bool ParseListen(const std::string& text, BackendConfig& config) {
    // The last colon splits the text, so the colons inside an IPv6 address stay in the address:
    // "[::1]:8080" gives "[::1]" and "8080".
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    std::string address = text.substr(0, colon);
    // The brackets are only notation and come off before the address is stored. The size test
    // leaves "[]", which has nothing between them, as it is.
    if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
        address = address.substr(1, address.size() - 2);
    }
    std::string port = text.substr(colon + 1);
    // At most five digits and nothing else may reach std::stoul, which would throw on other text.
    // The largest value it can return here is 99999, so the range check below still has to refuse
    // 65536 and up.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long number = std::stoul(port);
    if (number > 65535) return false;
    // The config is written only after every check has passed, so a false return leaves it as it
    // was.
    config.listenAddress = address;
    config.port = std::uint16_t(number);
    return true;
}

/// content/ads in the working folder or one of its parents, else beside the executable (the
/// source tree above a build folder, or PREFIX/share/luvora); empty when there is none.
std::string FindAdsFolder(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code error;
    // With an error_code, a missing or unreadable folder counts as "not here" instead of throwing
    // and ending the search.
    auto holds = [&](const fs::path& folder) { return fs::is_regular_file(folder / "ads.json", error); };
    for (fs::path folder = fs::current_path(error); !folder.empty(); folder = folder.parent_path()) {
        if (holds(folder / "content" / "ads")) return (folder / "content" / "ads").string();
        // The parent of the root is the root itself, never an empty path, so without this test the
        // walk up would not end.
        if (folder == folder.parent_path()) break;
    }
    // The link names the running binary even when it was started through PATH or a symbolic link.
    // Where it can't be resolved, argv[0] is taken relative to the working folder.
    fs::path executable = fs::canonical("/proc/self/exe", error);
    if (error) executable = fs::absolute(argv0, error);
    for (fs::path folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (holds(folder / "content" / "ads")) return (folder / "content" / "ads").string();
        // For PREFIX/bin/luvora-backend the walk tests PREFIX/bin first, then finds
        // PREFIX/share/luvora/content/ads one step up.
        if (holds(folder / "share" / "luvora" / "content" / "ads"))
            return (folder / "share" / "luvora" / "content" / "ads").string();
        if (folder == folder.parent_path()) break;
    }
    return "";
}

// Runs until a stop signal and returns the exit code: 1 when the server can't start, 0 after an
// orderly stop.
int Serve(BackendConfig config) {
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    // Both texts are copied here because config is moved into the server below and can't be read
    // afterwards.
    std::string store = luvora::backend::RedactStoreUrl(config.database);
    std::string adsFolder = config.adsFolder;
    luvora::backend::BackendServer server(std::move(config));
    try {
        server.Start();
    } catch (const std::exception& error) {
        std::cerr << "luvora-backend: " << error.what() << '\n';
        return 1;
    }
    // The port comes from the server, not the config: with port 0 the real number is known only
    // after Start.
    std::cerr << "luvora-backend: listening on port " << server.Port() << " (store " << store << ", "
              << (adsFolder.empty() ? std::string("no house ads") : "house ads from " + adsFolder) << ")"
              << std::endl;
    int received = 0;
    // The main thread sleeps here. sigwait takes the signal as an ordinary return value, so the
    // code after it may print and lock freely, which a signal handler may not.
    sigwait(&stopSignals, &received);
    std::cerr << "luvora-backend: stopping (" << (received == SIGTERM ? "SIGTERM" : "SIGINT")
              << "), finishing requests in flight" << std::endl;
    // The signals are still blocked here, so a second Ctrl+C stays pending and doesn't cut the
    // stop short.
    server.Stop();
    std::cerr << "luvora-backend: stopped" << std::endl;
    return 0;
}

int Seed(const std::string& database, std::size_t players) {
    try {
        auto store = luvora::backend::OpenStore(database, 1);
        // The progress text starts with a carriage return, so it rewrites a single console line;
        // the newline after the call ends that line.
        luvora::backend::SeedStore(*store, players, 20261225, [&](std::size_t done) {
            std::cerr << "\rluvora-backend: seeded " << done << " of " << players << std::flush;
        });
        std::cerr << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "\nluvora-backend: seed failed: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"luvora-backend: the game's server for accounts, leaderboards and player data"};
    // No subcommand means serve, so zero has to be allowed.
    app.require_subcommand(0, 1);

    BackendConfig config;
    std::string listen = "127.0.0.1:8080";
    double ticketHours = 24;
    app.add_option("--listen", listen, "address and port to serve, ADDR:PORT (port 0: any free port)")
        ->envname("LUVORA_BACKEND_LISTEN")
        ->capture_default_str();
    // Options bound straight to config take their defaults from BackendConfig. A command line
    // value wins over the environment variable, which wins over the default.
    app.add_option("--db", config.database, "store: sqlite:PATH or postgresql://user@host/db")
        ->envname("LUVORA_BACKEND_DB")
        ->capture_default_str();
    app.add_option("--threads", config.ioThreads, "I/O threads (0: one per core)")
        ->envname("LUVORA_BACKEND_THREADS")
        ->capture_default_str();
    app.add_option("--store-workers", config.storeWorkers, "threads that run requests and wait on the store")
        ->envname("LUVORA_BACKEND_STORE_WORKERS")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--rate-limit", config.rateLimit,
                   "requests a second per address and per session, burst twice that; 0 turns limits off")
        ->envname("LUVORA_BACKEND_RATE_LIMIT")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--ticket-hours", ticketHours, "how long a session ticket is valid")
        ->envname("LUVORA_BACKEND_TICKET_HOURS")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--max-connections", config.maxConnections,
                   "open connections at most; more are refused 503")
        ->envname("LUVORA_BACKEND_MAX_CONNECTIONS")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();

    std::string ads;
    app.add_option("--ads", ads,
                   "house ads folder (its ads.json and media); default: content/ads of the game, "
                   "'off' for none")
        ->envname("LUVORA_BACKEND_ADS");

    auto* seed = app.add_subcommand("seed", "fill a store with made-up players for load runs");
    // The seed command has its own required --db, so LUVORA_BACKEND_DB and the server's default
    // store never decide which store gets filled.
    std::string seedDatabase;
    std::size_t players = 0;
    seed->add_option("--db", seedDatabase, "store: sqlite:PATH or postgresql://...")->required();
    seed->add_option("--players", players, "how many players to add")->required()->check(CLI::PositiveNumber);

    CLI11_PARSE(app, argc, argv);
    // Seeding comes before the listen address is parsed, so a malformed LUVORA_BACKEND_LISTEN
    // doesn't stop it.
    if (seed->parsed()) return Seed(seedDatabase, players);
    if (!ParseListen(listen, config)) {
        std::cerr << "luvora-backend: --listen must be ADDR:PORT, not '" << listen << "'\n";
        return 2;
    }
    // Fractions of an hour count: 1.5 hours become 5400 seconds. A remaining part of a second is
    // cut off.
    config.ticketLifetimeSeconds = std::int64_t(ticketHours * 3600);
    // An empty value means the option was not given and starts the search; "off" leaves the folder
    // at the config's default.
    if (ads.empty()) {
        config.adsFolder = FindAdsFolder(argv[0]);
    } else if (ads != "off") {
        config.adsFolder = ads;
    }
    return Serve(std::move(config));
}
