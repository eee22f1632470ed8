#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/UIDrawList.h"
#include "framework/CheckClickUIObj.h"
#include "framework/MusicUtil.h"
#include "game/board/CardClickEffect.h"
#include "game/board/FlipCardChip.h"
#include "game/rules/FlipCardChest.h"
#include "game/state/PuzzleStage.h"
#include "screens/PageFixture.h"
#include "screens/minigames/FlipCard.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/shop/ShopPanel.h"

namespace {

class CardPanelTest : public PageFixture {
protected:
    // The page opened as a chip would open it, PLAY pressed unless told.
    FlipCardPanel* Open(float cash = 0.f, bool play = true) {
        StartPlaying();
        mgr->Info->CashAmount = cash;
        arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
        Seconds(0.8);
        FlipCardPanel* page = Page<FlipCardPanel>();
        if (page && play) {
            PressButton(page->btn_Play);
            Seconds(0.5);
        }
        return page;
    }
    // The card showing `value` in the current deal.
    static int CardOf(FlipCardPanel* page, int value) {
        for (size_t i = 0; i < page->NumText.size(); ++i)
            if (page->NumText[i]->text() == std::to_string(value))
                return static_cast<int>(i);
        return -1;
    }
    void Pick(FlipCardPanel* page, int value) {
        const int i = CardOf(page, value);
        ASSERT_GE(i, 0) << "no card shows " << value;
        PressButton(page->Card[static_cast<size_t>(i)]);
    }
    // Three picks and the whole reveal.
    void Deal(FlipCardPanel* page, std::vector<int> values) {
        for (int v : values)
            Pick(page, v);
        Seconds(2.3);
    }
    void PlayOn(FlipCardPanel* page) {
        PressButton(page->btn_PlayOn);
        Seconds(3.6);
    }
    static int VisibleSlots(FlipCardPanel* page) {
        int n = 0;
        for (const auto& t : page->items)
            n += t->transform()->parent()->gameObject()->activeSelf();
        return n;
    }
    // Pieces on the tray by pool name.
    std::map<std::string, int> Tray() {
        std::map<std::string, int> kinds;
        for (engine::Transform* child : spawner->transform()->children())
            if (child->gameObject()->activeSelf()) {
                std::string name = child->gameObject()->name();
                if (const size_t clone = name.find("(Clone)"); clone != std::string::npos)
                    name.erase(clone);
                ++kinds[name];
            }
        return kinds;
    }
    static int Total(const std::map<std::string, int>& kinds) {
        int n = 0;
        for (const auto& [k, v] : kinds)
            n += v;
        return n;
    }
    static std::string Music() {
        engine::AudioSource* bg = arcade::MusicUtil::Instance()->GetBgSource();
        return bg && bg->clip() ? bg->clip()->name() : "";
    }
};

TEST_F(CardPanelTest, ThePicksFillTheBarAndRaiseTheChestWithTheRestCarried) {
    struct Case {
        std::vector<int> picks;
        int level, value, target;
        const char *coins1, *rare1, *coins2, *rare2, *cash;
        int stars1;
    };
    for (const Case& c : {Case{{50, 40, 30}, 1, 45, 100, "4-6", "Good", "6-10", "Great", "3", 2},
                          Case{{5, 10, 20}, 0, 35, 75, "2-4", "Low", "4-6", "Good", "2", 1},
                          Case{{50, 20, 5}, 1, 0, 100, "4-6", "Good", "6-10", "Great", "3", 2}}) {
        SCOPED_TRACE(c.picks[0]);
        FlipCardPanel* page = Open();
        ASSERT_NE(page, nullptr);
        Deal(page, c.picks);
        EXPECT_EQ(page->Level(), c.level);
        EXPECT_EQ(page->Value(), c.value);
        EXPECT_EQ(page->Target(), c.target);
        EXPECT_EQ(page->TextL->text(), std::to_string(c.value));
        EXPECT_EQ(page->TextR->text(), "/" + std::to_string(c.target));
        EXPECT_EQ(page->RewardCoin1->text(), c.coins1);
        EXPECT_EQ(page->RareChance1->text(), c.rare1);
        EXPECT_EQ(page->RewardProp1->text(), std::to_string(FlipCardPanel::rewardItem[c.level]));
        EXPECT_EQ(page->RewardCoin2->text(), c.coins2);
        EXPECT_EQ(page->RareChance2->text(), c.rare2);
        EXPECT_EQ(page->Cash->text(), c.cash);
        EXPECT_EQ(std::count_if(page->Star1.begin(), page->Star1.end(),
                                [](const auto& s) { return s->activeSelf(); }),
                  c.stars1);
        EXPECT_TRUE(page->OfferShown()) << "below the top grade the offer comes up";
        EXPECT_EQ(page->Pending(), 0u) << "nothing is prepared before a claim";
        arcade::ViewMgr::HideViewPage<FlipCardPanel>();
        Seconds(0.6);
        TearDown();
        SetUp();
    }
}

// A pressed card sparkles where it is, drawn over the page's cards.
TEST_F(CardPanelTest, APressedCardShowsItsPressEffectAtTheCardOverThePage) {
    FlipCardPanel* page = Open();
    ASSERT_NE(page, nullptr);
    const engine::ui::Button* card = page->Card[2].Get();
    PressButton(page->Card[2]);
    Frames(2);
    engine::ui::UIDrawList& list = engine::ui::UIDrawList::Main();
    list.Update();
    auto under = [](const engine::GameObject* go, const engine::GameObject* root) {
        for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject() == root)
                return true;
        return false;
    };
    const engine::GameObject* effect = nullptr;
    for (engine::Transform* child : page->transform()->children())
        if (child->gameObject()->activeInHierarchy() &&
            child->gameObject()->GetComponent<CardClickEffect>())
            effect = child->gameObject();
    ASSERT_NE(effect, nullptr) << "no press effect on the page";
    int lastCard = -1, firstEffect = -1;
    engine::ui::Rect drawn;
    const auto& commands = list.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (under(commands[i].source, card->gameObject()))
            lastCard = static_cast<int>(i);
        if (under(commands[i].source, effect) && commands[i].color.a > 0.f) {
            if (firstEffect < 0)
                firstEffect = static_cast<int>(i);
            drawn = commands[i].bounds;
        }
    }
    ASSERT_GE(firstEffect, 0) << "the effect draws nothing";
    EXPECT_GT(firstEffect, lastCard) << "drawn under the card";
    const glm::vec2 at = card->rectTransform()->ScreenRect().center();
    EXPECT_NEAR(drawn.center().x, at.x, 30.f);
    EXPECT_NEAR(drawn.center().y, at.y, 30.f);
}

