/*
 * Turns progression and ad events into records in the shared SdkEventLog, once Initialize has
 * opened the gate that both Add methods check. Parameters carry the details, while the status or
 * the ad action becomes the record's name.
 */
#include "engine/sdk/LocalProgressionAnalytics.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void LocalProgressionAnalytics::Initialize() {
    // A repeated call returns here, so the message is logged once per object.
    if (initialized_)
        return;
    initialized_ = true;
    Log::Debug("progression analytics: initialised");
}

void LocalProgressionAnalytics::AddProgressionEvent(ProgressionStatus status,
                                                    std::string_view progression01,
                                                    std::string_view progression02) {
    if (!initialized_) {
        Log::Warning("progression analytics: not initialised; progression event dropped");
        return;
    }
    EventParams params;
    params.Set("progression01", progression01);
    params.Set("progression02", progression02);
    log_->Record("progression", Name(status), params);
}

void LocalProgressionAnalytics::AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                                           std::string_view placement) {
    if (!initialized_) {
        Log::Warning("progression analytics: not initialised; ad event dropped");
        return;
    }
    EventParams params;
    params.Set("adType", Name(type));
    params.Set("adSdkName", sdkName);
    params.Set("adPlacement", placement);
    // The prefix keeps ad records apart from progression ones under the shared source:
    // AdAction::Show is recorded as "ad:Show".
    log_->Record("progression", std::string("ad:") + Name(action), params);
}

}  // namespace engine
