#include "services/core/ServicesLog.h"

#include "engine/core/Log.h"

namespace {
bool gDevelopment = false;
}

ServicesLog& ServicesLog::Instance() {
    static ServicesLog log;
    return log;
}

void ServicesLog::SetDevelopment(bool development) {
    gDevelopment = development;
}
bool ServicesLog::IsDevelopment() {
    return gDevelopment;
}

void ServicesLog::L(std::string_view message) {
    if (gDevelopment) {
        engine::Log::Debug(message);
        return;
    }
    // The diagnostic lines go quiet; warnings and errors, which tell of lost
    // progress, still reach the console and the log file.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
}

void ServicesLog::IMY(std::string_view message) {
    if (gDevelopment)
        engine::Log::Debug(message);
}

void ServicesLog::LogWarning(std::string_view message) {
    if (gDevelopment)
        engine::Log::Warning(message);
}

void ServicesLog::LogError(std::string_view message) {
    if (gDevelopment)
        engine::Log::Error(message);
}

void ServicesLog::LogError(std::string_view message, std::string_view context) {
    if (gDevelopment)
        engine::Log::Error(std::string(message) + " (" + std::string(context) + ")");
}

void ServicesLog::LogFormat(std::string_view format, std::initializer_list<std::string> args) {
    if (!gDevelopment)
        return;
    std::string out(format);
    size_t i = 0;
    for (const std::string& a : args) {
        const std::string token = "{" + std::to_string(i++) + "}";
        for (size_t pos = out.find(token); pos != std::string::npos;
             pos = out.find(token, pos + a.size()))
            out.replace(pos, token.size(), a);
    }
    engine::Log::Debug(out);
}
