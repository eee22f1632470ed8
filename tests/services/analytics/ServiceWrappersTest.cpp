#include <filesystem>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/LocalAppUpdate.h"
#include "engine/sdk/LocalEventAnalytics.h"
#include "engine/sdk/LocalGameServices.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "services/analytics/AnalyticsFixture.h"
#include "services/analytics/EventAnalyticsSetup.h"
#include "services/analytics/ProgressionAnalyticsSetup.h"
#include "services/analytics/SdkStandIns.h"
#include "services/analytics/StoreUpdateCheck.h"
#include "services/core/PlayerManager.h"

namespace {

class ServiceWrappersTest : public testsupport::AnalyticsFixture {
protected:
    engine::LocalEventAnalytics* InstallAnalytics(engine::DependencyStatus deps,
                                                  std::map<std::string, std::string> remote) {
        auto sdk = std::make_unique<engine::LocalEventAnalytics>(
            engine::Sdks::SharedEventLog(),
            engine::LocalEventAnalytics::Config{deps, std::move(remote), true, 0.1f});
        auto* raw = sdk.get();
        engine::Sdks::InstallEventAnalytics(std::move(sdk));
        return raw;
    }
};

TEST_F(ServiceWrappersTest, AnalyticsStartsSetsUpAndFeedsTheRemoteAdConfiguration) {
    auto* sdk = InstallAnalytics(engine::DependencyStatus::Available, {{"adConfig_v2", "ENC-AD"}});
    engine::GameObject::Create("VrennFirebase")->AddComponent<EventAnalyticsSetup>();
    EXPECT_FALSE(Analytics::AnalyticsReady);
    Seconds(0.5);
    EXPECT_TRUE(Analytics::AnalyticsReady);
    EXPECT_TRUE(sdk->CollectionEnabled());
    EXPECT_EQ(sdk->UserProperty("sign_up_method"), "Google");
    EXPECT_EQ(sdk->UserId(), PlayerManager::Instance().GetUUID());
    EXPECT_EQ(sdk->SessionTimeoutSeconds(), 1800);
    EXPECT_TRUE(sdk->RemoteConfigDefaults().empty());
    EXPECT_TRUE(sdk->NotificationPermissionRequested());
    EXPECT_EQ(sdk->FetchCount(), 1);
    EXPECT_EQ(sdk->LastFetchCacheAge(), 0.0);
    EXPECT_EQ(ads->configs, std::vector<std::string>{"ENC-AD"});

    Analytics::Track("ads_rew_loading");
    EXPECT_EQ(Names("analytics"), std::vector<std::string>{"ads_rew_loading"});
}

TEST_F(ServiceWrappersTest, UnsetRemoteValueHandsAnEmptyText) {
    InstallAnalytics(engine::DependencyStatus::Available, {});
    engine::GameObject::Create("VrennFirebase")->AddComponent<EventAnalyticsSetup>();
    Seconds(0.5);
    EXPECT_EQ(ads->configs, std::vector<std::string>{""});
}

TEST_F(ServiceWrappersTest, DeviceWithoutDependenciesKeepsAnalyticsIdle) {
    auto* sdk =
        InstallAnalytics(engine::DependencyStatus::UnavailableMissing, {{"adConfig_v2", "ENC-AD"}});
    engine::GameObject::Create("VrennFirebase")->AddComponent<EventAnalyticsSetup>();
    Seconds(1.0);
    EXPECT_FALSE(Analytics::AnalyticsReady);
    EXPECT_EQ(sdk->FetchCount(), 0);
    EXPECT_TRUE(ads->configs.empty());
    Analytics::Track("ads_rew_loading");
    EXPECT_TRUE(Names("analytics").empty());
}

TEST_F(ServiceWrappersTest, ProgressionAnalyticsStartsWithTheComponent) {
    auto* go = engine::GameObject::Create("VrennGameAnalytics");
    go->AddComponent<ProgressionAnalyticsSetup>();
    EXPECT_TRUE(go->dontDestroyOnLoad());
    Frames(1);
    EXPECT_TRUE(engine::Sdks::Progression().IsInitialized());
}

TEST_F(ServiceWrappersTest, UpdateStartsOnlyWhenTheAnswerIsThereAtOnce) {
    struct Case {
        float delay;
        bool available;
        int started;
    };
    for (const Case& c : {Case{0.f, true, 1}, Case{1.f, true, 0}, Case{0.f, false, 0}}) {
        auto sdk = std::make_unique<engine::LocalAppUpdate>(
            engine::Sdks::SharedEventLog(),
            engine::LocalAppUpdate::Config{c.available, 9, c.delay});
        auto* raw = sdk.get();
        engine::Sdks::InstallAppUpdate(std::move(sdk));
        engine::GameObject::Create("VrennCheckUpdate")->AddComponent<StoreUpdateCheck>();
        Seconds(2.0);
        EXPECT_EQ(raw->UpdatesStarted(), c.started) << c.delay << " " << c.available;
        engine::World::Main().Reset();
    }
}

TEST_F(ServiceWrappersTest, SignInOutcomeIsLogged) {
    struct Case {
        engine::SignInStatus answer;
        const char* line;
    };
    for (const Case& c : {Case{engine::SignInStatus::Success, "登录成功"},
                          Case{engine::SignInStatus::Canceled, "登录失败"},
                          Case{engine::SignInStatus::InternalError, "登录失败"}}) {
        logs.clear();
        engine::Sdks::InstallGameServices(std::make_unique<engine::LocalGameServices>(
            engine::Sdks::SharedEventLog(), engine::LocalGameServices::Config{c.answer, 0.5f}));
        engine::GameObject::Create("VrennCheckUpdate")->AddComponent<StoreUpdateCheck>();
        Seconds(1.0);
        EXPECT_TRUE(DebugLogged(c.line)) << c.line;
        engine::World::Main().Reset();
    }
}

TEST_F(ServiceWrappersTest, StandInsFromSettingsKeepEventsInTheDataDirectory) {
    UseSettings(R"({"remote_config": {"adConfig_v2": "FROM-SETTINGS"},
                    "attribution_network": "Unity Ads", "attribution_tracker": "ua-1",
                    "attribution_report_delay_seconds": 1})");
    SdkStandIns::Install(GameSettings::Current());
    const std::string db = dataRoot + "/analytics.sqlite";
    EXPECT_TRUE(std::filesystem::exists(db));
    EXPECT_TRUE(engine::Sdks::EventLog().IsPersistent());

    engine::GameObject::Create("VrennFirebase")->AddComponent<EventAnalyticsSetup>();
    Seconds(0.5);
    EXPECT_EQ(ads->configs, std::vector<std::string>{"FROM-SETTINGS"});
    engine::Attribution seen;
    engine::AttributionConfig config;
    config.appToken = "t";
    config.attributionChanged = [&](const engine::Attribution& a) { seen = a; };
    engine::Sdks::Attribution().Start(config);
    Seconds(1.1);
    EXPECT_EQ(seen.network, "Unity Ads");
    EXPECT_EQ(seen.trackerName, "ua-1");

    Analytics::Track("GameEnd", engine::EventParams{{"result", 1}});
    SdkStandIns::Shutdown();
    auto reopened = engine::SdkEventLog::Open(db);
    const auto events = reopened->Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "GameEnd");
    EXPECT_EQ(*events[0].params.Find("result"), engine::EventValue(1));
}

}  // namespace
