#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/ScratchSurface.h"
#include "game/board/FlipCardChip.h"
#include "game/rules/ScratchCardGame.h"
#include "screens/PageFixture.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"

namespace {

// A bonus game played part way, the game closed (or killed) there, and the
// next start on what the store held at that moment.
class BonusOwedTest : public PageFixture {
protected:
    // What a run ended now leaves: the in-memory store writes every save at
    // once, so this is what a kill at this frame would leave on disk.
    GameSave Kept() { return GameSave(); }
    // The game ends here and starts again on the store as it stands.
    void Restart() {
        std::map<std::string, std::string> kept;
        for (const char* key : {"Game_Key_Info", "Player_Meter"})
            if (Store().HasKey(key))
                kept[key] = Store().GetString(key);
        TearDown();
        SetUp();
        for (const auto& [key, text] : kept)
            ASSERT_TRUE(Store().SetString(key, text).ok());
        StartPlaying();
        Hud()->FirstEnterTip->SetActive(false);
    }
    GameSave& Info() { return *mgr->Info; }

    // The seed whose first deal is a card of `matches` matches.
    static uint64_t SeedFor(size_t matches) {
        for (uint64_t seed = 1; seed < 100000; ++seed) {
            engine::Random::Seed(seed);
            if (ScratchCardGame::Deal(ScratchCardPanel::kNumbers).matches.size() == matches)
                return seed;
        }
        ADD_FAILURE() << "no seed deals that card";
        return 0;
    }
    static void EraseRows(engine::ui::ScratchSurface* s, int rows) {
        const engine::ui::Rect r = s->rectTransform()->rect();
        const float ch = r.height / static_cast<float>(s->maskHeight());
        s->EraseRect(
            engine::ui::Rect::FromMinMax({r.xMin(), r.yMax() - ch * rows}, {r.xMax(), r.yMax()}));
    }

