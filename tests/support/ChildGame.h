#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A program, usually the real game, in a child process with its output in
// files: started, waited for within a limit, and killed when the test is done
// with it, however the test ends.
class ChildGame {
public:
    ChildGame() = default;
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;
    ~ChildGame() { Kill(); }

    // The game this build made.
    static std::string Program() { return std::string(COIN_BINARY_DIR) + "/bin/coinpusher"; }

    // Starts `argv` (argv[0] the program's path) with stdout and stderr in
    // those files; returns at once.
    void Start(std::vector<std::string> argv, const std::filesystem::path& out,
               const std::filesystem::path& err) {
        Kill();
        exitCode_ = -1;
        signal_ = 0;
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }

    // Whether it still runs; once it has ended, ExitCode() and Signalled() say how.
    bool Running() {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        Ended(status);
        return false;
    }
    // Its exit code once it has ended by itself, -2 if a signal ended it, -1
    // while it still runs after `seconds`.
    int Wait(double seconds, std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Running()) {
            if (std::chrono::steady_clock::now() >= end)
                return -1;
            std::this_thread::sleep_for(poll);
        }
        return signal_ ? -2 : exitCode_;
    }
    // Waits for the program to write `file`; false if it ends or `seconds`
    // pass first.
    bool WaitFor(const std::filesystem::path& file, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (std::filesystem::exists(file))
                return true;
            if (!Running())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Sends `signal` while it runs; returns at once.
    bool Signal(int signal) { return Running() && ::kill(pid_, signal) == 0; }
    // Sends `signal` and waits for the end; true if that signal ended it.
    bool Kill(int signal = SIGKILL) {
        if (!Signal(signal))
            return false;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        Ended(status);
        return signal_ == signal;
    }

    int ExitCode() const { return exitCode_; }
    // The signal that ended it, 0 if none did.
    int Signalled() const { return signal_; }

private:
    void Ended(int status) {
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    pid_t pid_ = -1;
    int exitCode_ = -1;
    int signal_ = 0;
};

}  // namespace testsupport
