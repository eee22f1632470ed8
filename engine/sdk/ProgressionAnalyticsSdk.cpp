/*
 * Maps the SDK's enumerators to fixed text, which LocalProgressionAnalytics stores as event names
 * and parameter values, so changing a string changes what is recorded. The results are string
 * literals and need no freeing.
 */
#include "engine/sdk/ProgressionAnalyticsSdk.h"

namespace engine {

const char* ProgressionAnalyticsSdk::Name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Without a default
    // case, compilers can warn when a new enumerator is not handled.
    return "";
}

const char* ProgressionAnalyticsSdk::Name(AdAction action) {
    switch (action) {
        case AdAction::Request:
            return "Request";
        case AdAction::Loaded:
            return "Loaded";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Clicked:
            return "Clicked";
    }
    return "";
}

const char* ProgressionAnalyticsSdk::Name(AdType type) {
    switch (type) {
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Banner:
            return "Banner";
    }
    return "";
}

}  // namespace engine
