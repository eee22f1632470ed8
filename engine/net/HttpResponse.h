#pragma once

#include <string>

namespace engine {

// The outcome of one HTTP request; `completed` is the test of success.
struct HttpResponse {
    // A transfer finished and an HTTP status arrived (any status, 404 too).
    bool completed = false;
    // The final HTTP status; 0 when none arrived (a failed transfer may still
    // carry the status that came before the failure).
    int status = 0;
    // Empty unless completed.
    std::string body;
    // Why the transfer failed (time-out, refused connection, certificate,
    // body too large ...); empty when completed.
    std::string error;
};

}  // namespace engine
