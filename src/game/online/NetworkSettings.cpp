// Opening the network settings.
#include "game/online/NetworkSettings.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace luvora {

void OpenAndroidWirelessSettings(AndroidBridge& bridge) {
    // Both references are released when they go out of scope, also when a later step throws.
    const AndroidBridge::ObjectPtr activity = bridge.CurrentActivity();
    const AndroidBridge::ObjectPtr intent = bridge.NewIntent(kWirelessSettingsAction);
    bridge.StartActivity(*activity, *intent);
}

const std::vector<std::vector<std::string>>& DesktopNetworkSettingsTools() {
    static const std::vector<std::vector<std::string>> tools = {
        {"gnome-control-center", "network"},
        {"systemsettings", "kcm_networkmanagement"},
        {"nm-connection-editor"},
    };
    return tools;
}

// Tools are the outer loop and folders the inner one, so the order of the tools wins over the
// order of the folders: the first tool in the last folder is chosen before the second tool in the
// first folder.
std::optional<std::vector<std::string>> FindNetworkSettingsTool(std::string_view searchPath) {
    for (const auto& tool : DesktopNetworkSettingsTools()) {
        std::string_view rest = searchPath;
        while (true) {
            const std::size_t colon = rest.find(':');
            // Without a colon the count is npos and the folder is all that is left.
            // "/usr/bin:/bin" gives "/usr/bin", then "/bin", and the loop ends there.
            const std::string_view folder = rest.substr(0, colon);
            // An empty entry, as in "/bin::/usr/bin", is skipped and not taken as the current
            // folder.
            if (!folder.empty()) {
                const std::filesystem::path program = std::filesystem::path(folder) / tool.front();
                // With an error code a missing or unreadable folder counts as "no such program"
                // instead of throwing.
                std::error_code error;
                if (std::filesystem::is_regular_file(program, error) &&
                    ::access(program.c_str(), X_OK) == 0) {
                    std::vector<std::string> arguments = tool;
                    // RunDetached uses execv, which does not search PATH, so the bare name has to
                    // become the full path.
                    arguments.front() = program.string();
                    return arguments;
                }
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return std::nullopt;
}

Status RunDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return Status::Failure("nothing to run");
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which stay alive through the call; the forked
    // processes have their own copy of that memory. execv wants non-const pointers and a null
    // entry at the end.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Close-on-exec is what turns a successful exec into an end of file for the reader, and it
    // keeps the pipe out of the started tool.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return Status::Failure(std::string("pipe: ") + std::strerror(errno));
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return Status::Failure(std::string("fork: ") + std::strerror(errno));
    }
    if (middle == 0) {
        // The middle process starts the tool in a new session and exits at once, so the tool is
        // adopted by init and never left as a zombie of the game.
        ::close(pipeEnds[0]);
        ::setsid();
        const pid_t tool = ::fork();
        if (tool == 0) {
            ::execv(argv[0], argv.data());
            // errno is saved at once because write may change it. The pipe is the only way to
            // report this failure, since the game does not wait for the tool itself and never sees
            // its exit code 127.
            const int failure = errno;
            (void)!::write(pipeEnds[1], &failure, sizeof failure);
            ::_exit(127);
        }
        ::_exit(tool < 0 ? 1 : 0);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    // This waits only for the middle process, which exits right after its fork, not for the tool.
    // A signal may interrupt the wait, so EINTR repeats it.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec (close-on-exec) or carries the exec's errno.
    int failure = 0;
    // The read ends when data arrives or the last write end closes: the parent's was closed above,
    // the middle process's went with its exit, and the tool's goes with its exec or exit. If the
    // parent kept its own end open, a successful start would block here forever.
    ssize_t got;
    while ((got = ::read(pipeEnds[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(pipeEnds[0]);
    // A non-zero exit of the middle process means that the second fork failed, so no tool exists
    // and the pipe carried nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Status::Failure("could not start " + arguments.front());
    // A full int is the errno of the failed exec, for example ENOENT; end of file gives 0 bytes
    // and means the tool is running.
    if (got == static_cast<ssize_t>(sizeof failure))
        return Status::Failure(arguments.front() + ": " + std::strerror(failure));
    return Status::Ok();
}

void OpenWirelessSettings() {
    if (AndroidBridge* bridge = AndroidBridge::Current()) {
        OpenAndroidWirelessSettings(*bridge);
        return;
    }
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is unset, and a string_view must not be built from null. The
    // empty text has one empty folder, so the search finds nothing.
    const auto tool = FindNetworkSettingsTool(path ? path : "");
    if (!tool) {
        Log::Info("AdsManager: no network settings tool is installed; open the system's network settings");
        return;
    }
    if (Status started = RunDetached(*tool); !started) {
        Log::Info("AdsManager: could not open the network settings: {}", started.Reason());
        return;
    }
    Log::Info("AdsManager: opened the network settings with {}", tool->front());
}

}  // namespace luvora
