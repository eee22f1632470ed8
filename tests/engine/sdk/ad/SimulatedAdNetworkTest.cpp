#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/sdk/ad/HeadlessAdPresenter.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "support/EngineFixture.h"

namespace {

using engine::AdFormat;
using engine::SimulatedAdNetwork;

// Records every event of one full-screen unit as a line.
struct Recorder {
    std::vector<std::string> lines;
    // The callbacks hold a pointer to this Recorder, so it has to stay at the same address for as
    // long as the unit may still fire events.
    engine::FullScreenAdEvents Events() {
        engine::FullScreenAdEvents e;
        e.loaded = [this](const engine::AdInfo& i) { lines.push_back("loaded " + i.adId); };
        e.loadFailed = [this](const engine::AdError& err) {
            lines.push_back("loadFailed " + std::to_string(err.errorCode));
        };
        e.displayed = [this](const engine::AdInfo&) { lines.push_back("displayed"); };
        e.displayFailed = [this](const engine::AdInfo&, const engine::AdError& err) {
            lines.push_back("displayFailed " + std::to_string(err.errorCode));
        };
        e.rewarded = [this](const engine::AdInfo&, const engine::AdReward&) {
            lines.push_back("rewarded");
        };
        e.clicked = [this](const engine::AdInfo&) { lines.push_back("clicked"); };
        e.closed = [this](const engine::AdInfo&) { lines.push_back("closed"); };
        return e;
    }
};

class SimulatedAdNetworkTest : public testsupport::CoreFixture {
protected:
    // Returns a network that has already answered Init, so a caller can load straight away. The
    // one second waited must exceed the config's init latency, or the EXPECT fails.
    std::unique_ptr<SimulatedAdNetwork> Started(SimulatedAdNetwork::Config config) {
        auto net = std::make_unique<SimulatedAdNetwork>(std::move(config), presenter);
        bool ok = false;
        net->AddInitSucceeded([&] { ok = true; });
        net->Init("key", "user-1");
        Seconds(1);
        EXPECT_TRUE(ok);
        return net;
    }
    std::shared_ptr<engine::HeadlessAdPresenter> presenter =
        std::make_shared<engine::HeadlessAdPresenter>();
};

TEST_F(SimulatedAdNetworkTest, InitAnswersAfterItsLatencyAndCanFailFirst) {
    SimulatedAdNetwork::Config config;
    config.initLatencySeconds = 0.5f;
    config.initFailuresBeforeSuccess = 2;
    SimulatedAdNetwork net(config);
    std::vector<std::string> answers;
    net.AddInitSucceeded([&] { answers.push_back("ok"); });
    net.AddInitFailed([&](const engine::AdError& e) { answers.push_back(e.errorMessage); });
    for (int i = 0; i < 3; ++i) {
        net.Init("key", "user");
        // Before round i exactly i answers have arrived, so an answer given inside Init would make
        // the count i + 1.
        EXPECT_EQ(answers.size(), size_t(i)) << "never inside the call";
        // Waiting 0.6 s passes the 0.5 s latency, so each round gets its answer before the next
        // Init. With two failures configured, rounds 0 and 1 fail and round 2 succeeds.
        Seconds(0.6);
    }
    EXPECT_EQ(answers,
              (std::vector<std::string>{"initialisation failed", "initialisation failed", "ok"}));
    EXPECT_TRUE(net.IsInitialized());
    EXPECT_EQ(net.UserId(), "user");

    SimulatedAdNetwork refusing;
    bool failed = false;
    refusing.AddInitFailed([&](const engine::AdError&) { failed = true; });
    refusing.Init("", "user");
    Seconds(1);
    EXPECT_TRUE(failed);
}

TEST_F(SimulatedAdNetworkTest, LoadsBeforeInitFailAndLoadsAfterAnswerAtLatency) {
    SimulatedAdNetwork::Config config;
    config.loadLatencySeconds = 1.f;
    SimulatedAdNetwork net(config);
    Recorder r;
    auto unit = net.CreateRewardedAd("unit");
    unit->SetEvents(r.Events());
    unit->LoadAd();
    EXPECT_TRUE(r.lines.empty());
    // One frame is enough here: the refusal does not wait for the 1 s load latency.
    Frames(1);
    EXPECT_EQ(r.lines, std::vector<std::string>{"loadFailed 510"});

    net.Init("key", "u");
    Seconds(1);
    r.lines.clear();
    unit->LoadAd();
    // The load takes 1 s: at 0.9 s nothing has arrived, and 0.2 s later, at 1.1 s, it has.
    Seconds(0.9);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(unit->IsAdReady());
    Seconds(0.2);
    ASSERT_EQ(r.lines.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the ad id is left open.
    EXPECT_EQ(r.lines[0].rfind("loaded sim-", 0), 0u);
    EXPECT_TRUE(unit->IsAdReady());
}

TEST_F(SimulatedAdNetworkTest, FillsReplayUnderTheSameSeed) {
    SimulatedAdNetwork::Config config;
    config.fillRate = 0.5;
    config.loadLatencySeconds = 0.1f;
    auto fills = [&](uint64_t seed) {
        // Seeding comes before the network is made, so random draws during its construction or
        // Init are replayed too.
        engine::Random::Seed(seed);
        auto net = Started(config);
        Recorder r;
        auto unit = net->CreateInterstitialAd("unit");
        unit->SetEvents(r.Events());
        std::string out;
        for (int i = 0; i < 24; ++i) {
            unit->LoadAd();
            // Twice the 0.1 s load latency, so the answer to this load is in before back() is
            // read. Each of the 24 loads adds one character, '1' for a fill and '0' for a failure.
            Seconds(0.2);
            out += r.lines.back().rfind("loaded", 0) == 0 ? '1' : '0';
        }
        return out;
    };
    const std::string first = fills(11);
    EXPECT_EQ(fills(11), first);
    // Both outcomes must occur; otherwise a network that ignored fillRate would replay perfectly
    // as well.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(SimulatedAdNetworkTest, RewardedIsWatchedToTheEndThenClosed) {
    SimulatedAdNetwork::Config config;
    config.showDurationSeconds = 5.f;
    config.impressionRevenue = 0.01;
    auto net = Started(config);
    std::vector<double> revenues;
    // A missing revenue is recorded as -1, which cannot be confused with the configured 0.01.
    net->AddImpressionData(
        [&](const engine::ImpressionData& d) { revenues.push_back(d.revenue.value_or(-1)); });
    Recorder r;
    auto unit = net->CreateRewardedAd("unit");
    unit->SetEvents(r.Events());
    unit->LoadAd();
    Seconds(1.5);
    r.lines.clear();
    unit->ShowAd();
    // Showing uses the ad up at once, before it has been watched to the end.
    EXPECT_FALSE(unit->IsAdReady());
    // At 4.8 s of the 5 s show only "displayed" may be there. One more second makes 5.8 s, past
    // the end, so the reward and then the close follow.
    Seconds(4.8);
    EXPECT_EQ(r.lines, std::vector<std::string>{"displayed"});
    EXPECT_TRUE(presenter->IsShowing());
    Seconds(1);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"displayed", "rewarded", "closed"}));
    EXPECT_FALSE(presenter->IsShowing());
    EXPECT_EQ(revenues, std::vector<double>{0.01});
    EXPECT_EQ(presenter->LastPresentation().countdownSeconds, 5.f);
    EXPECT_EQ(presenter->LastPresentation().format, AdFormat::Rewarded);
}

