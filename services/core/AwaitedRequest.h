#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/HttpClient.h"

// One request of the process's HTTP client that a routine waits for:
//   AwaitedRequest req = AwaitedRequest::Get(url, options);
//   co_await req.Arrival();
// Dropping the object before the answer cancels the request, so a routine
// that is stopped leaves no callback behind. Main thread only.
class AwaitedRequest {
public:
    static AwaitedRequest Get(const std::string& url, const engine::HttpRequestOptions& options);
    static AwaitedRequest Post(const std::string& url, std::string body,
                               const std::string& contentType,
                               const engine::HttpRequestOptions& options);

    AwaitedRequest(AwaitedRequest&&) = default;
    AwaitedRequest& operator=(AwaitedRequest&&) = default;
    ~AwaitedRequest();

    // Resumes the routine on the first frame after the answer (or the
    // failure) has arrived.
    engine::RoutineAwaiter Arrival() const;
    bool Arrived() const { return reply_->has_value(); }
    // Precondition: Arrived().
    const engine::HttpResponse& Response() const { return **reply_; }

private:
    AwaitedRequest();

    std::shared_ptr<std::optional<engine::HttpResponse>> reply_;
    engine::HttpRequestHandle handle_;
};
