#pragma once

#include <memory>

namespace engine {

namespace detail {
struct HttpRequestState;
}

// Refers to one request of an HttpClient. Safe to keep after the request has
// finished or the client is gone; it then reports not pending and Cancel does
// nothing. Main thread only.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::weak_ptr<detail::HttpRequestState> state)
        : state_(std::move(state)) {}

    // True until the callback has run or the request was cancelled.
    bool Pending() const;
    // Stops the request; its callback will not run. Returns whether it was
    // still pending.
    bool Cancel();

private:
    std::weak_ptr<detail::HttpRequestState> state_;
};

}  // namespace engine
