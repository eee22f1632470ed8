#include "services/analytics/Analytics.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdk/LocalProgressionAnalytics.h"
#include "engine/store/Storage.h"
#include "services/analytics/AnalyticsFixture.h"
#include "services/analytics/EventTokenTable.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesFiles.h"

namespace {

const char* kRecord = R"({"Uuid":"0123456789abcdef0123456789abcdef",
  "NewTimeStr":"2026-12-23 10:00:00","LastTimeStr":"2026-12-23 09:00:00","IsNew":true,
  "LoginDay":4,"VipLevel":0,"ADNumDay":0,"ADNumTotal":0,"RewAdsDay":1,"RewAdsTotal":7,
  "InterAdsDay":2,"InterAdsTotal":5,"AdsRevenue":0.75,"CountryCode":"DE","Channel":""})";

class AnalyticsTest : public testsupport::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        ASSERT_TRUE(Store().SetString(PlayerManager::KEY, kRecord).ok());
    }
    // The event-token table the next EventTokenTable starts from.
    void CacheTable(const std::string& json) {
        ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, Enc(json)).ok());
        EventTokenTable::Instance();
        StartAttribution();
    }
};

TEST_F(AnalyticsTest, BaseParameterSetFromTheRecordAndTheStore) {
    ASSERT_TRUE(Store().SetString("TrackerName", "trk").ok());
    ASSERT_TRUE(Store().SetString("Adjust_Network", "net").ok());
    ASSERT_TRUE(Store().SetString("Adjust_Network_2", "net2").ok());
    wallOffsetSeconds = 30;
    const engine::EventParams base = Analytics::GetEventBaseData();

    const std::vector<std::string> keys = {"UUID",
                                           "LoginDay",
                                           "RewAdsTotal",
                                           "InterAdsTotal",
                                           "AdsRevenue",
                                           "Revenue",
                                           "AdsTotal",
                                           "CountryCode",
                                           "OS",
                                           "TrackerName_2",
                                           "Adjust_Network_2",
                                           "TrackerName",
                                           "Adjust_Network",
                                           "NewTime",
                                           "EventTime",
                                           "SpendTime",
                                           "SpendTime_Total_Minutes",
                                           "SpendTime_Total_Hours",
                                           "SpendTime_Total_Days"};
    ASSERT_EQ(base.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(base[i].first, keys[i]);

    using V = engine::EventValue;
    EXPECT_EQ(*base.Find("UUID"), V("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(*base.Find("LoginDay"), V(4));
    EXPECT_EQ(*base.Find("RewAdsTotal"), V(7));
    EXPECT_EQ(*base.Find("InterAdsTotal"), V(5));
    EXPECT_EQ(*base.Find("AdsRevenue"), V(0.75));
    EXPECT_EQ(*base.Find("Revenue"), V(0.75));
    EXPECT_EQ(*base.Find("AdsTotal"), V(12));
    EXPECT_EQ(*base.Find("CountryCode"), V("DE"));
    EXPECT_EQ(*base.Find("OS"), V("AOS"));
    EXPECT_EQ(*base.Find("TrackerName_2"), V(""));
    EXPECT_EQ(*base.Find("Adjust_Network_2"), V("net2"));
    EXPECT_EQ(*base.Find("TrackerName"), V("trk"));
    EXPECT_EQ(*base.Find("Adjust_Network"), V("net"));
    EXPECT_EQ(*base.Find("NewTime"), V("2026-12-23 10:00:00"));
    EXPECT_EQ(*base.Find("EventTime"), V("2026-12-23 10:00:30"));
    EXPECT_EQ(*base.Find("SpendTime"), V("0_0:0:30"));
    EXPECT_EQ(*base.Find("SpendTime_Total_Minutes"), V("0.5"));
    EXPECT_EQ(*base.Find("SpendTime_Total_Hours"), V("0.008333333333333333"));
}

TEST_F(AnalyticsTest, SpendTimeComponentsAndTotals) {
    struct Case {
        double offset;
        const char* spend;
        const char* minutes;
        const char* hours;
    };
    const Case cases[] = {
        {3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3_4:5:6", "4565.1", "76.085"},
        {90, "0_0:1:30", "1.5", "0.025"},
        {86400, "1_0:0:0", "1440", "24"},
    };
    for (const Case& c : cases) {
        wallOffsetSeconds = c.offset;
        const engine::EventParams base = Analytics::GetEventBaseData();
        EXPECT_EQ(base.Find("SpendTime")->AsText(), c.spend);
        EXPECT_EQ(base.Find("SpendTime_Total_Minutes")->AsText(), c.minutes) << c.spend;
        EXPECT_EQ(base.Find("SpendTime_Total_Hours")->AsText(), c.hours);
    }
}

TEST_F(AnalyticsTest, EventBeforeReadyReachesOnlyAttributionAndIsNotRepeated) {
    CacheTable(R"([{"name":"GameEnd","token":"gend01"}])");
    Analytics::Track("GameEnd", engine::EventParams{{"levelId", "5"}});
    Analytics::Track("ads_rew_close", engine::EventParams{{"scenes", "shop"}});
    EXPECT_EQ(Names("attribution"), std::vector<std::string>{"gend01"});
    EXPECT_TRUE(Names("analytics").empty());

    Analytics::AnalyticsReady = true;
    Frames(3);
    EXPECT_TRUE(Names("analytics").empty());

    Analytics::Track("ads_rew_close", engine::EventParams{{"scenes", "shop"}});
    Analytics::Track("GameEnd");
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"ads_rew_close", "GameEnd"}));
    EXPECT_EQ(Names("attribution"), (std::vector<std::string>{"gend01", "gend01"}));
}

TEST_F(AnalyticsTest, ParameterTypesPerDestination) {
    CacheTable(R"([{"name":"ads_rew_reward","token":"rwrd01"}])");
    Analytics::AnalyticsReady = true;
    const engine::EventParams params{
        {"scenes", "shop"}, {"ErrorCode", 5}, {"value", 0.25}, {"whole", 2.0}, {"flag", true}};
    Analytics::Track("ads_rew_reward", params);

    const auto attribution = Events("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].name, "rwrd01");
    EXPECT_EQ(attribution[0].params, (engine::EventParams{{"scenes", "shop"},
                                                          {"ErrorCode", "5"},
                                                          {"value", "0.25"},
                                                          {"whole", "2"},
                                                          {"flag", "True"}}));
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].params, (engine::EventParams{{"scenes", "shop"},
                                                        {"ErrorCode", 5},
                                                        {"value", 0.25},
                                                        {"whole", 2.0},
                                                        {"flag", "True"}}));
}

