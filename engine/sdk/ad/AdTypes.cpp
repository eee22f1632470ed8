/*
 * Turns an ad format into its lowercase name, or an empty string for values outside the enum.
 */
#include "engine/sdk/ad/AdTypes.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Banner:
            return "banner";
    }
    return "";
}

}  // namespace engine
