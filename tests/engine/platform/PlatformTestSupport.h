#pragma once

// Shared pieces of the platform tests: a throw-away folder, whole-file reads and writes, and log look-ups.

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace PlatformTest {

using namespace Brackenfold::Engine;
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        for (;;) {
            path_ = fs::temp_directory_path() /
                    ("oakrun-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            if (fs::create_directory(path_)) break; // a leftover of an earlier run: take the next name
        }
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of everything directly in `folder`, sorted.
inline std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> warnings(const Log& log) {
    std::vector<std::string> texts;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Warning) texts.push_back(line.text);
    return texts;
}

// A log that keeps its lines and prints nothing.
inline Log quietLog() {
    Log log;
    log.setCapture(true);
    log.setPrinting(false);
    return log;
}

} // namespace PlatformTest
