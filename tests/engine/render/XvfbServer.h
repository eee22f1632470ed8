#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace rendertest {

// A private X server (Xvfb) on a free display for tests that open windows,
// with Mesa's software renderer. Stopped when destroyed.
class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // Starts the server and points DISPLAY at it; false when none could start.
    bool Start() {
        if (pid_ > 0)
            return true;
        const int first = 100 + static_cast<int>(::getpid() % 400);
        for (int n = first; n < first + 40; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st {};
            if (::stat(lock.c_str(), &st) == 0 || ::stat(socket.c_str(), &st) == 0)
                continue;
            const std::string display = ":" + std::to_string(n);
            const pid_t pid = ::fork();
            if (pid == 0) {
                const int devnull = ::open("/dev/null", O_RDWR);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
                ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x2100x24",
                         "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid < 0)
                return false;
            for (int i = 0; i < 100; ++i) {
                if (::stat(socket.c_str(), &st) == 0) {
                    pid_ = pid;
                    display_ = display;
                    ::setenv("DISPLAY", display.c_str(), 1);
                    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
                    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
                    return true;
                }
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    break;  // it died (display taken meanwhile): try the next
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        return false;
    }

    void Stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    const std::string& display() const { return display_; }

    // One server shared by every test of the process.
    static XvfbServer& Shared() {
        static XvfbServer* server = [] {
            auto* s = new XvfbServer();
            s->Start();
            std::atexit([] { Shared().Stop(); });
            return s;
        }();
        return *server;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace rendertest
