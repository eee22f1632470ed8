#include <set>

#include "game/board/CoinChipAnim.h"
#include "game/state/GameEvents.h"
#include "game/state/LevelCurve.h"
#include "screens/ScreenFixture.h"
#include "screens/daily/CalendarPanel.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/PropButton.h"
#include "services/core/GameSettings.h"

namespace {

TEST(HudFormatTest, BalancesShowAsPlainCoinsAndTwoDecimalCash) {
    const struct {
        float cash;
        const char* shown;
    } cash[] = {{12.5f, "12.50"}, {0.f, "0.00"},    {-0.f, "0.00"},
                {0.1f, "0.10"},   {3.999f, "4.00"}, {1234.56f, "1234.56"}};
    for (const auto& c : cash)
        EXPECT_EQ(HudPanel::FormatCash(c.cash), c.shown) << c.cash;
    EXPECT_EQ(HudPanel::FormatCoins(1234567), "1234567");
    EXPECT_EQ(HudPanel::FormatCoins(0), "0");
}

TEST(HudFrameTest, TheFramePutsTheEffectPointAtTheBottomCentre) {
    // On a 1080 wide canvas the centre is 540, so the effect point must map to x 540, 300 units up
    // the canvas.
    const glm::vec2 canvas(1080.f, 1920.f);
    const glm::vec2 at = HudFrame::WorldToCanvas(HudFrame::kEffectWorld, canvas);
    EXPECT_NEAR(at.x, 540.f, 1e-3f);
    EXPECT_NEAR(at.y, 300.f, 1e-3f);
    // One world unit of swerve is a fixed stretch of canvas, and back.
    const glm::vec3 w = HudFrame::CanvasToWorld({700.f, 1500.f}, canvas);
    EXPECT_NEAR(w.z, HudFrame::kPlaneZ, 1e-6f);
    const glm::vec2 back = HudFrame::WorldToCanvas(w + glm::vec3(1.f, 0.f, 0.f), canvas);
    EXPECT_NEAR(back.x, 700.f + HudFrame::kUnitsPerWorld, 1e-2f);
    EXPECT_NEAR(back.y, 1500.f, 1e-2f);
}

class HudTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        BootAndStart();
        ASSERT_NE(Hud(), nullptr);
    }
};

TEST_F(HudTest, CountersShowTheRecord) {
    mgr->Info->CoinAmount = 1234567;
    mgr->Info->CashAmount = 12.5f;
    GameEvents::Main().coinsChanged.Publish();
    GameEvents::Main().cashChanged.Publish();
    EXPECT_EQ(Hud()->CoinAmountTxt->text(), "1234567");
    EXPECT_EQ(Hud()->CashText->text(), "12.50");
    mgr->Info->CashAmount = 0.f;
    GameEvents::Main().cashChanged.Publish();
    EXPECT_EQ(Hud()->CashText->text(), "0.00");

    mgr->Info->Level = 4;
    mgr->Info->Xp = LevelCurve::instance().GetTager(4) * 0.5f;
    Hud()->RefreshLevelUI();
    EXPECT_EQ(Hud()->LevelTxt->text(), "4");
    Seconds(0.3);
    EXPECT_NEAR(Hud()->XpSlider->value(), 0.5f, 1e-3f) << "the bar moves there over 0.2 s";
    Hud()->SetPropProgress(0.7f);
    Frames(1);
    EXPECT_LT(Hud()->PropProgress->fillAmount(), 0.7f);
    Seconds(0.3);
    EXPECT_NEAR(Hud()->PropProgress->fillAmount(), 0.7f, 1e-3f);
}

TEST_F(HudTest, TheMenuBadgeShowsOnlyAPositiveCount) {
    // The badge is the parent object of the count text, so hiding it hides the number too. The
    // text is still written for 0 and -1; only the badge around it goes away.
    engine::GameObject* badge = Hud()->MenuCountText->transform()->parent()->gameObject();
    for (int value : {3, 0, 12, -1}) {
        Hud()->SetMenuCountText(value);
        EXPECT_EQ(Hud()->MenuCountText->text(), std::to_string(value));
        EXPECT_EQ(badge->activeSelf(), value > 0) << value;
    }
}

