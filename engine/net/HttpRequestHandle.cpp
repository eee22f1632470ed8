/*
 * Answers for a request through a weak reference, so an expired state reads as not pending.
 */
#include "engine/net/HttpRequestHandle.h"

#include "engine/net/detail/HttpRequestState.h"

namespace engine {

bool HttpRequestHandle::Pending() const {
    const auto state = state_.lock();
    return state && state->pending;
}

bool HttpRequestHandle::Cancel() {
    const auto state = state_.lock();
    if (!state || !state->pending) {
        return false;
    }
    // Cleared before the cancel function runs, so a nested Cancel returns false.
    state->pending = false;
    if (auto cancel = std::move(state->cancel)) {
        cancel();
    }
    return true;
}

}  // namespace engine