// Runs each presenter outcome through the same load and show. The network and presenter are shared
// by the cases, so an arranged outcome must apply to one show only: a skip that lingered would
// take the reward away from the click case.
TEST_F(SimulatedAdNetworkTest, PresenterOutcomesBecomeEvents) {
    struct Case {
        const char* name;
        std::function<void(engine::HeadlessAdPresenter&)> arrange;
        AdFormat format;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"skip", [](auto& p) { p.SkipNext(1.f); }, AdFormat::Rewarded, {"displayed", "closed"}},
        {"fail", [](auto& p) { p.FailNext(); }, AdFormat::Rewarded, {"displayFailed 1023"}},
        {"click",
         [](auto& p) { p.ClickNext(); },
         AdFormat::Rewarded,
         {"displayed", "clicked", "rewarded", "closed"}},
        {"interstitial", [](auto&) {}, AdFormat::Interstitial, {"displayed", "closed"}},
    };
    auto net = Started({});
    for (const auto& c : cases) {
        Recorder r;
        auto unit = c.format == AdFormat::Rewarded ? net->CreateRewardedAd("u")
                                                   : net->CreateInterstitialAd("u");
        unit->SetEvents(r.Events());
        unit->LoadAd();
        Seconds(1.5);
        // Drops the "loaded" line, whose ad id is not part of the expected lists.
        r.lines.clear();
        c.arrange(*presenter);
        unit->ShowAd();
        // Long enough for the default show duration to run out, so a full watch reaches "closed".
        Seconds(7);
        EXPECT_EQ(r.lines, c.lines) << c.name;
    }
}

