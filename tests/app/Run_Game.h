#pragma once

// Runs the game's program as a player or a script would, and collects what it printed.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace Oakrun_Test {

struct Run_Result {
    int exitCode;       // -1 when the program did not end normally
    std::string output; // stdout and stderr together
};

// `environment` goes before the program ("env -u DISPLAY"); the saved options go to `configDir`.
inline Run_Result runGame(const std::string& args, const std::filesystem::path& configDir,
                          const std::string& environment = "") {
    const std::string command = environment + " " + std::string(OAKRUN_BINARY) + " --config-dir " +
                                configDir.string() + " " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "could not start: " + command};
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe))
        out += buf.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace Oakrun_Test
