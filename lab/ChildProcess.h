#pragma once

#include <sys/types.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

// A program run as a process of its own, in its own process group, its
// standard output and error read together through one pipe, of which the last
// lines are kept. It ends with the process that started it, however that
// ends. Not copyable; the destructor kills a process still running.
class ChildProcess {
public:
    // How it ended.
    struct Exit {
        // The exit code, or none when a signal ended it.
        std::optional<int> code;
        int signal = 0;
    };

    // Starts `program` with `args` (without the program name); an Error with
    // the reason when it cannot be started.
    static engine::Result<std::unique_ptr<ChildProcess>> Start(const std::string& program,
                                                               const std::vector<std::string>& args,
                                                               size_t keepLines = 40);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The pipe to wait on with poll(), or -1 once it is closed.
    int OutputFd() const { return fd_; }
    // Reads what the pipe holds now without waiting; closes it at its end.
    void ReadOutput();
    // Reaps the process if it has ended, without waiting; its exit when it has.
    std::optional<Exit> TryWait();
    // Ends the process group at once (SIGKILL).
    void Kill();
    // The last lines of its output, oldest first; a line still open comes last.
    std::string LastOutput() const;
    pid_t Pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int fd, size_t keepLines) : pid_(pid), fd_(fd), keep_(keepLines) {}
    void Append(const char* data, size_t n);

    pid_t pid_;
    int fd_;
    size_t keep_;
    std::deque<std::string> lines_;
    std::string partial_;
    std::optional<Exit> exit_;
};
