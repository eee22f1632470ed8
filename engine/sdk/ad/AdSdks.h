#pragma once

#include <memory>

namespace engine {

class AdMediationSdk;
class AdQualitySdk;

// The process's ad SDKs, installed at start-up (or by a test). Until something
// is installed, a SimulatedAdNetwork with its default configuration and a
// SimulatedAdQuality stand in. Holders keep the SDK alive after Reset or a
// new install; units of a dropped network stop finding ads.
class AdSdks {
public:
    static std::shared_ptr<AdMediationSdk> Mediation();
    static std::shared_ptr<AdQualitySdk> Quality();

    // Null arguments are ignored.
    static void InstallMediation(std::shared_ptr<AdMediationSdk> sdk);
    static void InstallQuality(std::shared_ptr<AdQualitySdk> sdk);
    static void Reset();
};

}  // namespace engine