TEST_F(HudTest, TheGuideShowsTheTipOfTheSavedStepOnly) {
    const struct {
        int index;
        bool first, tap, collect;
    } steps[] = {{0, true, false, false},  {1, false, true, false},  {2, false, false, true},
                 {3, false, false, false}, {4, false, false, false}, {5, false, false, false}};
    for (const auto& s : steps) {
        // All three tips are switched off before each step, so a tip seen afterwards was opened by
        // this ShowGuide call and not left over from the previous step.
        for (auto* tip : {&Hud()->FirstEnterTip, &Hud()->TapHereTip, &Hud()->CollectTip})
            (*tip)->SetActive(false);
        mgr->Info->GuideIndex = s.index;
        Hud()->ShowGuide();
        EXPECT_EQ(Active(Hud()->FirstEnterTip), s.first) << s.index;
        EXPECT_EQ(Active(Hud()->TapHereTip), s.tap) << s.index;
        EXPECT_EQ(Active(Hud()->CollectTip), s.collect) << s.index;
    }
}

TEST_F(HudTest, TheMenuButtonClosesTheCollectTipAtStepTwo) {
    mgr->Info->GuideIndex = 2;
    Hud()->FirstEnterTip->SetActive(false);
    // The tip is opened by hand, so the test depends only on the button's handling of step 2 and
    // not on ShowGuide.
    Hud()->CollectTip->SetActive(true);
    PressButton(Hud()->btn_MenuBtn);
    EXPECT_FALSE(Active(Hud()->CollectTip));
    EXPECT_EQ(mgr->Info->GuideIndex, 2) << "the index stays";
}

TEST_F(HudTest, ThePropButtonShowsTheReadyPropAndItsStock) {
    PropButton* skill = PropButton::Page();
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->gameObject(), Hud()->btn_Skill->gameObject());
    EXPECT_TRUE(skill->gameObject()->activeInHierarchy()) << "fetched without hiding it";
    mgr->Info->BombCount = 4;
    mgr->Info->HammerCount = 2;
    mgr->Info->ShakeCount = 7;
    engine::GameObject* badge = skill->PropCount->transform()->parent()->gameObject();
    const struct {
        int index;
        const char* count;
    } cases[] = {{1, "2"}, {0, "4"}, {2, "7"}};
    for (const auto& c : cases) {
        skill->SetSkills(c.index);
        EXPECT_FALSE(skill->Common->activeSelf());
        EXPECT_TRUE(badge->activeSelf());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(skill->Skills[static_cast<size_t>(i)]->activeSelf(), i == c.index);
        EXPECT_EQ(skill->PropCount->text(), c.count);
    }
    skill->SetSkills(-1);
    EXPECT_TRUE(skill->Common->activeSelf());
    EXPECT_FALSE(badge->activeSelf());
    for (const auto& icon : skill->Skills)
        EXPECT_FALSE(icon->activeSelf());
    skill->RefreshUI(5);
    EXPECT_EQ(skill->PropCount->text(), "7") << "an unknown prop changes nothing";
}

TEST_F(HudTest, PressingThePropButtonWithNoPropReadyUsesNothing) {
    Hud()->FirstEnterTip->SetActive(false);
    // With one of each prop in stock, using any of them would lower the sum below 3, so the check
    // does not depend on which prop might fire.
    mgr->Info->BombCount = 1;
    mgr->Info->HammerCount = 1;
    mgr->Info->ShakeCount = 1;
    const int progress = mgr->Info->PropProgress;
    ASSERT_EQ(mgr->PropIndex(), -1);
    // The count before the press is kept because other clicks may already be recorded. One more
    // click proves that the press reached the button, so an unchanged stock is not just a missed
    // press.
    const size_t clicks =
        audio->Count(engine::HeadlessAudioBackend::EventKind::Play, "button_click");
    PressButton(Hud()->btn_Skill);
    EXPECT_EQ(audio->Count(engine::HeadlessAudioBackend::EventKind::Play, "button_click"),
              clicks + 1);
    EXPECT_FALSE(mgr->UseProp(false)) << "what the button got: no prop fired";
    EXPECT_EQ(mgr->Info->BombCount + mgr->Info->HammerCount + mgr->Info->ShakeCount, 3);
    EXPECT_EQ(mgr->Info->PropProgress, progress);
}