// The offer's coin range is what a claimed chest of that grade can hold: its
// ends are the smallest and the largest piles the draw gives.
TEST_F(CardPanelTest, TheOffersCoinRangeIsThePilesAChestCanHold) {
    engine::Random::Seed(3);
    for (int g = 0; g < FlipCardPanel::kGrades; ++g) {
        int low = 1 << 20, high = -1;
        for (int i = 0; i < 2000; ++i) {
            const int coins = FlipCardChest::Draw(g, 1, 24).coins;
            low = std::min(low, coins);
            high = std::max(high, coins);
        }
        EXPECT_EQ(FlipCardPanel::CoinRangeText(g), std::to_string(low) + "-" + std::to_string(high))
            << "grade " << g + 1;
    }
}

TEST_F(CardPanelTest, TheTopGradeClaimsAtOnceWithTheCoinPileAndFivePrizesOnTheTray) {
    FlipCardPanel* page = Open(20.f);
    ASSERT_NE(page, nullptr);
    const int grades[] = {1, 2, 3};
    for (int grade : grades) {
        Deal(page, {50, 40, 30});
        ASSERT_EQ(page->Level(), grade);
        PlayOn(page);
    }
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 20.f - 3.f - 4.f - 5.f);
    Deal(page, {50, 40, 30});
    EXPECT_EQ(page->Level(), 4);
    EXPECT_FALSE(page->OfferShown()) << "the top grade skips the offer";
    ASSERT_TRUE(Active(engine::Ref<engine::GameObject>(page->btn_Open->gameObject())));
    EXPECT_EQ(VisibleSlots(page), 5);
    ASSERT_EQ(page->Prizes().size(), 5u);
    std::vector<int> distinct = page->Prizes();
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(page->CoinPile(), 10);
    EXPECT_LT(page->CoinPile(), 15);
    EXPECT_EQ(page->itemAmounts[0]->text(), "X" + std::to_string(page->CoinPile()));
    EXPECT_EQ(page->Pending(), 6u) << "the coin pile and five prizes";

    const int before = Total(Tray());
    PressButton(page->btn_Open);
    Seconds(2.7);
    ASSERT_TRUE(Active(engine::Ref<engine::GameObject>(page->btn_Back->gameObject())));
    EXPECT_EQ(Total(Tray()), before) << "nothing reaches the tray before the collect";
    PressButton(page->btn_Back);
    Seconds(0.6);
    EXPECT_EQ(page->Pending(), 0u);
    EXPECT_FALSE(Shown(page));
    Seconds(5.0);
    const auto after = Tray();
    for (int prize : page->Prizes()) {
        if (prize != 0) {
            EXPECT_GE(after.count(FlipCardChest::PrizePiece(prize)), 1u)
                << FlipCardChest::PrizePiece(prize) << " on the tray";
        }
    }
    EXPECT_GE(Total(after), before + 5) << "the prizes and coins landed";
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 8.f) << "only the play-ons were paid";
}

