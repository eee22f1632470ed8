/*
 * Gives tests a VLevelPlayAds over a fake SDK whose events they fire by hand. SetUp initialises
 * the adapter, lets the SDK report success and ends the new-player state. A test then loads rules,
 * sets the ready flags, requests an ad and counts the callbacks.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "services/ads/AdsFixture.h"
#include "services/ads/FakeAdSdk.h"
#include "services/ads/VLevelPlayAds.h"

namespace adstest {

// An adapter over the hand-driven SDK, started and with its three units
// created (none loaded). The player is no longer new.
class LevelPlayFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        sdk = std::make_shared<FakeAdSdk>();
        quality = std::make_shared<FakeAdQuality>();
        ads = std::make_unique<VLevelPlayAds>(sdk, quality);
        ads->Init();
        sdk->SucceedInit();
        NotNew();
    }
    void TearDown() override {
        ads.reset();
        AdsFixture::TearDown();
    }

    // Wraps the bean in a one-entry list for the default platform and enciphers it, the form
    // MakeBase reads. The bean must set IsOk to true. A failed ASSERT leaves just this helper, not
    // the calling test.
    void UseRules(const std::string& beanJson) {
        ads->MakeBase(
            Encipher(R"([{"PlatformList": ["default"], "ADConfigBean": )" + beanJson + "}]"));
        ASSERT_TRUE(ads->AdConfigBean.IsOk) << beanJson;
    }

    struct Outcome {
        int success = 0;
        int fail = 0;
        int skip = 0;
        int total() const { return success + fail + skip; }
    };
    // The callbacks hold o by reference, so it must outlive the request.
    void RequestReward(Outcome& o, const std::string& scenes = "LevelUpPanel",
                       const std::string& position = "DoubleCoin") {
        ads->ShowRewardAd(
            scenes, position, [&o] { ++o.success; }, [&o] { ++o.fail; }, [&o] { ++o.skip; });
    }

    std::shared_ptr<FakeAdSdk> sdk;
    std::shared_ptr<FakeAdQuality> quality;
    std::unique_ptr<VLevelPlayAds> ads;
};

}  // namespace adstest
