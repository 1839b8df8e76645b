#include "engine/platform/WebPage.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern "C" char** environ;

namespace Brackenfold::Engine {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why `address` is not a web address we pass on, or nullopt when it is one.
std::optional<std::string_view> refusal(std::string_view address) {
    if (address.empty()) return "it is empty";
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return "it holds a space, a control character or a non-ASCII byte";
    }
    std::string_view rest;
    if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else
        return "only http:// and https:// addresses are opened";
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return "it names no host";
    return std::nullopt;
}

// The address as it may appear in the log: bytes that could upset a terminal are escaped, and a long
// address is cut short.
std::string printable(std::string_view address) {
    constexpr std::size_t kLimit = 200;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < address.size() && i < kLimit; ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (address.size() > kLimit) out += "...";
    return out;
}

std::string pageErrorText(int error) {
    return std::generic_category().message(error);
}

// Starts `program address`; returns 0 and the process id, or the error.
int spawn(const std::string& program, std::string_view address, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int rc = posix_spawn_file_actions_init(&actions)) return rc;
    if (int rc = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return rc;
    }
    // A clean start: no blocked signals, the ones a game tends to ignore back to their defaults, its own
    // process group (a Ctrl-C meant for the game does not reach the browser), and no terminal input.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD})
        sigaddset(&defaults, signal);
    int rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (!rc) rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (!rc) rc = posix_spawnattr_setpgroup(&attributes, 0);
    if (!rc)
        rc = posix_spawnattr_setflags(&attributes,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    if (!rc) rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!rc) rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!rc) {
        std::string name = program;
        std::string argument(address);
        char* argv[] = {name.data(), argument.data(), nullptr};
        rc = posix_spawnp(&pid, name.c_str(), &actions, &attributes, argv, environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace

bool openWebPage(std::string_view address, Log& log, const std::string& program) {
    if (std::optional<std::string_view> why = refusal(address)) {
        log.warning("not opening the web page \"" + printable(address) + "\": " + std::string(*why));
        return false;
    }
    pid_t pid = 0;
    if (int rc = spawn(program, address, pid)) {
        log.warning("cannot start " + program + " to open a web page (" + pageErrorText(rc) + ")");
        return false;
    }
    // Reap it without waiting here. waitpid on this one id never takes another child's status; if the
    // game ignores SIGCHLD the kernel reaps it and waitpid just returns ECHILD.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        log.warning("started " + program + ", but cannot wait for it to end (" + e.what() +
                    "); it stays a zombie process until the game quits");
    }
    return true;
}

} // namespace Brackenfold::Engine
