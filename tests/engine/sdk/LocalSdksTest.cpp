/*
 * Drives the local SDK implementations and checks what they answer, when they answer and what they
 * record. They write to one shared in-memory event log, which the tests read back by source name.
 * Delayed answers arrive only while Frames or Seconds runs, so a test first expects nothing, then
 * moves time and looks again. A log sink also collects all log lines, for checks on what gets
 * reported or must stay out of the log.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/sdk/LocalAppUpdate.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalEventAnalytics.h"
#include "engine/sdk/LocalGameServices.h"
#include "engine/sdk/LocalProgressionAnalytics.h"
#include "engine/sdk/SdkEventLog.h"
#include "support/EngineFixture.h"

namespace {

class LocalSdksTest : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The sink captures this, so TearDown has to remove it before the fixture and its lines
        // vector go away.
        sink = engine::Log::AddSink(
            [this](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        CoreFixture::TearDown();
    }
    bool AnyLineContains(const std::string& needle) const {
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos)
                return true;
        return false;
    }

    // Each SDK gets this same log, so rows can still be read here after an SDK object is gone.
    std::shared_ptr<engine::SdkEventLog> log = engine::SdkEventLog::OpenInMemory();
    std::vector<std::string> lines;
    int sink = 0;
};

TEST_F(LocalSdksTest, AttributionIsReportedAfterTheDelayAndEventsAreKeptByToken) {
    engine::LocalAttribution sdk(log, {"Facebook Installs", "fb-campaign", 2.f});
    engine::AttributionEvent early{"tok1", {}};
    // Tracking before Start is dropped, not queued: the event does not show up later either, when
    // the test counts exactly two rows.
    sdk.TrackEvent(early);
    EXPECT_TRUE(log->Events().empty());

    std::vector<engine::Attribution> reported;
    engine::AttributionConfig config;
    config.appToken = "secret-app-token";
    config.attributionChanged = [&](const engine::Attribution& a) { reported.push_back(a); };
    sdk.Start(config);
    // The delay is 2 s: nothing has arrived at 1.9 s, and exactly one report is there at 2.1 s.
    Seconds(1.9);
    EXPECT_TRUE(reported.empty());
    Seconds(0.2);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].network, "Facebook Installs");
    EXPECT_EQ(reported[0].trackerName, "fb-campaign");

    // A later change goes through the callback given to Start and is delivered by the next frame,
    // without the initial delay.
    sdk.ChangeAttribution({"Google Ads", "g-campaign"});
    Frames(1);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].network, "Google Ads");

    engine::AttributionEvent event{"gend01", {}};
    event.AddCallbackParameter("levelId", "5");
    event.AddCallbackParameter("AdsRevenue", "0.25");
    sdk.TrackEvent(event);
    sdk.TrackAdRevenue({"ironsource_sdk", 0.001, "USD", "unity", "Rewarded", "Rewarded"});
    const auto events = log->Events("attribution");
    ASSERT_EQ(events.size(), 2u);
    // The event token becomes the row's name, and the callback parameters keep their text values
    // in the order they were added. Ad revenue shares the same source but is stored under a fixed
    // name, with its amount as a number.
    EXPECT_EQ(events[0].name, "gend01");
    EXPECT_EQ(events[0].params, (engine::EventParams{{"levelId", "5"}, {"AdsRevenue", "0.25"}}));
    EXPECT_EQ(events[1].name, "ad_revenue");
    EXPECT_DOUBLE_EQ(events[1].params.Find("amount")->AsDouble(), 0.001);
    // The app token is a secret and must not appear in any log line.
    EXPECT_FALSE(AnyLineContains("secret-app-token"));
}

TEST_F(LocalSdksTest, AttributionWithoutAppTokenDoesNotStart) {
    // With a delay of 0 an answer would come within the three frames, so only the missing token
    // can explain the silence.
    engine::LocalAttribution sdk(log, {"Organic", "Organic", 0.f});
    bool called = false;
    engine::AttributionConfig config;
    config.attributionChanged = [&](const engine::Attribution&) { called = true; };
    sdk.Start(config);
    Frames(3);
    EXPECT_FALSE(sdk.IsStarted());
    EXPECT_FALSE(called);
}

TEST_F(LocalSdksTest, EventAnalyticsAnswersLaterAndServesRemoteValuesOnlyOnceActivated) {
    engine::LocalEventAnalytics sdk(
        log, {engine::DependencyStatus::Available, {{"adConfig_v2", "enciphered"}}, true, 0.1f});
    std::vector<engine::DependencyStatus> answers;
    sdk.CheckAndFixDependencies([&](engine::DependencyStatus s) { answers.push_back(s); });
    // The answer must not arrive inside the call, even though the status is already configured.
    EXPECT_TRUE(answers.empty());
    Frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], engine::DependencyStatus::Available);

    sdk.SetRemoteConfigDefaults({{"other", "default"}});
    bool fetched = false;
    sdk.FetchRemoteConfig(0.0, [&] { fetched = true; });
    Frames(2);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(sdk.LastFetchStatus(), engine::FetchStatus::Success);
    // Fetched values stay hidden until they are activated: the fetched key still reads as empty,
    // while a key with a default already returns that default.
    EXPECT_EQ(sdk.RemoteConfigString("adConfig_v2"), "");
    EXPECT_EQ(sdk.RemoteConfigString("other"), "default");
    bool changed = false;
    sdk.ActivateRemoteConfig([&](bool c) { changed = c; });
    Frames(2);
    // The callback tells whether activation changed something. From here on the fetched value is
    // served, and an unknown key still reads as empty.
    EXPECT_TRUE(changed);
    EXPECT_EQ(sdk.RemoteConfigString("adConfig_v2"), "enciphered");
    EXPECT_EQ(sdk.RemoteConfigString("missing"), "");
}

TEST_F(LocalSdksTest, EventAnalyticsRefusesNullValuesAndHonoursCollectionSwitch) {
    engine::LocalEventAnalytics sdk(log, {});
    // One null value rejects the whole event, including its valid "ok" parameter, and the log
    // names the offending key.
    sdk.LogEvent("bad", engine::EventParams{{"ok", 1}, {"broken", engine::EventValue()}});
    sdk.SetAnalyticsCollectionEnabled(false);
    // Events logged while collection is off are lost, not held back until it is switched on again,
    // so only "good" remains.
    sdk.LogEvent("off");
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("good", engine::EventParams{{"value", 0.5}});
    const auto events = log->Events("analytics");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "good");
    EXPECT_TRUE(AnyLineContains("broken"));
}

TEST_F(LocalSdksTest, FailedFetchLeavesValuesAlone) {
    engine::LocalEventAnalytics sdk(
        log, {engine::DependencyStatus::Available, {{"adConfig_v2", "x"}}, false, 0.f});
    // The third setting, false, makes the fetch fail. Callers may pass an empty callback here.
    sdk.FetchRemoteConfig(0.0, {});
    Frames(1);
    EXPECT_EQ(sdk.LastFetchStatus(), engine::FetchStatus::Failure);
    sdk.ActivateRemoteConfig({});
    EXPECT_EQ(sdk.RemoteConfigString("adConfig_v2"), "");
}

TEST_F(LocalSdksTest, ProgressionEventsNeedInitialisation) {
    engine::LocalProgressionAnalytics sdk(log);
    // Sent before Initialize, so it is dropped; the first stored row carries "00005", not "00004".
    sdk.AddProgressionEvent(engine::ProgressionStatus::Complete, "level", "00004");
    sdk.Initialize();
    sdk.AddProgressionEvent(engine::ProgressionStatus::Complete, "level", "00005");
    sdk.AddAdEvent(engine::AdAction::Show, engine::AdType::RewardedVideo, "ironsource", "REW_POST");
    const auto events = log->Events("progression");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Complete");
    EXPECT_EQ(events[0].params,
              (engine::EventParams{{"progression01", "level"}, {"progression02", "00005"}}));
    // Ad events share the progression source and are told apart by the "ad:" prefix before the
    // action.
    EXPECT_EQ(events[1].name, "ad:Show");
    EXPECT_EQ(events[1].params, (engine::EventParams{{"adType", "RewardedVideo"},
                                                     {"adSdkName", "ironsource"},
                                                     {"adPlacement", "REW_POST"}}));
}

TEST_F(LocalSdksTest, UpdateAnswerIsThereAtOnceOnlyWithoutDelay) {
    engine::LocalAppUpdate immediate(log, {true, 42, 0.f});
    auto now = immediate.RequestUpdateInfo();
    // With a delay of 0 the request is complete on return, so its info can be passed to
    // StartUpdate straight away.
    EXPECT_TRUE(now->done);
    EXPECT_TRUE(now->info.updateAvailable);
    EXPECT_TRUE(immediate.StartUpdate(now->info, {}).ok());

    engine::LocalAppUpdate later(log, {true, 42, 1.f});
    // The returned request object is filled in later, so the caller keeps it and checks done again
    // after the delay.
    auto pending = later.RequestUpdateInfo();
    EXPECT_FALSE(pending->done);
    Seconds(1.1);
    EXPECT_TRUE(pending->done);
    EXPECT_EQ(pending->info.availableVersionCode, 42);

    engine::LocalAppUpdate none(log, {false, 0, 0.f});
    // Without an available update the start is refused.
    EXPECT_FALSE(none.StartUpdate(none.RequestUpdateInfo()->info, {}).ok());
    const auto events = log->Events("app_update");
    // Three requests and the one accepted start account for four rows; the refused start adds
    // none. The start is second because it follows the first request directly.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].name, "start_update");
    EXPECT_EQ(events[1].params.Find("type")->AsText(), "Immediate");
}

TEST_F(LocalSdksTest, SignInAnswersTheConfiguredStatusOnceActivated) {
    engine::LocalGameServices sdk(log, {engine::SignInStatus::Canceled, 0.5f});
    std::vector<engine::SignInStatus> answers;
    // Authenticating before Activate still gets an answer, but it is InternalError instead of the
    // configured status.
    sdk.Authenticate([&](engine::SignInStatus s) { answers.push_back(s); });
    sdk.Activate();
    sdk.Authenticate([&](engine::SignInStatus s) { answers.push_back(s); });
    // Neither answer comes from inside its call; both have arrived 0.1 s after the configured
    // delay of 0.5 s.
    EXPECT_TRUE(answers.empty());
    Seconds(0.6);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], engine::SignInStatus::InternalError);
    EXPECT_EQ(answers[1], engine::SignInStatus::Canceled);
    EXPECT_EQ(log->Events("game_services").size(), 2u);
}

TEST_F(LocalSdksTest, DestroyedStandInLeavesNoCallbackBehind) {
    bool called = false;
    {
        // The object dies with its answer still pending. The flag outlives it, so a late callback
        // would show as a failed expectation.
        engine::LocalGameServices sdk(log, {engine::SignInStatus::Success, 0.5f});
        sdk.Activate();
        sdk.Authenticate([&](engine::SignInStatus) { called = true; });
    }
    Seconds(1.0);
    EXPECT_FALSE(called);
}

}  // namespace
