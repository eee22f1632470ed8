#include "services/analytics/AttributionSetup.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/sdk/LocalAttribution.h"
#include "services/analytics/AnalyticsFixture.h"

namespace {

class AttributionSetupTest : public testsupport::AnalyticsFixture {
protected:
    // Installs a stand-in that reports `network`/`tracker` 2 s after start,
    // then starts a AttributionSetup, as a fresh run would.
    engine::LocalAttribution* StartRun(const std::string& network, const std::string& tracker) {
        auto sdk = std::make_unique<engine::LocalAttribution>(
            engine::Sdks::SharedEventLog(),
            engine::LocalAttribution::Config{network, tracker, 2.f});
        engine::LocalAttribution* raw = sdk.get();
        engine::Sdks::InstallAttribution(std::move(sdk));
        engine::GameObject::Create("VrennAdjust")->AddComponent<AttributionSetup>();
        return raw;
    }
    long Refreshes() const {
        return std::count(ads->calls.begin(), ads->calls.end(), "RefreshAdsConfig");
    }
};

TEST_F(AttributionSetupTest, FirstAttributionIsReportedOnceAndLaterChangesOnlyUpdateNames) {
    Analytics::AnalyticsReady = true;
    engine::LocalAttribution* sdk = StartRun("Facebook Installs", "fb-t1");
    EXPECT_TRUE(sdk->IsStarted());
    EXPECT_EQ(sdk->StartConfig().environment, engine::AttributionEnvironment::Production);
    EXPECT_EQ(sdk->StartConfig().logLevel, engine::AttributionLogLevel::Suppress);
    EXPECT_TRUE(sdk->StartConfig().costDataInAttribution);
    Seconds(1.5);
    EXPECT_TRUE(Names("analytics").empty());
    Seconds(1.0);
    EXPECT_EQ(Names("analytics"),
              (std::vector<std::string>{"TrackerName_fb-t1", "Adjust_Network_Facebook Installs"}));
    EXPECT_TRUE(Events("analytics")[0].params.empty());
    EXPECT_EQ(Store().GetString("TrackerName"), "fb-t1");
    EXPECT_EQ(Store().GetString("Adjust_Network"), "Facebook Installs");
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_TRUE(DebugLogged(" attributionChangedDelegate fb-t1"));

    sdk->ChangeAttribution({"Google Ads", "g-t2"});
    Frames(2);
    EXPECT_EQ(Names("analytics").size(), 2u);
    EXPECT_EQ(Store().GetString("TrackerName"), "g-t2");
    EXPECT_EQ(Store().GetString("Adjust_Network"), "Google Ads");
    EXPECT_EQ(Refreshes(), 2);

    // The next run reports the stored attribution again: no new events.
    engine::World::Main().Reset();
    StartRun("Google Ads", "g-t2");
    Seconds(2.5);
    EXPECT_EQ(Names("analytics").size(), 2u);
    EXPECT_EQ(Refreshes(), 3);
}

TEST_F(AttributionSetupTest, AppTokenComesFromTheSettingsAndIsNeverLogged) {
    UseSettings(R"({"attribution_app_token": "tok-SECRET-123"})");
    engine::LocalAttribution* sdk = StartRun("Organic", "Organic");
    Seconds(2.5);
    EXPECT_EQ(sdk->StartConfig().appToken, "tok-SECRET-123");
    for (const auto& line : logs)
        EXPECT_EQ(line.text.find("tok-SECRET-123"), std::string::npos) << line.text;
    for (const auto& e : engine::Sdks::EventLog().Events())
        for (const auto& [k, v] : e.params)
            EXPECT_EQ(v.ToText().find("tok-SECRET-123"), std::string::npos);
}

}  // namespace
