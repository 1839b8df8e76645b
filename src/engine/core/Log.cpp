/*
 * Counts, keeps and prints log lines as three independent steps, so muting or the print level
 * changes neither the counts nor the kept lines.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Brackenfold::Engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) ++warnings_;
    if (level == LogLevel::Error) ++errors_;
    if (capture_) lines_.push_back({level, std::string(text)});
    // A string_view need not end in a zero byte, so its length is passed along with the pointer.
    if (printing_ && level >= printLevel_)
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

bool Log::contains(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_)
        if (line.level == level && line.text == text) return true;
    return false;
}

} // namespace Brackenfold::Engine
