/*
 * Counts start calls and keeps the latest key, so that an empty key leaves it not started.
 */
#include "engine/sdk/ad/SimulatedAdQuality.h"

namespace engine {

void SimulatedAdQuality::Initialize(std::string_view appKey) {
    ++calls_;
    appKey_ = std::string(appKey);
    initialized_ = !appKey_.empty();
}

bool SimulatedAdQuality::InitializedWith(std::string_view appKey) const {
    return initialized_ && appKey_ == appKey;
}

}  // namespace engine
