/*
 * Answers update checks from its configuration, at once or through the main scheduler, and records
 * checks and started updates in the event log. RequestUpdateInfo hands out a request that Answer
 * fills in; the caller waits for done and passes the resulting info to StartUpdate.
 */
#include "engine/sdk/LocalAppUpdate.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

LocalAppUpdate::LocalAppUpdate(std::shared_ptr<SdkEventLog> log, Config config)
    : log_(std::move(log)), config_(config) {}

LocalAppUpdate::~LocalAppUpdate() {
    // Delayed answers capture this and are scheduled with it as owner, so they must not outlive
    // the object. A request still waiting stays not done.
    Scheduler::Main().Cancel(this);
}

void LocalAppUpdate::Answer(AppUpdateInfoRequest& request) const {
    request.done = true;
    request.succeeded = true;
    request.info = AppUpdateInfo{config_.updateAvailable, config_.availableVersionCode};
}

std::shared_ptr<const AppUpdateInfoRequest> LocalAppUpdate::RequestUpdateInfo() {
    auto request = std::make_shared<AppUpdateInfoRequest>();
    EventParams params;
    params.Set("updateAvailable", config_.updateAvailable);
    params.Set("availableVersionCode", config_.availableVersionCode);
    log_->Record("app_update", "check", params);
    Log::Debug(std::string("app update: ") +
               (config_.updateAvailable ? "update available" : "no update"));
    if (config_.answerDelaySeconds <= 0.f) {
        Answer(*request);
    } else {
        // The lambda shares ownership of the request, so filling it in works even after the caller
        // has let go of it.
        Scheduler::Main().Schedule(
            config_.answerDelaySeconds, [this, request] { Answer(*request); }, TimeBase::Real,
            this);
    }
    return request;
}

Status LocalAppUpdate::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) {
    // Judged by the caller's info, not by config_; a refused call is neither counted nor recorded.
    if (!info.updateAvailable)
        return Error{"no update is available"};
    ++updatesStarted_;
    const char* type = options.type == AppUpdateType::Immediate ? "Immediate" : "Flexible";
    EventParams params;
    params.Set("type", type);
    params.Set("versionCode", info.availableVersionCode);
    log_->Record("app_update", "start_update", params);
    Log::Info(std::string("app update: ") + type + " update to version " +
              std::to_string(info.availableVersionCode) + " started");
    return Status::Ok();
}

}  // namespace engine
