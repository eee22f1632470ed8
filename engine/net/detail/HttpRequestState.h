#pragma once

#include <functional>

namespace engine::detail {

// Shared between a client's transfer and the handles given out for it.
struct HttpRequestState {
    bool pending = true;
    // Set by the client: removes the transfer. Empty once it has finished.
    std::function<void()> cancel;
};

}  // namespace engine::detail