TEST_F(CardPanelTest, TheQuestItemAndThePrizePieceLeaveTheDrawAsThePuzzleStageSays) {
    struct Case {
        int stage, level, roll;
        bool keeps0, keeps7;
    };
    const int all = PuzzleStage::kFinished;
    for (const Case& c :
         {Case{all, 0, 99, true, true}, Case{all, 4, 0, true, true}, Case{1, 0, 69, true, true},
          Case{1, 0, 70, false, true}, Case{1, 0, 80, false, false}, Case{1, 3, 99, false, true},
          Case{1, 4, 99, true, true}, Case{2, 2, 50, false, false}, Case{3, 1, 10, false, true},
          Case{4, 2, 4, true, true}, Case{10, 2, 5, false, false}}) {
        std::vector<int> perm;
        for (int i = 0; i < 15; ++i)
            perm.push_back(i);
        FlipCardChest::RemoveRarePrizes(perm, c.stage, c.level, c.roll);
        const auto has = [&perm](int p) {
            return std::find(perm.begin(), perm.end(), p) != perm.end();
        };
        EXPECT_EQ(has(0), c.keeps0)
            << "stage " << c.stage << " level " << c.level << " roll " << c.roll;
        EXPECT_EQ(has(7), c.keeps7)
            << "stage " << c.stage << " level " << c.level << " roll " << c.roll;
        EXPECT_EQ(perm.size(), 15u - !c.keeps0 - !c.keeps7);
    }
}

TEST_F(CardPanelTest, CardPressesBeforePlayAndDuringTheRevealCountNothing) {
    FlipCardPanel* page = Open(0.f, false);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsReady());
    PressButton(page->btn_CoinOpen);
    Seconds(0.6);
    EXPECT_FALSE(Shown(Page<ShopPanel>())) << "the balances open the shop only in play";
    // Under the intro box a card takes no press; the game does not count one either.
    page->Card[0]->onClick.Invoke();
    EXPECT_EQ(page->ClickCount(), 0);
    EXPECT_EQ(page->Value(), 0);
    PressButton(page->btn_Play);
    Seconds(0.5);

    for (int v : {50, 40, 30})
        Pick(page, v);
    Seconds(0.3);
    const int unpicked = CardOf(page, 5);
    PressButton(page->Card[static_cast<size_t>(unpicked)]);
    EXPECT_EQ(page->ClickCount(), 4);
    EXPECT_EQ(page->Picked().size(), 3u);
    Seconds(2.3);
    EXPECT_EQ(page->Level(), 1);
    EXPECT_EQ(page->Value(), 45) << "the fourth click added no points";
    // Each card took its own turn, face up.
    for (const auto& card : page->ef_mesh_card)
        EXPECT_TRUE(card->FaceUp());
}