    // The flip-card game as a chip opens it, PLAY pressed.
    FlipCardPanel* OpenByChip() {
        auto* chip = dynamic_cast<FlipCardChip*>(
            spawner->Spawn("Vo_ChipFlipCards", {BoardLayout::kCentreX, 1.f, -8.f}, false));
        if (!chip)
            return nullptr;
        chip->CoinCatcher();
        chip->EnqueueSelf();
        Seconds(0.8);
        return Play();
    }
    // PLAY on the page that is up.
    FlipCardPanel* Play() {
        FlipCardPanel* page = Page<FlipCardPanel>();
        if (!Shown(page))
            return nullptr;
        PressButton(page->btn_Play);
        Seconds(0.5);
        return page;
    }
    static int CardOf(FlipCardPanel* page, int value) {
        for (size_t i = 0; i < page->NumText.size(); ++i)
            if (page->NumText[i]->text() == std::to_string(value) && page->Card[i]->interactable())
                return static_cast<int>(i);
        return -1;
    }
    void Pick(FlipCardPanel* page, int value) {
        const int i = CardOf(page, value);
        ASSERT_GE(i, 0) << "no face-down card shows " << value;
        PressButton(page->Card[static_cast<size_t>(i)]);
    }
    static std::vector<std::string> Faces(FlipCardPanel* page) {
        std::vector<std::string> faces;
        for (const auto& t : page->NumText)
            faces.push_back(t->text());
        return faces;
    }
    // Pieces on the tray other than plain coins: the chest's prizes.
    int Prizes() {
        int n = 0;
        for (engine::Transform* child : spawner->transform()->children()) {
            auto* coin = child->gameObject()->GetComponent<TrayPiece>();
            n += child->gameObject()->activeInHierarchy() && coin &&
                 typeid(*coin) != typeid(TrayPiece);
        }
        return n;
    }
};

TEST_F(BonusOwedTest, AScratchCardDealtAndNotCollectedIsPaidAtTheNextStartOnce) {
    enum class Left { HalfScratched, ResultShown, Collected, Lost };
    for (Left left : {Left::HalfScratched, Left::ResultShown, Left::Collected, Left::Lost}) {
        SCOPED_TRACE(static_cast<int>(left));
        StartWithTickets(2, 0);
        auto* page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
        Seconds(0.6);
        engine::Random::Seed(SeedFor(left == Left::Lost ? 0 : 1));
        page->PurchaseListener();
        const int money = page->Current().money;
        ASSERT_EQ(money > 0, left != Left::Lost);
        EXPECT_EQ(Kept().ScratchCardCount, 1);
        EXPECT_EQ(Kept().ScratchCardCoin, money) << "owed in the commit that took the ticket";
        Frames(2);
        EraseRows(page->EraseProgress.Get(), left == Left::HalfScratched ? 60 : 236);
        Seconds(ScratchCardPanel::kResultDelay + 0.2);
        int paid = 500;
        if (left == Left::Collected) {
            PressButton(page->btn_PlayOn);
            paid += money;
            EXPECT_EQ(Kept().CoinAmount, paid);
            EXPECT_EQ(Kept().ScratchCardCoin, 0) << "paid off in the credit's commit";
        }

        Restart();
        Seconds(1.5);
        EXPECT_EQ(Info().CoinAmount, left == Left::Collected ? paid : 500 + money);
        EXPECT_EQ(Info().ScratchCardCount, 1) << "one ticket spent, once";
        EXPECT_EQ(Kept().ScratchCardCoin, 0);
        EXPECT_EQ(Kept().CoinAmount, Info().CoinAmount);
        const int once = Info().CoinAmount;
        Restart();
        Seconds(1.5);
        EXPECT_EQ(Info().CoinAmount, once) << "paid once";
        TearDown();
        SetUp();
    }
}

TEST_F(BonusOwedTest, ASpunWheelIsPaidAtTheNextStartDoubledOnceItsVideoIsWatched) {
    enum class Left { MidSpin, ResultShown, VideoWatched, ClosedAfterVideo, Collected };
    for (Left left : {Left::MidSpin, Left::ResultShown, Left::VideoWatched, Left::ClosedAfterVideo,
                      Left::Collected}) {
        SCOPED_TRACE(static_cast<int>(left));
        StartWithTickets(0, 2);
        auto* page = arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
        Seconds(0.6);
        PressButton(page->btn_Spin);
        ASSERT_TRUE(page->Spinning());
        const int value = SpinWheelPanel::_target[static_cast<size_t>(page->numIndex())];
        const bool cash = page->CashSpin();
        EXPECT_EQ(Kept().SpinWheelCount, 1);
        EXPECT_EQ(cash ? Kept().SpinWheelCash : Kept().SpinWheelCoin, value)
            << "owed in the commit that took the ticket";
        int multiple = 1;
        if (left != Left::MidSpin)
            Seconds(SpinWheelPanel::kSpinSeconds + 0.8);
        if (left == Left::VideoWatched || left == Left::ClosedAfterVideo) {
            PressButton(page->btn_Video);
            WatchVideo();
            multiple = 2;
            EXPECT_EQ(cash ? Kept().SpinWheelCash : Kept().SpinWheelCoin, 2 * value);
        }
        int coinsPaid = 0;
        int cashPaid = 0;
        if (left == Left::ClosedAfterVideo)
            PressButton(page->btn_Close);
        if (left == Left::Collected)
            PressButton(page->btn_CollectCoin);
        if (left == Left::ClosedAfterVideo || left == Left::Collected) {
            (cash ? cashPaid : coinsPaid) = multiple * value;
            EXPECT_EQ(Kept().CoinAmount, 500 + coinsPaid);
            EXPECT_FLOAT_EQ(Kept().CashAmount, static_cast<float>(cashPaid));
            EXPECT_EQ(Kept().SpinWheelCoin + Kept().SpinWheelCash, 0);
        }

        Restart();
        Seconds(1.5);
        const int owed = coinsPaid + cashPaid > 0 ? 0 : multiple * value;
        EXPECT_EQ(Info().CoinAmount, 500 + coinsPaid + (cash ? 0 : owed));
        EXPECT_FLOAT_EQ(Info().CashAmount, static_cast<float>(cashPaid + (cash ? owed : 0)));
        EXPECT_EQ(Info().SpinWheelCount, 1) << "one ticket spent, once";
        EXPECT_EQ(Kept().SpinWheelCoin + Kept().SpinWheelCash, 0);
        TearDown();
        SetUp();
    }
}

TEST_F(BonusOwedTest, AFlipCardGameClosedAtThePlayOnOfferResumesThereAtTheNextStart) {
    StartWithTickets(0, 0);
    FlipCardPanel* page = OpenByChip();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Info().FlipCardCount, 0) << "the chip's ticket went to the game it opened";
    for (int v : {50, 40, 30})
        Pick(page, v);
    Seconds(2.3);
    ASSERT_TRUE(page->OfferShown());
    ASSERT_TRUE(Kept().FlipCardInfo.has_value());

