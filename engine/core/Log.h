#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's log. Output goes to stderr unless disabled or redirected; tests
// capture lines through a sink. Never pass secrets to it.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Switches console output on or off; sinks still receive every line.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Lines below this level are not printed to the console (sinks get all).
    static void SetConsoleLevel(LogLevel level);

    // Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace engine
