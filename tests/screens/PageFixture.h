#pragma once

#include <memory>
#include <string>

#include "engine/sdk/ad/HeadlessAdPresenter.h"
#include "engine/sdk/ad/SimulatedAdNetwork.h"
#include "game/state/GameSave.h"
#include "screens/ScreenFixture.h"
#include "services/ads/VAdStandIns.h"
#include "services/core/GameSettings.h"
#include "services/core/ServicesFacade.h"

// A running game whose rewarded videos come from the simulated network:
// always filled and watched to the end unless a test says otherwise.
class PageFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The pages open when a test opens them: the calendar does not open
        // itself over them on the fixture's first day (the run tests see it do).
        auto settings = GameSettings::FromText(
            R"({"ad_sim_fill_rate":1.0,"ad_sim_load_latency_seconds":0.2,"ad_sim_show_duration_seconds":0.5,)"
            R"("daily_calendar_opens_itself":false})",
            nullptr);
        ASSERT_TRUE(settings.ok());
        GameSettings::Install(settings.value());
        network = VAdStandIns::Install(GameSettings::Current());
        ASSERT_NE(network, nullptr);
        ServicesFacade::ResetInstance();
        now = wallStart;
        engine::DateTime::SetNowOverride([this] { return now; });
    }
    void TearDown() override {
        ServicesFacade::ResetInstance();
        GameSettings::Install(GameSettings::Defaults());
        ScreenFixture::TearDown();
    }
    // Starts the game and the ad layer; a player past the first-run guide
    // with 200 coins unless a record was seeded.
    void StartPlaying() {
        if (!Store().HasKey("Game_Key_Info"))
            SeedRecord(200, 0.0);
        BootAndStart();
        ServicesFacade::Instance().Init();
        Seconds(2.0);
    }
    // Plays from a record past the guide with 500 coins, `cash` and these
    // tickets, the welcome tip closed.
    void StartWithTickets(int scratch, int spin, float cash = 0.f) {
        GameSave info;
        info.CoinAmount = 500;
        info.GuideIndex = 5;
        info.ScratchCardCount = scratch;
        info.SpinWheelCount = spin;
        info.CashAmount = cash;
        info.Save();
        StartPlaying();
        Hud()->FirstEnterTip->SetActive(false);
    }
    // A record with `coins`, saved `secondsAgo` before the wall clock.
    void SeedRecord(int coins, double secondsAgo) {
        const engine::DateTime back = now;
        now = now.AddSeconds(-secondsAgo);
        GameSave info;
        info.CoinAmount = coins;
        info.GuideIndex = 5;
        info.Save();
        now = back;
    }
    engine::HeadlessAdPresenter& Presenter() {
        return dynamic_cast<engine::HeadlessAdPresenter&>(network->Presenter());
    }
    // Waits for a rewarded video asked for just now to be watched.
    void WatchVideo() { Seconds(2.0); }

    template <typename T>
    static T* Page() {
        return dynamic_cast<T*>(arcade::ViewMgr::Find(engine::ClassNameOf<T>()));
    }
    template <typename T>
    static bool Shown(T* page) {
        return page && page->gameObject()->activeInHierarchy() && page->canvasGroup() &&
               page->canvasGroup()->blocksRaycasts();
    }

    std::shared_ptr<engine::SimulatedAdNetwork> network;
    // The local wall time the game sees; it moves only when a test moves it.
    engine::DateTime now;
};