    Restart();
    page = Play();
    ASSERT_NE(page, nullptr) << "the game opened by itself";
    Seconds(2.3);
    EXPECT_EQ(page->Level(), 1);
    EXPECT_EQ(page->Value(), 45);
    EXPECT_EQ(page->Target(), 100);
    EXPECT_EQ(page->ClickCount(), 3);
    EXPECT_TRUE(page->OfferShown());
    EXPECT_EQ(Info().FlipCardCount, 0);

    const int prizes = Prizes();
    PressButton(page->btn_Claim);
    PressButton(page->btn_Open);
    Seconds(2.7);
    page->OnBack();
    Seconds(3.0);
    EXPECT_EQ(Prizes(), prizes + FlipCardPanel::rewardItem[1] - 1) << "a silver chest's prizes";
    EXPECT_FALSE(Kept().FlipCardInfo.has_value());
    EXPECT_EQ(Kept().FlipCardCoin, 0);
}

TEST_F(BonusOwedTest, MidDealTheSameCardsComeBackWithThePicksCounted) {
    StartWithTickets(0, 0);
    FlipCardPanel* page = OpenByChip();
    ASSERT_NE(page, nullptr);
    Pick(page, 50);
    const std::vector<std::string> faces = Faces(page);

    Restart();
    page = Play();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Faces(page), faces);
    EXPECT_EQ(page->ClickCount(), 1);
    EXPECT_EQ(page->Value(), 50);
    EXPECT_EQ(CardOf(page, 50), -1) << "the picked card stays picked";
    Pick(page, 40);
    Pick(page, 5);
    Seconds(2.3);
    EXPECT_EQ(page->Level(), 1);
    EXPECT_EQ(page->Value(), 20);
    EXPECT_TRUE(page->OfferShown());
}

TEST_F(BonusOwedTest, APlayOnPaidForBeforeItsDealCameDealsAtTheNextStart) {
    StartWithTickets(0, 0, 10.f);
    FlipCardPanel* page = OpenByChip();
    ASSERT_NE(page, nullptr);
    for (int v : {5, 10, 20})
        Pick(page, v);
    Seconds(2.3);
    PressButton(page->btn_PlayOn);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Kept().CashAmount, 8.f);

    Restart();
    page = Play();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(Info().CashAmount, 8.f) << "spent once";
    EXPECT_EQ(page->Value(), 35);
    EXPECT_EQ(page->ClickCount(), 0) << "the deal paid for";
    EXPECT_FALSE(page->OfferShown());
    Pick(page, 50);
    EXPECT_EQ(page->Value(), 85);
}

