#pragma once

#include <memory>

#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/SdkEventLog.h"

namespace engine {

// The progression-analytics stand-in: progression events are kept under
// source "progression" as "Start"/"Complete"/"Fail" with "progression01" and
// "progression02"; ad events as "ad:" + action with "adType", "adSdkName" and
// "adPlacement".
class LocalProgressionAnalytics final : public ProgressionAnalyticsSdk {
public:
    // Precondition: `log` is not null.
    explicit LocalProgressionAnalytics(std::shared_ptr<SdkEventLog> log) : log_(std::move(log)) {}

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02) override;
    void AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                    std::string_view placement) override;

private:
    std::shared_ptr<SdkEventLog> log_;
    bool initialized_ = false;
};

}  // namespace engine
