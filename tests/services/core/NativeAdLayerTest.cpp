#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "services/core/NativeAdCallbacks.h"
#include "services/core/NativeAdLayer.h"
#include "services/core/NativeAdProperties.h"
#include "services/core/ServicesFixture.h"

namespace {

using Dict = std::map<std::string, std::string>;

TEST(NativeAdPropertiesTest, DecodesLinesOfKeyAndValue) {
    struct Case {
        std::string text;
        Dict expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"eventName=RewardAdRewarded", {{"eventName", "RewardAdRewarded"}}},
        // No "=", "=" first, repeated key: ignored or first value kept.
        {"a=1\n=2\nb\neventName=RewardAdClose\neventName=IntersAdClose",
         {{"a", "1"}, {"eventName", "RewardAdClose"}}},
        {"k=v=w\nempty=\n\n\n", {{"k", "v=w"}, {"empty", ""}}},
        {"=\n==\n\n=x", {}},
        {"x=1\r\ny=2", {{"x", "1\r"}, {"y", "2"}}},
        {std::string("nul\0key=v\0al", 12),
         {{std::string("nul\0key", 7), std::string("v\0al", 4)}}},
        {"trailing=1\n", {{"trailing", "1"}}},
        {" spaced = yes ", {{" spaced ", " yes "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NativeAdProperties::PropsStringToDict(c.text), c.expected);
    }
}

class NativeAdCallbacksTest : public testsupport::ServicesFixture {
protected:
    NativeAdCallbacks* Bridge() {
        auto* go = engine::GameObject::Create(NativeAdCallbacks::OBJECT_NAME);
        return go->AddComponent<NativeAdCallbacks>();
    }
};

TEST_F(NativeAdCallbacksTest, NotificationsReachTheMatchingAdServiceOperation) {
    NativeAdCallbacks* bridge = Bridge();
    const std::vector<std::pair<std::string, std::string>> table = {
        {"RewardAdLoadSuccess", "RewardAdLoadSuccess"},
        {"RewardAdLoadError", "RewardAdLoadError"},
        {"RewardAdShowSuccess", "RewardAdShowSuccess"},
        {"RewardAdShowError", "RewardAdShowError"},
        {"RewardAdClick", "RewardAdClick"},
        {"RewardAdRewarded", "RewardAdGetReward"},
        {"RewardAdClose", "RewardAdClose"},
        {"InterstitialAdLoadSuccess", "IntersAdLoadSuccess"},
        {"InterstitialAdLoadError", "IntersAdLoadError"},
        {"InterstitialAdShowSuccess", "IntersAdShowSuccess"},
        {"InterstitialAdShowError", "IntersAdShowError"},
        {"InterstitialAdClick", "IntersAdClick"},
        {"InterstitialAdClose", "IntersAdClose"},
    };
    for (const auto& [name, operation] : table) {
        ads->calls.clear();
        bridge->ForwardEvent("adUnit=x\neventName=" + name + "\nrevenue=0.1");
        EXPECT_EQ(ads->calls, std::vector<std::string>{operation}) << name;
    }
}

TEST_F(NativeAdCallbacksTest, BannerUnknownAndMalformedMessagesDoNothing) {
    NativeAdCallbacks* bridge = Bridge();
    for (const char* text :
         {"eventName=BannerAdLoadSuccess", "eventName=BannerAdLoadError",
          "eventName=BannerAdShowSuccess", "eventName=BannerAdClick", "eventName=BannerAdClose",
          "eventName=IntersAdClose", "eventName=rewardadclose", "eventName=RewardAdClose ",
          "eventName=", "name=RewardAdClose", "eventName", "", "\n\n=RewardAdClose"}) {
        bridge->ForwardEvent(text);
    }
    EXPECT_TRUE(ads->calls.empty());
}

TEST_F(NativeAdCallbacksTest, FirstComponentIsTheInstanceAndSurvivesSceneLoads) {
    EXPECT_EQ(NativeAdCallbacks::Instance(), nullptr);
    NativeAdLayer::init();
    NativeAdCallbacks* first = NativeAdCallbacks::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "DravNativeSdkCallbacks");
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
    EXPECT_FALSE(Logged("second DravNativeSdkCallbacks", engine::LogLevel::Warning));

    NativeAdLayer::init();
    EXPECT_EQ(NativeAdCallbacks::Instance(), first);
    EXPECT_TRUE(Logged("second DravNativeSdkCallbacks", engine::LogLevel::Warning));

    engine::World::Main().Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(NativeAdCallbacks::Instance(), nullptr);
}

}  // namespace