TEST_F(BonusOwedTest, AClaimedChestClosedBeforeCollectOrMidPileReachesTheTrayAtTheNextStart) {
    for (bool collected : {false, true}) {
        SCOPED_TRACE(collected);
        StartWithTickets(0, 0);
        FlipCardPanel* page = OpenByChip();
        ASSERT_NE(page, nullptr);
        for (int v : {5, 10, 20})
            Pick(page, v);
        Seconds(2.3);
        PressButton(page->btn_Claim);
        const int pile = page->CoinPile();
        ASSERT_TRUE(Kept().FlipCardInfo.has_value());
        EXPECT_TRUE(Kept().FlipCardInfo->IsClaim);
        EXPECT_EQ(Kept().FlipCardInfo->Coin, pile);
        int owed = pile;
        if (collected) {
            PressButton(page->btn_Open);
            Seconds(2.7);
            page->OnBack();
            // The first round is out at once; the rest is owed.
            owed = pile >= 4 ? pile - 4 : 0;
            EXPECT_FALSE(Kept().FlipCardInfo.has_value());
            EXPECT_EQ(Kept().FlipCardCoin, owed);
        }

        Restart();
        EXPECT_FALSE(Shown(Page<FlipCardPanel>())) << "a claimed game is paid, not replayed";
        EXPECT_EQ(Prizes(), 1) << "a wooden chest's one prize, on the tray once";
        Seconds(owed / 4 + 1.5);
        EXPECT_FALSE(Kept().FlipCardInfo.has_value());
        EXPECT_EQ(Kept().FlipCardCoin, 0) << "the pile is out";
        TearDown();
        SetUp();
    }
}

TEST_F(BonusOwedTest, AChipWonDuringAGameIsAGameAtTheNextStart) {
    StartWithTickets(0, 0);
    FlipCardPanel* page = OpenByChip();
    ASSERT_NE(page, nullptr);
    auto* chip = dynamic_cast<FlipCardChip*>(
        spawner->Spawn("Vo_ChipFlipCards", {BoardLayout::kCentreX, 1.f, -8.f}, false));
    ASSERT_NE(chip, nullptr);
    chip->CoinCatcher();
    chip->EnqueueSelf();
    EXPECT_EQ(Kept().FlipCardCount, 1) << "held for later";
    for (int v : {5, 10, 20})
        Pick(page, v);
    Seconds(2.3);
    PressButton(page->btn_Claim);
    PressButton(page->btn_Open);
    Seconds(2.7);
    page->OnBack();
    Seconds(2.0);
    EXPECT_FALSE(Shown(page));

    Restart();
    page = Play();
    ASSERT_NE(page, nullptr) << "the held ticket opens a game";
    EXPECT_EQ(page->Level(), 0);
    EXPECT_EQ(page->Value(), 0);
    EXPECT_EQ(Kept().FlipCardCount, 0);
    EXPECT_TRUE(Kept().FlipCardInfo.has_value());
}

TEST_F(BonusOwedTest, AStoredDebtBeyondWhatPlayCanOweIsCutToThatAndPaidOnce) {
    struct Case {
        int scratch, wheelCoins, wheelCash, coinsPaid, cashPaid;
    };
    for (const Case& c :
         {Case{INT_MAX, 0, 0, 40, 0}, Case{-7, -3, 0, 0, 0}, Case{0, 100000, 99, 500, 12}}) {
        SCOPED_TRACE(c.scratch);
        GameSave info;
        info.CoinAmount = 500;
        info.GuideIndex = 5;
        info.ScratchCardCoin = c.scratch;
        info.SpinWheelCoin = c.wheelCoins;
        info.SpinWheelCash = c.wheelCash;
        info.Save();
        StartPlaying();
        Seconds(1.5);
        EXPECT_EQ(Info().CoinAmount, 500 + c.coinsPaid);
        EXPECT_FLOAT_EQ(Info().CashAmount, static_cast<float>(c.cashPaid));
        EXPECT_EQ(Kept().ScratchCardCoin, 0);
        EXPECT_EQ(Kept().SpinWheelCoin + Kept().SpinWheelCash, 0);
        TearDown();
        SetUp();
    }

    GameSave info;
    info.GuideIndex = 5;
    info.FlipCardCoin = 1000000000;
    FlipCardGame game;
    game.Level = 9;
    game.Value = INT_MAX;
    game.Target = -4;
    info.FlipCardInfo = game;
    info.Save();
    StartPlaying();
    EXPECT_LE(Kept().FlipCardCoin, 4 * (FlipCardPanel::rewardCoinsMax.back() - 1));
    FlipCardPanel* page = Play();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Level(), FlipCardPanel::kGrades - 1) << "the top grade";
    EXPECT_EQ(page->Target(), 175);
    EXPECT_LE(page->Value(), page->Target() + 150);
}

}  // namespace