TEST_F(HudTest, WonCoinsFlyToTheCounterAndCountUpAsEachLands) {
    Hud()->FirstEnterTip->SetActive(false);
    const int start = mgr->Info->CoinAmount;
    const glm::vec3 caught(BoardLayout::kCentreX + 1.f, -0.2f, BoardLayout::kFrontZ);
    ASSERT_TRUE(mgr->AddCoin(10, caught, MeterSource::Features));
    EXPECT_EQ(mgr->Info->CoinAmount, start) << "nothing until a chip lands";
    // The chips start where the coin is seen on screen and fly in the HUD's
    // frame, on its plane.
    std::set<int> seen;
    int shown = start;
    bool steps = true;
    for (int f = 0; f < 200 && mgr->Info->CoinAmount < start + 10; ++f) {
        Frames(1);
        const int now = std::stoi(Hud()->CoinAmountTxt->text());
        steps = steps && now - shown <= 2 && now == mgr->Info->CoinAmount;
        shown = now;
        seen.insert(now);
    }
    EXPECT_EQ(mgr->Info->CoinAmount, start + 10);
    EXPECT_TRUE(steps) << "the counter follows the landings";
    EXPECT_GE(seen.size(), 4u) << "not all at once";
    int chips = 0;
    for (engine::Transform* c : Hud()->FlightParent()->children())
        if (c->gameObject()->GetComponent<arcade::CoinChipAnim>()) {
            ++chips;
            EXPECT_NEAR(c->position().z, HudFrame::kPlaneZ, 1e-3f);
            EXPECT_NE(c->gameObject()->GetComponent<engine::ui::UIRect>(), nullptr) << "drawn";
        }
    EXPECT_EQ(chips, 10);
    // Each landed where the coin counter is.
    const glm::vec3 counter = HudFrame::WorldOf(Hud()->CoinPos.Get());
    for (engine::Transform* c : Hud()->FlightParent()->children())
        if (c->gameObject()->GetComponent<arcade::CoinChipAnim>()) {
            EXPECT_NEAR(c->position().x, counter.x, 1e-3f);
            EXPECT_NEAR(c->position().y, counter.y, 1e-3f);
        }
}

TEST_F(HudTest, TheInterfaceBlocksBoardTapsAndTheBoardGetsTheRest) {
    Hud()->FirstEnterTip->SetActive(false);
    mgr->Info->CoinAmount = 20;
    const glm::vec2 onButton = PointOf(Hud()->btn_Daily.Get());
    Press(onButton);
    EXPECT_EQ(spawner->DroppedCount(), 0) << "a press on a button drops nothing";
    EXPECT_EQ(mgr->Info->CoinAmount, 20);
    // The button's calendar covers the tray until it closes.
    arcade::ViewMgr::HideViewPage<CalendarPanel>();
    Seconds(0.6);
    Press(TrayPoint());
    EXPECT_EQ(spawner->DroppedCount(), 1);
    EXPECT_EQ(mgr->Info->CoinAmount, 19);
    mgr->Info->CoinAmount = 0;
    Press(TrayPoint());
    EXPECT_TRUE(Active(Hud()->OutOfCoinTip));
    Seconds(3.2);
    EXPECT_FALSE(Active(Hud()->OutOfCoinTip)) << "it closes itself";
}

}  // namespace

namespace {

// The free coin formation is a tester's control: hidden from players unless the
// settings ask for it, and doing what it did when they do.
class HudFormationButtonTest : public ScreenFixture {
protected:
    void Start(const char* settings) {
        auto s = GameSettings::FromText(settings, nullptr);
        ASSERT_TRUE(s.ok());
        GameSettings::Install(std::move(s.value()));
        BootAndStart();
        ASSERT_NE(Hud(), nullptr);
        Hud()->FirstEnterTip->SetActive(false);
    }
    void TearDown() override {
        GameSettings::Install(GameSettings::Defaults());
        ScreenFixture::TearDown();
    }
};

TEST_F(HudFormationButtonTest, IsHiddenByDefault) {
    Start("{}");
    EXPECT_FALSE(Hud()->btn_BigCoin->gameObject()->activeInHierarchy());
    const int before = Pieces();
    Press(PointOf(Hud()->btn_BigCoin.Get()));
    Seconds(2);
    EXPECT_EQ(Pieces(), before) << "nothing is laid where the button was";
}

TEST_F(HudFormationButtonTest, LaysAFormationWhenTheSettingsShowIt) {
    Start(R"({"hud_coin_formation_button": true})");
    ASSERT_TRUE(Hud()->btn_BigCoin->gameObject()->activeInHierarchy());
    const int coins = mgr->Info->CoinAmount;
    const int before = Pieces();
    PressButton(Hud()->btn_BigCoin);
    Seconds(2);
    EXPECT_GT(Pieces(), before + 5);
    EXPECT_EQ(mgr->Info->CoinAmount, coins) << "it costs nothing";
}

}  // namespace
