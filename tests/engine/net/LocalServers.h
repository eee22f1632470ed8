#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace testsupport {

// A cpp-httplib server on 127.0.0.1 at a free port, serving in a background
// thread until destroyed.
template <typename Server>
class LocalServer {
public:
    template <typename... Args>
    explicit LocalServer(Args&&... args) : server_(std::forward<Args>(args)...) {}

    // Routes are added on server() before Start.
    Server& server() { return server_; }

    bool Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            return false;
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return server_.is_running();
    }

    ~LocalServer() {
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    int port() const { return port_; }

private:
    Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A socket listening on 127.0.0.1 that never accepts nor answers: the kernel
// completes connections into its backlog and requests wait for ever.
class SilentListener {
public:
    explicit SilentListener(int backlog = 16) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd_, backlog) == 0) {
            socklen_t len = sizeof addr;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
            port_ = ntohs(addr.sin_port);
        }
    }
    ~SilentListener() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port that nothing listens on (bound once, then released).
inline int ClosedPort() {
    SilentListener probe;
    return probe.port();
}

}  // namespace testsupport