TEST_F(AnalyticsTest, NullValueCutsAttributionShortAndStripsAnalyticsParameters) {
    CacheTable(R"([{"name":"GameEnd","token":"gend01"}])");
    Analytics::AnalyticsReady = true;
    Analytics::Track("GameEnd",
                     engine::EventParams{{"a", 1}, {"b", engine::EventValue()}, {"c", 2}});

    const auto attribution = Events("attribution");
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].params, (engine::EventParams{{"a", "1"}}));
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].name, "GameEnd");
    EXPECT_TRUE(analytics[0].params.empty());
    EXPECT_TRUE(Logged("parameter b has no value", engine::LogLevel::Error));
}

TEST_F(AnalyticsTest, GameEndTracksCompletionOnlyForResultOne) {
    engine::Sdks::Progression().Initialize();
    Analytics::AnalyticsReady = true;
    struct Case {
        int result;
        std::vector<std::string> tracked;
        const char* progression;
    };
    const Case cases[] = {
        {1, {"GameEnd", "complete_level_level_5"}, "Complete"},
        {0, {"GameEnd"}, "Fail"},
        {2, {"GameEnd"}, "Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(Store().SetString(PlayerManager::KEY, kRecord).ok());
        PlayerManager::ResetInstance();
        ASSERT_TRUE(PlayerManager::Instance().IsNew());
        const size_t before = Events("analytics").size();
        const size_t progressionBefore = Events("progression").size();

        Analytics::GameEnd("level", 5, c.result);

        EXPECT_FALSE(PlayerManager::Instance().IsNew());
        PlayerManager::ResetInstance();
        EXPECT_FALSE(PlayerManager::Instance().IsNew()) << "saved";
        const auto analytics = Events("analytics");
        ASSERT_EQ(analytics.size() - before, c.tracked.size());
        for (size_t i = 0; i < c.tracked.size(); ++i) {
            const auto& e = analytics[before + i];
            EXPECT_EQ(e.name, c.tracked[i]);
            EXPECT_EQ(*e.params.Find("gameType"), engine::EventValue("level"));
            EXPECT_EQ(*e.params.Find("levelId"), engine::EventValue("5"));
            EXPECT_EQ(*e.params.Find("result"), engine::EventValue(c.result));
            EXPECT_TRUE(e.params.Contains("UUID"));
        }
        const auto progression = Events("progression");
        ASSERT_EQ(progression.size(), progressionBefore + 1);
        EXPECT_EQ(progression.back().name, c.progression);
        EXPECT_EQ(progression.back().params,
                  (engine::EventParams{{"progression01", "level"}, {"progression02", "00005"}}));
    }
}

TEST_F(AnalyticsTest, GameStartSendsPaddedProgressionAndTracks) {
    engine::Sdks::Progression().Initialize();
    Analytics::AnalyticsReady = true;
    Analytics::GameStart("level", "12", false);
    const auto progression = Events("progression");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0].name, "Start");
    EXPECT_EQ(progression[0].params.Find("progression02")->AsText(), "00012");
    const auto analytics = Events("analytics");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].name, "GameStart");
    EXPECT_EQ(analytics[0].params.Find("levelId")->AsText(), "12");
    EXPECT_FALSE(analytics[0].params.Contains("result"));
}

