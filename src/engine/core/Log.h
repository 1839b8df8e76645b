#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Lines go to stderr (unless muted) and to any listeners; it counts warnings and errors for
// the run summary and can keep the lines it saw, so that tests can check exact texts.
class Log {
public:
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Keep every line from now on (tests); `lines()` returns them.
    void setCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    bool contains(LogLevel level, std::string_view text) const;
    // Lines are printed to stderr at or above this level (Debug prints everything).
    void setPrintLevel(LogLevel level) { printLevel_ = level; }
    void setPrinting(bool on) { printing_ = on; }

    int warningCount() const { return warnings_; }
    int errorCount() const { return errors_; }

private:
    bool capture_ = false;
    bool printing_ = true;
    LogLevel printLevel_ = LogLevel::Info;
    int warnings_ = 0;
    int errors_ = 0;
    std::vector<LogLine> lines_;
};

} // namespace Brackenfold::Engine