TEST_F(CardPanelTest, PlayOnWithoutTheCashOpensTheBankruptPageAndKeepsTheChest) {
    FlipCardPanel* page = Open(1.5f);
    ASSERT_NE(page, nullptr);
    Deal(page, {5, 10, 20});
    ASSERT_TRUE(page->OfferShown());
    PressButton(page->btn_PlayOn);
    Seconds(0.8);
    EXPECT_TRUE(Shown(Page<CashBankruptPanel>()));
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 1.5f);
    EXPECT_EQ(page->Level(), 0);
    EXPECT_EQ(page->Value(), 35);
    EXPECT_TRUE(page->OfferShown()) << "the offer stays";
    Seconds(3.0);
    EXPECT_EQ(page->ClickCount(), 3) << "no new deal";

    // With the cash, two quick presses pay once and deal once; the points carry.
    arcade::ViewMgr::HideViewPage<CashBankruptPanel>();
    Seconds(0.6);
    mgr->Info->CashAmount = 4.f;
    PressButton(page->btn_PlayOn);
    PressButton(page->btn_PlayOn);
    Seconds(3.6);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 2.f);
    EXPECT_EQ(page->ClickCount(), 0);
    EXPECT_EQ(page->Value(), 35);
    for (const auto& card : page->ef_mesh_card)
        EXPECT_FALSE(card->FaceUp());
}

TEST_F(CardPanelTest, NoTapReachesTheTrayWhileTheGameIsOpenAndTheHudComesBackAfter) {
    FlipCardPanel* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(FlipCardPanel::isOpenCard);
    EXPECT_FALSE(Hud()->gameObject()->activeSelf()) << "the HUD hides";
    EXPECT_EQ(Music(), "flip_card_bgm");
    const int coins = mgr->Info->CoinAmount;
    const int drops = spawner->OnClickCount();
    for (int i = 0; i < 5; ++i)
        Press(TrayPoint());
    // Even a press the page's board does not cover is refused.
    EXPECT_TRUE(arcade::CheckClickUIObj::CheckGuiRaycastObjects());
    EXPECT_EQ(spawner->OnClickCount(), drops);
    EXPECT_EQ(mgr->Info->CoinAmount, coins);
    arcade::ViewMgr::HideViewPage<FlipCardPanel>();
    Seconds(0.6);
    EXPECT_FALSE(FlipCardPanel::isOpenCard);
    EXPECT_TRUE(Hud()->gameObject()->activeSelf());
    EXPECT_EQ(Music(), "casino_bgm_02");
}

TEST_F(CardPanelTest, ClosedMidRevealTheGameResumesOnceAndAClosedClaimStillPays) {
    FlipCardPanel* page = Open();
    ASSERT_NE(page, nullptr);
    for (int v : {50, 40, 30})
        Pick(page, v);
    Seconds(0.6);
    arcade::ViewMgr::HideViewPage<FlipCardPanel>();
    Seconds(0.6);
    arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
    Seconds(3.0);
    // The closed showing's steps do nothing; the resumed game reveals the
    // same picks once.
    EXPECT_EQ(page->Level(), 1);
    EXPECT_EQ(page->Value(), 45);
    EXPECT_EQ(page->ClickCount(), 3);
    EXPECT_TRUE(page->OfferShown());
    EXPECT_FALSE(page->IsReady());

    PressButton(page->btn_Play);
    Seconds(0.5);
    PressButton(page->btn_Claim);
    PressButton(page->btn_Claim);
    ASSERT_EQ(page->Pending(), 3u) << "one claim: the pile and a silver chest's two prizes";
    const int before = Total(Tray());
    arcade::ViewMgr::HideViewPage<FlipCardPanel>();
    EXPECT_EQ(page->Pending(), 0u) << "closing delivers the prepared claim";
    Seconds(4.0);
    EXPECT_GE(Total(Tray()), before + 1 + FlipCardPanel::rewardCoinsMin[0]);
    arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
    Seconds(0.6);
    EXPECT_EQ(page->Pending(), 0u);
}

