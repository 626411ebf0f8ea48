#pragma once
// The engine's log. Lines are kept so tests and the run report can read
// them, up to kMaxEntries (a run of hours that warns every frame keeps its
// memory flat; later lines are counted, and still echoed); echoing to stderr
// is optional.
#include <string>
#include <vector>

namespace Kelvane::Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string text) { add(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { add(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { add(LogLevel::Error, std::move(text)); }
    void add(LogLevel level, std::string text);

    static constexpr std::size_t kMaxEntries = 10000;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::size_t dropped() const { return dropped_; }
    std::size_t count(LogLevel level) const;
    bool contains(const std::string& fragment) const;
    void clear() {
        entries_.clear();
        dropped_ = 0;
    }
    void setEcho(bool echo) { echo_ = echo; }

private:
    std::vector<LogEntry> entries_;
    std::size_t dropped_ = 0;
    bool echo_ = false;
};

const char* toString(LogLevel level);

}  // namespace Kelvane::Engine
