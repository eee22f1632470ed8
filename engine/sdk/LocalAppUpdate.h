#pragma once

#include <memory>

#include "engine/sdk/AppUpdateSdk.h"
#include "engine/sdk/SdkEventLog.h"

namespace engine {

// The in-app update stand-in: the store's answer comes from its configuration,
// `answerDelaySeconds` of real time after the request (0: already answered
// when RequestUpdateInfo returns). Checks and started updates are kept under
// source "app_update".
class LocalAppUpdate final : public AppUpdateSdk {
public:
    struct Config {
        bool updateAvailable = false;
        int availableVersionCode = 0;
        float answerDelaySeconds = 1.f;
    };

    // Precondition: `log` is not null.
    LocalAppUpdate(std::shared_ptr<SdkEventLog> log, Config config);
    ~LocalAppUpdate() override;

    std::shared_ptr<const AppUpdateInfoRequest> RequestUpdateInfo() override;
    Status StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) override;

    int UpdatesStarted() const { return updatesStarted_; }

private:
    void Answer(AppUpdateInfoRequest& request) const;

    std::shared_ptr<SdkEventLog> log_;
    Config config_;
    int updatesStarted_ = 0;
};

}  // namespace engine
