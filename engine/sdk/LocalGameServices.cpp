/*
 * Answers a sign-in request later through the main scheduler, recording the status in the log
 * before the caller's callback runs.
 */
#include "engine/sdk/LocalGameServices.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

LocalGameServices::LocalGameServices(std::shared_ptr<SdkEventLog> log, Config config)
    : log_(std::move(log)), config_(config) {}

LocalGameServices::~LocalGameServices() {
    // The scheduled lambda holds this object and uses log_, so calls still pending under this
    // owner must go first.
    Scheduler::Main().Cancel(this);
}

void LocalGameServices::Authenticate(std::function<void(SignInStatus)> done) {
    // Fixed at the time of the request: an Activate during the delay does not change the pending
    // InternalError.
    const SignInStatus status = activated_ ? config_.answer : SignInStatus::InternalError;
    Scheduler::Main().Schedule(
        config_.answerDelaySeconds,
        [this, status, done = std::move(done)] {
            EventParams params;
            params.Set("status", Name(status));
            log_->Record("game_services", "authenticate", params);
            Log::Debug(std::string("game services: sign-in ") + Name(status));
            if (done)
                done(status);
        },
        TimeBase::Real, this);
}

}  // namespace engine
