#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace engine {

struct HttpClientOptions {
    // Larger bodies fail the request with an error saying so.
    std::size_t maxBodyBytes = 8u * 1024u * 1024u;
    int maxRedirects = 5;
    // Extra trusted certificates (PEM file); empty uses the system store.
    // Certificates and host names are always verified.
    std::string caBundlePath;
};

// Time-outs below one millisecond count as one millisecond.
struct HttpRequestOptions {
    double connectTimeoutSeconds = 10.0;
    // The whole transfer, connection and redirects included.
    double totalTimeoutSeconds = 30.0;
    std::vector<std::pair<std::string, std::string>> headers;
};

// HTTP and HTTPS requests that run without blocking the frame. Poll, once per
// frame, advances every transfer and runs the callbacks of finished ones, on
// the thread that calls Poll and never inside Get or Post. Only http and
// https URLs are accepted, also for redirects. Not thread-safe: use from the
// main thread. Do not destroy the client from one of its callbacks.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // `userAgent` names the game and its version, e.g. "coinpusher/0.1.0".
    explicit HttpClient(std::string userAgent, HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestHandle Get(const std::string& url, Callback callback,
                          const HttpRequestOptions& options = {});
    // Sends `body` as is with the given Content-Type.
    HttpRequestHandle Post(const std::string& url, std::string body, const std::string& contentType,
                           Callback callback, const HttpRequestOptions& options = {});

    // Non-blocking: advances transfers and delivers completed requests.
    void Poll();
    // Requests whose callback has not run yet (cancelled ones excluded).
    std::size_t Pending() const;
    // Polls, waiting on the sockets, until nothing is pending or `timeoutSeconds`
    // have passed; returns whether nothing is pending. Blocks: tests and tools
    // only, never the game loop.
    bool WaitAll(double timeoutSeconds);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
