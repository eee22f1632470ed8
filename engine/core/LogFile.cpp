/*
 * Registers a log sink that stamps warnings and errors and appends them to a size-bounded file.
 * Open prepares the state first, so the sink is added only once the file is usable. The sink holds
 * just a weak reference to that state, whose mutex serialises writing and rotation.
 */
#include "engine/core/LogFile.h"

#include <cstdio>
#include <mutex>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace engine {

struct LogFile::State {
    std::mutex mu;
    std::string path;
    std::FILE* file = nullptr;
    int64_t bytes = 0;

    ~State() {
        if (file != nullptr)
            std::fclose(file);
    }

    bool Reopen() {
        file = std::fopen(path.c_str(), "a");
        if (file == nullptr)
            return false;
        // Append mode need not start at the end, so seek before reading the size; text from
        // earlier runs counts towards the bound.
        std::fseek(file, 0, SEEK_END);
        bytes = std::ftell(file);
        return true;
    }

    void Write(LogLevel level, std::string_view text) {
        const DateTime now = DateTime::Now();
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d [%s] ", now.Year(),
                      now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second(),
                      level == LogLevel::Error ? "error" : "warning");
        std::string line = stamp;
        line.append(text);
        line += '\n';

        // One line longer than the bound is cut rather than lost.
        if (int64_t(line.size()) > kMaxBytes) {
            line.resize(size_t(kMaxBytes - 1));
            line += '\n';
        }

        std::lock_guard<std::mutex> lock(mu);
        if (file == nullptr)
            return;
        // With 262100 bytes written, a 44-byte line still fits exactly and a 45-byte one rotates
        // first. An empty file is never rotated.
        if (bytes > 0 && bytes + int64_t(line.size()) > kMaxBytes) {
            std::fclose(file);
            file = nullptr;
            std::rename(path.c_str(), (path + ".1").c_str());
            if (!Reopen())
                return;
        }
        if (std::fwrite(line.data(), 1, line.size(), file) == line.size())
            bytes += int64_t(line.size());
        std::fflush(file);
    }
};

LogFile::LogFile(std::string path, std::shared_ptr<State> state)
    : path_(std::move(path)), state_(std::move(state)) {
    // Log calls copies of its sinks, so one may run after RemoveSink. Locking the weak pointer
    // then either fails or keeps the state alive until the write ends.
    std::weak_ptr<State> weak = state_;
    sink_ = Log::AddSink([weak](LogLevel level, std::string_view text) {
        if (level < LogLevel::Warning)
            return;
        if (std::shared_ptr<State> s = weak.lock())
            s->Write(level, text);
    });
}

LogFile::~LogFile() {
    Log::RemoveSink(sink_);
}

std::unique_ptr<LogFile> LogFile::Open(const std::string& path) {
    auto state = std::make_shared<State>();
    state->path = path;
    if (!state->Reopen())
        return nullptr;
    return std::unique_ptr<LogFile>(new LogFile(path, std::move(state)));
}

}  // namespace engine
