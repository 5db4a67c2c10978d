// The luvora-backend executable: graceful SIGTERM, and no acknowledged write lost to SIGKILL.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>  // before Asio: Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>

#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;

/// luvora-backend run as a child process on a store.
class BackendProcess {
public:
    // Returns only once the server has announced its port, so a caller may connect at once. The
    // child's stderr goes into a pipe and the parent reads it line by line. If the server dies
    // first, the read hits end of file, port_ stays 0 and the expectation below fails.
    explicit BackendProcess(const std::string& storeUrl) {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);  // the access log
            close(pipeEnds[0]);
            // Port 0 lets the system pick a free port, which is why the real one has to be read
            // back from stderr. The cast matters: the variadic argument list must end in a null of
            // pointer type.
            execl(LUVORA_BACKEND_BINARY, LUVORA_BACKEND_BINARY, "--listen", "127.0.0.1:0", "--db",
                  storeUrl.c_str(), "--rate-limit", "0", "--threads", "2", static_cast<char*>(nullptr));
            // Reached only when execl failed. _exit skips the exit handlers and stdio buffers that
            // the fork copied from the test program.
            _exit(127);
        }
        // The parent must drop its own write end, or fgets would never see end of file after an
        // early death of the child and the test would hang.
        close(pipeEnds[1]);
        errors_ = fdopen(pipeEnds[0], "r");
        // The first line says the port: "luvora-backend: listening on port N (store ...)".
        char line[512];
        while (fgets(line, sizeof line, errors_)) {
            std::string text = line;
            auto at = text.find("listening on port ");
            if (at != std::string::npos) {
                // The searched text is 18 characters long, so the substring starts at the digits.
                // For "listening on port 40123 (store" stoi reads 40123 and stops at the space.
                port_ = std::uint16_t(std::stoi(text.substr(at + 18)));
                break;
            }
        }
        EXPECT_NE(port_, 0) << "luvora-backend did not start";
    }
    // Also runs when a failed ASSERT leaves the test early, so no server outlives its test. A
    // child that Wait() has reaped is not signalled again, since its pid may already belong to
    // another process.
    ~BackendProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (errors_) fclose(errors_);
    }
    std::uint16_t Port() const { return port_; }
    void Signal(int signal) { kill(pid_, signal); }
    /// The exit status, or -signal when killed.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    // Stays open for the life of the object: with the read end closed, a later write to stderr
    // would hit the child with SIGPIPE.
    FILE* errors_ = nullptr;
    std::uint16_t port_ = 0;
    bool exited_ = false;
};

// Runs each test once per store kind. The store belongs to the fixture and not to a process, so a
// test can end one backend and start another on the same data.
class Process : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LUVORA_SKIP_WITHOUT_STORE(GetParam());
        store = std::make_unique<TestStore>(GetParam());
    }
    std::unique_ptr<TestStore> store;
};

TEST_P(Process, SigtermFinishesTheRequestInFlightAndExitsZero) {
    BackendProcess backend(store->Url());
    ASSERT_NE(backend.Port(), 0);
    // Half a request is on the wire when the signal comes; the rest follows after it.
    std::string body = R"({"customId":"in-flight","createAccount":true})";
    std::string head =
        "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), backend.Port()});
    // The head promises 45 bytes of body but only the first 10 go out, so the server cannot answer
    // yet.
    boost::asio::write(socket, boost::asio::buffer(head + body.substr(0, 10)));
    // Gives the server time to read the partial request, so that the signal meets a request in
    // flight and not an unread connection. The second pause lets shutdown begin before the body is
    // completed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    backend.Signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    boost::asio::write(socket, boost::asio::buffer(body.substr(10)));
    std::string response;
    boost::system::error_code error;
    char chunk[1024];
    // Reads until the server closes the connection. The request does not ask for that, so the end
    // of the loop is itself part of the shutdown being tested.
    while (!error) {
        std::size_t got = socket.read_some(boost::asio::buffer(chunk), error);
        response.append(chunk, got);
    }
    EXPECT_EQ(response.rfind("HTTP/1.1 200", 0), 0u) << response;
    EXPECT_NE(response.find("sessionTicket"), std::string::npos);
    // Zero means the process handled the signal and left normally; death by the signal would give
    // -SIGTERM.
    EXPECT_EQ(backend.Wait(), 0);
}

