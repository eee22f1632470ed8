/*
 * Holds the process's two ad SDKs in independent slots and creates a simulated one when an empty
 * slot is first asked for. After a reset the next request therefore starts with a fresh,
 * uninitialised simulation.
 */
#include "engine/sdk/ad/AdSdks.h"

#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "engine/sdk/ad/SimulatedAdQuality.h"

namespace engine {
namespace {

struct Installed {
    std::shared_ptr<AdMediationSdk> mediation;
    std::shared_ptr<AdQualitySdk> quality;
};

Installed& State() {
    // Never deleted, so it outlasts the other statics at exit.
    static auto* state = new Installed();
    return *state;
}

}  // namespace

std::shared_ptr<AdMediationSdk> AdSdks::Mediation() {
    auto& s = State();
    if (!s.mediation)
        s.mediation = std::make_shared<SimulatedAdNetwork>();
    return s.mediation;
}

std::shared_ptr<AdQualitySdk> AdSdks::Quality() {
    auto& s = State();
    if (!s.quality)
        s.quality = std::make_shared<SimulatedAdQuality>();
    return s.quality;
}

void AdSdks::InstallMediation(std::shared_ptr<AdMediationSdk> sdk) {
    if (sdk)
        State().mediation = std::move(sdk);
}

void AdSdks::InstallQuality(std::shared_ptr<AdQualitySdk> sdk) {
    if (sdk)
        State().quality = std::move(sdk);
}

void AdSdks::Reset() {
    State().mediation.reset();
    State().quality.reset();
}

}  // namespace engine
