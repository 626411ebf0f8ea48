/*
 * Echoes, stores and searches log lines. Searches and counts see only stored entries, not those
 * dropped at the cap.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace Kelvane::Engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::add(LogLevel level, std::string text) {
    // Echoed before the text is moved into the list, and before the cap is tested, so dropped
    // lines still reach stderr.
    if (echo_) std::fprintf(stderr, "[%s] %s\n", toString(level), text.c_str());
    if (entries_.size() < kMaxEntries)
        entries_.push_back({level, std::move(text)});
    else
        ++dropped_;
}

std::size_t Log::count(LogLevel level) const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}

bool Log::contains(const std::string& fragment) const {
    for (auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace Kelvane::Engine
