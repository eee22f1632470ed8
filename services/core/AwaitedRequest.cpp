#include "services/core/AwaitedRequest.h"

#include <utility>

#include "engine/net/NetLoop.h"

AwaitedRequest::AwaitedRequest()
    : reply_(std::make_shared<std::optional<engine::HttpResponse>>()) {}

AwaitedRequest::~AwaitedRequest() {
    handle_.Cancel();
}

AwaitedRequest AwaitedRequest::Get(const std::string& url,
                                   const engine::HttpRequestOptions& options) {
    AwaitedRequest req;
    req.handle_ = engine::Http().Get(
        url, [reply = req.reply_](const engine::HttpResponse& r) { *reply = r; }, options);
    return req;
}

AwaitedRequest AwaitedRequest::Post(const std::string& url, std::string body,
                                    const std::string& contentType,
                                    const engine::HttpRequestOptions& options) {
    AwaitedRequest req;
    req.handle_ = engine::Http().Post(
        url, std::move(body), contentType,
        [reply = req.reply_](const engine::HttpResponse& r) { *reply = r; }, options);
    return req;
}

engine::RoutineAwaiter AwaitedRequest::Arrival() const {
    return engine::WaitUntil([reply = reply_] { return reply->has_value(); });
}
