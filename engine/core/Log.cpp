/*
 * Sends each log line to stderr, subject to the switch and level, and then to every registered
 * sink whatever those settings are. All calls share one state object, built on first use.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    // Guards the sinks; the store's threads may log too.
    std::mutex mu;
    bool enabled = true;
    LogLevel consoleLevel = LogLevel::Info;
    // Ids count up and are not reused, so a stale id cannot remove a newer sink; the map also
    // calls sinks in the order they were added.
    int nextId = 1;
    std::map<int, Log::Sink> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.enabled && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    // Sinks run from a copy after the lock is released, since the mutex is not recursive and a
    // sink may call Log again. A sink removed meanwhile can therefore still get this line.
    std::map<int, Log::Sink> sinks;
    {
        // A sink may remove itself while being called.
        std::lock_guard<std::mutex> lock(s.mu);
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks)
        sink(level, text);
}

void Log::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Log::IsEnabled() {
    return State().enabled;
}
void Log::SetConsoleLevel(LogLevel level) {
    State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mu);
    s.sinks.erase(id);
}

}  // namespace engine