TEST_P(Process, EveryAcknowledgedWriteSurvivesSigkillUnderLoad) {
    constexpr int kWriters = 6;
    // Each writer touches only its own element and the main thread reads them after the joins, so
    // no lock is needed.
    std::vector<int> acknowledged(kWriters, 0);
    std::vector<std::string> tickets;
    {
        BackendProcess backend(store->Url());
        ASSERT_NE(backend.Port(), 0);
        HttpClient setup(backend.Port());
        for (int i = 0; i < kWriters; ++i)
            tickets.push_back(LoginNew(setup, "writer-" + std::to_string(i)).second);
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.emplace_back([&, i] {
                HttpClient client(backend.Port());
                for (int n = 1; !stop; ++n) {
                    json data = {{"set", {{"counter", std::to_string(n)}}}, {"permission", "public"}};
                    json statistic = {{"statistics", {{{"name", "durable"}, {"value", n}}}}};
                    try {
                        if (client.Send("POST", "/v1/me/data", data.dump(), tickets[std::size_t(i)]).status !=
                            200)
                            break;
                        if (client
                                .Send("POST", "/v1/me/statistics", statistic.dump(), tickets[std::size_t(i)])
                                .status != 200)
                            break;
                    } catch (const std::exception&) {
                        break;  // the server is gone
                    }
                    // Set only after both writes of round n were answered with 200, which makes it
                    // a lower bound for what the store must hold.
                    acknowledged[std::size_t(i)] = n;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // SIGKILL cannot be caught, so the server gets no chance to flush anything it had
        // acknowledged but not yet stored.
        backend.Signal(SIGKILL);
        EXPECT_EQ(backend.Wait(), -SIGKILL);
        stop = true;
        for (auto& writer : writers) writer.join();
    }
    BackendProcess restarted(store->Url());
    ASSERT_NE(restarted.Port(), 0);
    HttpClient client(restarted.Port());
    std::string ticket = LoginNew(client, "reader").second;
    json board = client.Send("GET", "/v1/leaderboards/durable", "", ticket).json;
    std::map<std::string, int> ranked;
    for (const auto& entry : board["entries"]) ranked[entry["playerId"]] = entry["value"];
    for (int i = 0; i < kWriters; ++i) {
        SCOPED_TRACE("writer " + std::to_string(i));
        // Without one finished round the bounds below would prove nothing.
        EXPECT_GT(acknowledged[std::size_t(i)], 0);
        auto [player, own] = LoginNew(client, "writer-" + std::to_string(i));
        json data = client.Send("GET", "/v1/me/data", "", own).json;
        int stored = std::stoi(data["data"]["counter"]["value"].get<std::string>());
        // The write in flight at the kill may or may not have landed; every earlier one did.
        EXPECT_GE(stored, acknowledged[std::size_t(i)]);
        // With 41 acknowledged, the kill came during round 42, so 41 or 42 may be stored; round 43
        // was never sent.
        EXPECT_LE(stored, acknowledged[std::size_t(i)] + 1);
        EXPECT_GE(ranked[player], acknowledged[std::size_t(i)]);
    }
}

TEST_P(Process, SeedFillsTheStoreWithRankedPlayersAndTheirData) {
    std::string command =
        std::string(LUVORA_BACKEND_BINARY) + " seed --db '" + store->Url() + "' --players 120 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    BackendProcess backend(store->Url());
    ASSERT_NE(backend.Port(), 0);
    HttpClient client(backend.Port());
    // Must come before the login below, which adds a player. The newline in the searched text
    // keeps 1200 from passing as 120.
    EXPECT_NE(client.Send("GET", "/metrics").body.find("luvora_players 120\n"), std::string::npos);
    std::string ticket = LoginNew(client, "looker").second;
    json top = client.Send("GET", "/v1/leaderboards/Luvora%20Leaderboard?start=100", "", ticket).json;
    // Positions count from 0, so 120 ranked players leave 100 to 119 on this page. The looker has
    // posted no score and is not ranked.
    ASSERT_EQ(top["entries"].size(), 20u);
    const json& last = top["entries"][19];
    EXPECT_EQ(last["position"], 119);
    EXPECT_TRUE(last.contains("displayName"));
    json data =
        client.Send("GET", "/v1/players/" + last["playerId"].get<std::string>() + "/data", "", ticket).json;
    EXPECT_EQ(data["data"]["exp"]["value"], std::to_string(last["value"].get<int>()));
    EXPECT_TRUE(data["data"].contains("death") && data["data"].contains("win"));
}

INSTANTIATE_TEST_SUITE_P(Stores, Process, ::testing::ValuesIn(kStoreKinds));

}  // namespace
}  // namespace luvora::backend::testing