TEST_F(SimulatedAdNetworkTest, ShowWithoutAdFailsLaterAndOneAdAtATime) {
    auto net = Started({});
    Recorder a, b;
    auto first = net->CreateRewardedAd("a");
    auto second = net->CreateInterstitialAd("b");
    first->SetEvents(a.Events());
    second->SetEvents(b.Events());
    // Nothing is loaded yet, so the show is refused with 1022 on the next frame.
    first->ShowAd();
    EXPECT_TRUE(a.lines.empty());
    Frames(1);
    EXPECT_EQ(a.lines, std::vector<std::string>{"displayFailed 1022"});

    first->LoadAd();
    second->LoadAd();
    Seconds(1.5);
    first->ShowAd();
    Frames(2);
    // The first unit is still on screen, so this show is refused although its own ad is loaded.
    // The refusal must not use up that ad, hence the IsAdReady check at the end.
    second->ShowAd();
    Frames(2);
    EXPECT_EQ(b.lines.back(), "displayFailed 1022");
    EXPECT_TRUE(second->IsAdReady());
}

TEST_F(SimulatedAdNetworkTest, BannerShowsHidesAndReportsImpressions) {
    auto net = Started({});
    int impressions = 0;
    net->AddImpressionData([&](const engine::ImpressionData&) { ++impressions; });
    std::vector<std::string> lines;
    auto banner =
        net->CreateBannerAd("b", engine::BannerSize::Banner, engine::BannerPosition::BottomCenter);
    engine::BannerAdEvents e;
    e.loaded = [&](const engine::AdInfo&) { lines.push_back("loaded"); };
    e.displayed = [&](const engine::AdInfo&) { lines.push_back("displayed"); };
    e.displayFailed = [&](const engine::AdInfo&, const engine::AdError&) {
        lines.push_back("displayFailed");
    };
    banner->SetEvents(e);
    banner->ShowAd();
    Frames(1);
    banner->LoadAd();
    Seconds(1.5);
    banner->ShowAd();
    // A repeated show of a visible banner adds neither a second "displayed" nor a second
    // impression.
    banner->ShowAd();
    Frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"displayFailed", "loaded", "displayed"}));
    EXPECT_TRUE(presenter->BannerVisible());
    EXPECT_EQ(impressions, 1);
    banner->HideAd();
    EXPECT_FALSE(presenter->BannerVisible());
    // Hiding takes the banner off the screen but keeps its ad, so it need not be loaded again.
    EXPECT_TRUE(banner->IsLoaded());
}

// A press on the banner strip reaches the unit's clicked event, as a real
// banner's would, only while that showing is on screen.
TEST_F(SimulatedAdNetworkTest, APressOnTheShownBannerIsItsClick) {
    // Keeps every showing's callbacks, as a page slow to forget them might.
    struct Keeping : engine::AdPresenter {
        void PresentFullScreen(const engine::AdPresentation&,
                               engine::AdPresenterCallbacks) override {}
        void ShowBanner(const engine::AdInfo&, engine::BannerCallbacks c) override {
            shown.push_back(std::move(c));
        }
        std::vector<engine::BannerCallbacks> shown;
    };
    auto keeping = std::make_shared<Keeping>();
    auto net = Started({});
    net->SetPresenter(keeping);
    auto banner =
        net->CreateBannerAd("b", engine::BannerSize::Banner, engine::BannerPosition::BottomCenter);
    std::vector<std::string> clicks;
    engine::BannerAdEvents e;
    e.clicked = [&](const engine::AdInfo& info) { clicks.push_back(info.adUnitId); };
    banner->SetEvents(e);
    banner->LoadAd();
    Seconds(1.5);
    banner->ShowAd();
    Frames(1);
    ASSERT_EQ(keeping->shown.size(), 1u);
    ASSERT_TRUE(keeping->shown[0].clicked);
    keeping->shown[0].clicked();
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});

    banner->HideAd();
    keeping->shown[0].clicked();
    EXPECT_EQ(clicks.size(), 1u) << "a hidden banner takes no click";
    banner->ShowAd();
    Frames(1);
    ASSERT_EQ(keeping->shown.size(), 2u);
    keeping->shown[0].clicked();
    EXPECT_EQ(clicks.size(), 1u) << "nor does an earlier showing";
    keeping->shown[1].clicked();
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(SimulatedAdNetworkTest, UnitsOutlivingTheirNetworkFindNothing) {
    auto net = Started({});
    Recorder r;
    auto unit = net->CreateRewardedAd("u");
    unit->SetEvents(r.Events());
    unit->LoadAd();
    Seconds(1.5);
    ASSERT_TRUE(unit->IsAdReady());
    // The unit is still held here, so its calls must cope with a network that is gone: it reports
    // not ready, and a load fails with 510, the same code as a load before Init.
    net.reset();
    EXPECT_FALSE(unit->IsAdReady());
    unit->LoadAd();
    Frames(1);
    EXPECT_EQ(r.lines.back(), "loadFailed 510");
}

}  // namespace