TEST_F(CardPanelTest, TheBackKeyStaysInTheGameAndCollectsAtItsEnd) {
    FlipCardPanel* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->OnBack());
    Seconds(0.6);
    EXPECT_TRUE(Shown(page));
    Deal(page, {5, 10, 20});
    PressButton(page->btn_Claim);
    PressButton(page->btn_Open);
    Seconds(2.7);
    EXPECT_TRUE(page->OnBack());
    EXPECT_EQ(page->Pending(), 0u);
    Seconds(0.6);
    EXPECT_FALSE(Shown(page));
}

TEST_F(CardPanelTest, AChipOpensTheGameOnceWhateverTheStoredTicketCount) {
    // The chip's ticket is the one the game takes; a count below zero holds
    // none to take.
    for (auto [stored, after] :
         {std::pair{-5, -4}, std::pair{0, 0}, std::pair{INT_MAX, INT_MAX - 1}}) {
        SCOPED_TRACE(stored);
        StartPlaying();
        mgr->Info->FlipCardCount = stored;
        auto* chip = dynamic_cast<FlipCardChip*>(
            spawner->Spawn("Vo_ChipFlipCards", {BoardLayout::kCentreX, 1.f, -8.f}, false));
        ASSERT_NE(chip, nullptr);
        chip->CoinCatcher();
        Seconds(0.8);
        FlipCardPanel* page = Page<FlipCardPanel>();
        ASSERT_TRUE(Shown(page));
        EXPECT_EQ(mgr->Info->FlipCardCount, after);
        PressButton(page->btn_Play);
        Seconds(0.5);
        Pick(page, 50);
        // A second chip counts but leaves the game as it stands.
        chip->CoinCatcher();
        Seconds(0.6);
        EXPECT_TRUE(page->IsReady());
        EXPECT_EQ(page->Value(), 50);
        EXPECT_EQ(page->ClickCount(), 1);
        arcade::ViewMgr::HideViewPage<FlipCardPanel>();
        Seconds(0.6);
        TearDown();
        SetUp();
    }
}

}  // namespace

class CardPanelAutoplayTest : public CardPanelTest {
protected:
    void SetUp() override {
        CardPanelTest::SetUp();
        // The autoplay acts in the input phase of each frame. The step reaches it through the
        // fixture, so assigning a new Autoplay to the member later needs no new step.
        loop->AddStep(engine::FramePhase::Input, [this] { autoplay.Step(); });
    }
    Autoplay autoplay{0.35f, 1};
};

TEST_F(CardPanelAutoplayTest, TheAutoplayPlaysTheGameThroughItsPageToTheEnd) {
    int playedOn = 0;
    // Playing on is a coin toss at each offer: enough seeds for some heads.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        autoplay.Seed(seed);
        FlipCardPanel* page = Open(12.f, false);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 1200 && Shown(page); ++i)
            Seconds(0.1);
        EXPECT_FALSE(Shown(page)) << "the autoplay ended the game";
        EXPECT_EQ(page->Pending(), 0u) << "the claim reached the tray";
        EXPECT_GE(page->CoinPile(), FlipCardPanel::rewardCoinsMin[0]);
        playedOn += mgr->Info->CashAmount < 12.f;
        EXPECT_GE(mgr->Info->CashAmount, 0.f);
        TearDown();
        SetUp();
        autoplay = Autoplay{0.35f, 1};
    }
    EXPECT_GT(playedOn, 0) << "some games were played on";
}
