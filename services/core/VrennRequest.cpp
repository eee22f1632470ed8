/*
 * Passes an HTTP answer from the client's callback to a waiting routine through a shared optional:
 * the callback fills it, and the awaiter polls it until it holds a value.
 */
#include "services/core/VrennRequest.h"

#include <utility>

#include "engine/net/NetLoop.h"

VrennRequest::VrennRequest() : reply_(std::make_shared<std::optional<engine::HttpResponse>>()) {}

VrennRequest::~VrennRequest() {
    handle_.Cancel();
}

VrennRequest VrennRequest::Get(const std::string& url, const engine::HttpRequestOptions& options) {
    VrennRequest req;
    // The callback captures the shared slot rather than the object, so it still writes where the
    // caller reads after req has been moved out.
    req.handle_ = engine::Http().Get(
        url, [reply = req.reply_](const engine::HttpResponse& r) { *reply = r; }, options);
    return req;
}

VrennRequest VrennRequest::Post(const std::string& url, std::string body,
                                const std::string& contentType,
                                const engine::HttpRequestOptions& options) {
    VrennRequest req;
    req.handle_ = engine::Http().Post(
        url, std::move(body), contentType,
        [reply = req.reply_](const engine::HttpResponse& r) { *reply = r; }, options);
    return req;
}

engine::RoutineAwaiter VrennRequest::Arrival() const {
    return engine::WaitUntil([reply = reply_] { return reply->has_value(); });
}