TEST_F(AnalyticsTest, PuzzleMilestonesAreSentOncePerInstallationAcrossRestarts) {
    const std::string prefs = dataRoot + "/prefs.sqlite";
    auto open = [&] {
        auto store = engine::KeyValueStore::Open(prefs);
        ASSERT_TRUE(store.ok());
        engine::Storage::InstallPrefs(std::move(store.value()));
        PlayerManager::ResetInstance();
    };
    open();
    ASSERT_TRUE(Store().SetString(PlayerManager::KEY, kRecord).ok());
    Analytics::AnalyticsReady = true;

    Analytics::PuzzleFix(3, 12);
    EXPECT_EQ(Names("analytics"),
              (std::vector<std::string>{"fix_puzzle_reward_00003_00012", "fix_puzzle_item_00003",
                                        "fix_puzzle_start_00012"}));
    for (const auto& e : Events("analytics"))
        EXPECT_EQ(e.params.size(), 19u);
    Analytics::PuzzleFix(3, 12);
    EXPECT_EQ(Names("analytics").size(), 3u);

    open();
    EXPECT_EQ(Store().GetInt("fix_puzzle_start_00012"), 1);
    Analytics::PuzzleFix(3, 12);
    EXPECT_EQ(Names("analytics").size(), 3u);
    Analytics::PuzzleFix(3, 13);
    const auto names = Names("analytics");
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[3], "fix_puzzle_reward_00003_00013");
    EXPECT_EQ(names[4], "fix_puzzle_start_00013");
}

TEST(AnalyticsPadTest, PadsToFiveCharacters) {
    EXPECT_EQ(Analytics::Pad5(3), "00003");
    EXPECT_EQ(Analytics::Pad5(12345), "12345");
    EXPECT_EQ(Analytics::Pad5(123456), "123456");
}

}  // namespace
