/*
 * Creates the level counter on first use and destroys it on reset, after which references obtained
 * earlier are no longer valid.
 */
#include "services/analytics/VLevelTotal.h"

#include <memory>

namespace {
std::unique_ptr<VLevelTotal>& Held() {
    static auto* held = new std::unique_ptr<VLevelTotal>();
    return *held;
}
}  // namespace

VLevelTotal& VLevelTotal::Instance() {
    auto& held = Held();
    if (!held)
        held = std::make_unique<VLevelTotal>();
    return *held;
}

void VLevelTotal::ResetInstance() {
    Held().reset();
}
