#pragma once

#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Request, Loaded, Show, FailedShow, RewardReceived, Clicked };
enum class AdType { RewardedVideo, Interstitial, Banner };

// The progression-analytics SDK: progression milestones and ad events.
// Events sent before Initialize are dropped (with a warning), as the real SDK
// does.
class ProgressionAnalyticsSdk {
public:
    virtual ~ProgressionAnalyticsSdk() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                     std::string_view progression02) = 0;
    virtual void AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                            std::string_view placement) = 0;

    static const char* Name(ProgressionStatus status);
    static const char* Name(AdAction action);
    static const char* Name(AdType type);
};

}  // namespace engine
