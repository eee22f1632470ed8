#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Copies every warning and error of the engine's log, with the local time,
// into a text file a player can send to support. The file is bounded: once
// it would pass kMaxBytes it becomes "<path>.1" (replacing the older copy)
// and a new file is started. Lines are written as they come, from any
// thread. Other levels never reach the file.
class LogFile {
public:
    static constexpr int64_t kMaxBytes = 256 * 1024;

    // Starts copying to `path`; null when the file cannot be opened for
    // appending (the game then goes on without it). Copying stops when the
    // object is destroyed.
    static std::unique_ptr<LogFile> Open(const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    struct State;
    LogFile(std::string path, std::shared_ptr<State> state);

    std::string path_;
    std::shared_ptr<State> state_;
    int sink_ = 0;
};

}  // namespace engine
