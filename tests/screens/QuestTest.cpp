#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "game/board/QuestItemPiece.h"
#include "game/board/TrayPiece.h"
#include "game/state/PuzzleStage.h"
#include "game/state/QuestCollection.h"
#include "screens/ScreenFixture.h"
#include "screens/popups/BoostPanel.h"
#include "screens/popups/CashBankruptPanel.h"
#include "screens/progression/DailyQuestPanel.h"
#include "screens/progression/QuestItemCard.h"
#include "screens/progression/QuestPanel.h"
#include "services/core/RecordingAds.h"
#include "services/core/ServicesFacade.h"

namespace {

using engine::DateTime;

// Rewarded videos that end as the test says, at once.
class ScriptedAds : public RecordingAds {
public:
    // Chooses the outcome of the next video and may be changed between two presses.
    bool reward = true;
    // Runs the success or the fail callback before returning, so a test can check the result
    // without waiting. The last callback is never run, and an empty one is skipped.
    void ShowRewardAd(const std::string&, const std::string&, Action success, Action fail,
                      Action) override {
        calls.push_back("ShowRewardAd");
        Action& end = reward ? success : fail;
        if (end)
            end();
    }
};

class QuestTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto owned = std::make_unique<ScriptedAds>();
        ads = owned.get();
        ServicesFacade::ResetInstance();
        ServicesFacade::Instance().SetAds(std::move(owned));
    }
    void TearDown() override {
        ServicesFacade::ResetInstance();
        ScreenFixture::TearDown();
    }
    void Start() {
        BootAndStart();
        Frames(2);
        quests = arcade::ViewMgr::GetViewPage<QuestPanel>();
        daily = arcade::ViewMgr::GetViewPage<DailyQuestPanel>();
        ASSERT_NE(quests, nullptr);
        ASSERT_NE(daily, nullptr);
    }
    // A stored record for the next start, from JSON members.
    void StoreRecord(const nlohmann::json& members) {
        nlohmann::json j = {{"Level", 1}, {"CoinAmount", 100}, {"HammerCount", 1}};
        j.update(members);
        EXPECT_TRUE(Store().SetString("Game_Key_Info", j.dump()));
    }
    nlohmann::json Saved() {
        EXPECT_TRUE(Store().Flush());
        return nlohmann::json::parse(Store().GetString("Game_Key_Info"));
    }
    QuestItemCard* Card(int i) { return quests->Cards().at(static_cast<size_t>(i)).Get(); }
    static bool Shown(const engine::Ref<engine::ui::Button>& b) {
        return b && b->gameObject()->activeSelf();
    }
    static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    static bool Enabled(const engine::Ref<engine::ui::Button>& b) {
        return Shown(b) && b->IsInteractable();
    }
    // Sets the card's record (and the saved one) and refreshes it.
    void SetCard(int i, int level, std::vector<int> counts) {
        QuestItemCard* card = Card(i);
        card->questType.Level = level;
        card->questType.Count = counts;
        card->WriteBack();
        card->RefreshUI();
    }
    void SetDaily(int kind, int target, int progress = 0) {
        mgr->Info->QuestIndex = kind;
        mgr->Info->QuestTarget = target;
        mgr->Info->QuestProgress = progress;
        mgr->Info->QuestTime = DateTime::Now().AddHours(20);
        daily->Init();
    }
    // Wins a fresh piece of pool `pool` at the front edge.
    void Win(const std::string& pool) {
        TrayPiece* coin = spawner->Spawn(pool, {-14.f, 0.f, -6.f}, false);
        ASSERT_NE(coin, nullptr) << pool;
        coin->CoinCatcher();
        coin->EnqueueSelf();
    }
    int ItemPiecesOnTray() {
        int n = 0;
        for (auto* c : spawner->transform()->children())
            n += c->gameObject()->activeInHierarchy() &&
                 c->gameObject()->GetComponent<QuestItemPiece>() != nullptr;
        return n;
    }

    ScriptedAds* ads = nullptr;
    QuestPanel* quests = nullptr;
    DailyQuestPanel* daily = nullptr;
};

}  // namespace

TEST_F(QuestTest, ANewGameHasACardPerItemOfThreePieces) {
    Start();
    const size_t items = QuestCollection::PiecePictures().size() / 3;
    ASSERT_EQ(items, 8u);
    ASSERT_EQ(quests->Cards().size(), items);
    ASSERT_TRUE(mgr->Info->QuestInfos.has_value());
    ASSERT_EQ(mgr->Info->QuestInfos->size(), items);
    for (size_t i = 0; i < items; ++i) {
        QuestItemCard* card = Card(static_cast<int>(i));
        EXPECT_EQ(card->gameObject()->name(), "Item" + std::to_string(i + 1));
        EXPECT_EQ(card->Title->text(), QuestCollection::Items()[i].title);
        // Each piece is named under its picture; no card carries a numbered
        // placeholder.
        for (int k = 0; k < 3; ++k) {
            const engine::ui::Text* name = card->names[static_cast<size_t>(k)].Get();
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->gameObject()->activeSelf());
            EXPECT_EQ(name->text(),
                      QuestCollection::Items()[i].pieces[static_cast<size_t>(k)].name);
        }
        for (engine::ui::Text* t : card->gameObject()->GetComponentsInChildren<engine::ui::Text>())
            EXPECT_EQ(t->text().find("Item"), std::string::npos) << t->text();
    }
    // The board's item pieces are the collection's, in the same numbering.
    EXPECT_EQ(static_cast<int>(spawner->Items.size()), QuestCollection::PieceCount());
    EXPECT_EQ(Card(0)->amounts[0]->text(), "0/1");
    EXPECT_TRUE(Shown(Card(0)->btn_Free)) << "only the first item has a free drop";
    EXPECT_FALSE(Shown(Card(0)->btn_Drop)) << "the video drop waits for the free one";
    EXPECT_FALSE(Shown(Card(1)->btn_Free));
    EXPECT_TRUE(Shown(Card(1)->btn_Drop));
    EXPECT_EQ(quests->GetClaimCount(), 0);
}

TEST_F(QuestTest, ACardShowsWhatItsLevelAndCountsAllow) {
    Start();
    struct Case {
        const char* what;
        int level;
        std::vector<int> counts;
        bool collectWaits, dropUsed;
        bool upgrade, collect, collectShown, drop;
        std::string third, des;
        glm::vec4 thirdColor;
    };
    const glm::vec4 red = QuestItemCard::kShort, green = QuestItemCard::kEnough;
    const Case cases[] = {
        {"level 0, one of each",
         0,
         {1, 1, 1},
         false,
         false,
         true,
         false,
         true,
         false,
         "1/1",
         "Upgrade to get 20 Coins",
         green},
        {"level 2, 5 5 4",
         2,
         {5, 5, 4},
         false,
         false,
         false,
         false,
         true,
         true,
         "4/5",
         "Upgrade to get 40 Coins",
         red},
        {"level 2, drop used",
         2,
         {5, 5, 4},
         false,
         true,
         false,
         false,
         true,
         false,
         "4/5",
         "Upgrade to get 40 Coins",
         red},
        {"level 3, 40 coins wait",
         3,
         {7, 7, 7},
         true,
         false,
         false,
         true,
         true,
         false,
         "7/7",
         "Upgrade to get 50 Coins",
         green},
        {"level 10 collected",
         10,
         {25, 21, 30},
         false,
         false,
         false,
         false,
         false,
         false,
         "30/--",
         "",
         green},
        {"level 10, last reward waits",
         10,
         {21, 21, 21},
         true,
         false,
         false,
         true,
         true,
         false,
         "21/--",
         "",
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestItemCard* card = Card(1);
        QuestType q = QuestType::New();
        q.Level = c.level;
        q.Count = c.counts;
        if (c.level >= 1)
            (*q.IsCollect)[static_cast<size_t>(c.level - 1)] = c.collectWaits;
        if (c.level < 10)
            (*q.IsDrop)[static_cast<size_t>(c.level)] = c.dropUsed;
        card->Init(1, quests->ItemSpr, q);
        EXPECT_EQ(Enabled(card->btn_Upgrade), c.upgrade);
        EXPECT_EQ(Enabled(card->btn_Collect), c.collect);
        EXPECT_EQ(Shown(card->btn_Collect), c.collectShown);
        EXPECT_EQ(Shown(card->btn_Drop), c.drop);
        EXPECT_EQ(card->amounts[2]->text(), c.third);
        EXPECT_EQ(card->amounts[2]->color(), c.thirdColor);
        if (c.level < 10)
            EXPECT_EQ(card->des->text(), c.des);
        else
            EXPECT_FALSE(card->des->gameObject()->activeSelf());
        EXPECT_EQ(card->GetClaim(), c.upgrade || c.collect);
        int lit = 0;
        for (const auto& star : card->Star)
            lit += star->color() == glm::vec4(1.f, 0.824f, 0.247f, 1.f);
        EXPECT_EQ(lit, c.level);
    }
}

TEST_F(QuestTest, AnUpgradeUnlocksACollectThatMustBeTakenFirstAndMarksThePuzzleStage) {
    Start();
    EXPECT_EQ(PuzzleStage::Current(), 1);
    SetCard(0, 2, {7, 7, 7});
    QuestItemCard* card = Card(0);
    ASSERT_TRUE(Enabled(card->btn_Upgrade));
    EXPECT_EQ(quests->GetClaimCount(), 1);
    card->Upgrade();
    EXPECT_EQ(card->questType.Level, 3);
    EXPECT_FALSE(Enabled(card->btn_Upgrade)) << "the counts reach 7 but 40 coins wait";
    EXPECT_TRUE(Enabled(card->btn_Collect));
    EXPECT_EQ(Saved()["QuestInfos"][0]["Level"], 3);
    EXPECT_EQ(Saved()["QuestInfos"][0]["IsCollect"][2], true);
    // The once-only marks: the stage is one past the highest level reached.
    EXPECT_EQ(Store().GetInt("fix_puzzle_start_00003", 0), 1);
    EXPECT_EQ(Store().GetInt("fix_puzzle_item_00001", 0), 1);
    EXPECT_EQ(Store().GetInt("fix_puzzle_reward_00001_00003", 0), 1);
    EXPECT_EQ(PuzzleStage::Current(), 1) << "stage 1 is still open: no item reached level 1";

    const int coins = mgr->Info->CoinAmount;
    card->Collect();
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 40);
    EXPECT_EQ(Saved()["QuestInfos"][0]["IsCollect"][2], false);
    card->Collect();
    EXPECT_EQ(mgr->Info->CoinAmount, coins + 40) << "paid once";
    EXPECT_TRUE(Enabled(card->btn_Upgrade)) << "7 of each are enough for level 3";

    SetCard(1, 0, {1, 1, 1});
    Card(1)->Upgrade();
    SetCard(2, 1, {3, 3, 3});
    Card(2)->Upgrade();
    EXPECT_EQ(PuzzleStage::Current(), 4) << "levels 1, 2 and 3 were reached";
    Seconds(2.0);
}

TEST_F(QuestTest, APieceWonOnTheTrayCountsForItsItemEverywhere) {
    Start();
    QuestItemPiece* piece = spawner->CreateItem(4, false);
    ASSERT_NE(piece, nullptr);
    piece->CoinCatcher();
    EXPECT_EQ((*Card(1)->questType.Count)[1], 1) << "piece 4 is item 1's second";
    EXPECT_EQ(Card(1)->amounts[1]->text(), "1/1");
    EXPECT_EQ(Saved()["QuestInfos"][1]["Count"], nlohmann::json({0, 1, 0}));
    EXPECT_TRUE(Active(Hud()->ef_Item_appear)) << "the HUD shows the piece gained";
    EXPECT_NE(Hud()->ef_Item_appear_img->sprite(), nullptr);

    // A piece at 19 leaves the tray's weighted draw.
    auto weight = [&](int p) {
        int n = 0;
        for (int w : spawner->ItemWeights())
            n += w == p;
        return n;
    };
    EXPECT_EQ(weight(2), QuestCollection::PieceAt(2)->weight);
    SetCard(0, 0, {0, 0, 18});
    spawner->CreateItem(2, false)->CoinCatcher();
    EXPECT_EQ(weight(2), 0);
    EXPECT_GT(weight(1), 0);
    for (int i = 0; i < 50; ++i) {
        QuestItemPiece* drawn = spawner->CreateItem(-1, false);
        ASSERT_NE(drawn, nullptr);
        EXPECT_NE(drawn->Index, 2);
        drawn->EnqueueSelf();
    }

    // A piece number that names no item counts nothing and breaks nothing.
    const nlohmann::json before = Saved()["QuestInfos"];
    EXPECT_EQ(spawner->CreateItem(QuestCollection::PieceCount(), false), nullptr);
    for (int bad : {QuestCollection::PieceCount(), 99, -1, -4}) {
        piece->Index = bad;
        piece->CoinCatcher();
    }
    EXPECT_EQ(Saved()["QuestInfos"], before);
    EXPECT_TRUE(Logged("names no quest item", engine::LogLevel::Warning));
}

TEST_F(QuestTest, TheFreePieceDropsOnceAndLeadsTheGuideOn) {
    Start();
    mgr->Info->GuideIndex = 2;
    arcade::ViewMgr::ShowViewPage<QuestPanel>();
    Seconds(0.6);
    EXPECT_FALSE(Active(quests->CollectTip));
    const int before = ItemPiecesOnTray();
    PressButton(Card(0)->btn_Free);
    EXPECT_TRUE(Card(0)->questType.IsFree);
    EXPECT_EQ(Saved()["QuestInfos"][0]["IsFree"], true);
    EXPECT_EQ(ItemPiecesOnTray(), before + 1) << "a piece of item 0 drops";
    EXPECT_EQ(mgr->Info->GuideIndex, 3);
    EXPECT_FALSE(Shown(Card(0)->btn_Free));
    EXPECT_TRUE(Shown(Card(0)->btn_Drop)) << "the video drop takes its place";
    Seconds(0.6);
    EXPECT_FALSE(quests->gameObject()->activeSelf()) << "the page makes way for the tray";

    // Guide step 3: the page's pointer shows once and the guide moves on.
    arcade::ViewMgr::ShowViewPage<QuestPanel>();
    EXPECT_TRUE(Active(quests->CollectTip));
    EXPECT_EQ(mgr->Info->GuideIndex, 4);
    arcade::ViewMgr::HideViewPage<QuestPanel>();
    Seconds(0.6);
    arcade::ViewMgr::ShowViewPage<QuestPanel>();
    EXPECT_FALSE(Active(quests->CollectTip));
}

TEST_F(QuestTest, AMissingPieceDropsForAVideoOncePerLevel) {
    Start();
    SetCard(2, 1, {3, 1, 3});
    arcade::ViewMgr::ShowViewPage<QuestPanel>();
    Seconds(0.6);
    ASSERT_TRUE(Shown(Card(2)->btn_Drop));
    Card(2)->Drop();
    ASSERT_TRUE(Active(quests->VideoPanel));

    ads->reward = false;
    PressButton(quests->Video_btn_Drop);
    EXPECT_TRUE(Active(quests->VideoPanel)) << "a failed video keeps the offer";
    EXPECT_FALSE((*Card(2)->questType.IsDrop)[1]);

    ads->reward = true;
    const int before = ItemPiecesOnTray();
    PressButton(quests->Video_btn_Drop);
    EXPECT_FALSE(quests->gameObject()->activeSelf()) << "gone at once, no fade";
    EXPECT_EQ(ItemPiecesOnTray(), before + 1);
    EXPECT_TRUE((*Card(2)->questType.IsDrop)[1]);
    EXPECT_EQ(Saved()["QuestInfos"][2]["IsDrop"][1], true);
    EXPECT_FALSE(Shown(Card(2)->btn_Drop)) << "once per level";
    bool found = false;
    for (auto* c : spawner->transform()->children())
        if (auto* item = c->gameObject()->GetComponent<QuestItemPiece>())
            found = found || item->Index == 3 * 2 + 1;
    EXPECT_TRUE(found) << "the piece that was missing";
}

// Starts the game from quest tables that are missing, too short, too long or badly formed, and
// checks that they are completed without losing counts.
TEST_F(QuestTest, AStoredQuestTableOfAnyShapeKeepsThePlayersCounts) {
    // Ten entries are two more than there are items. Each count equals its index, so an entry that
    // was moved or overwritten would show.
    nlohmann::json extra = nlohmann::json::array();
    for (int i = 0; i < 10; ++i)
        extra.push_back({{"Level", 1}, {"Count", {i, i, i}}, {"IsFree", false}});
    struct Case {
        const char* what;
        nlohmann::json table;
        size_t storedAfter;
    };
    const Case cases[] = {
        {"null", nullptr, 8},
        {"shorter",
         {{{"Level", 2}, {"Count", {5, 6, 7}}}, {{"Level", 1}, {"Count", {3, 0, 1}}}},
         8},
        {"longer", extra, 10},
        {"wrong arrays",
         {{{"Level", 12}, {"Count", {2}}, {"IsCollect", nullptr}, {"IsDrop", {true}}}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own game, so the fixture is taken down and set up by hand. The record
        // has to be stored after SetUp and before Start, which reads it.
        ScreenFixture::TearDown();
        SetUp();
        StoreRecord({{"QuestInfos", c.table}});
        Start();
        ASSERT_EQ(quests->Cards().size(), 8u);
        const auto& table = *mgr->Info->QuestInfos;
        EXPECT_EQ(table.size(), c.storedAfter) << "entries past the collection are kept";
        // The first 8 entries belong to cards and must have room for 3 counts and 10 levels,
        // because the cards index these arrays directly.
        for (size_t i = 0; i < 8; ++i) {
            const QuestType& q = table[i];
            ASSERT_TRUE(q.Count && q.IsCollect && q.IsDrop);
            EXPECT_GE(q.Count->size(), 3u);
            EXPECT_GE(q.IsCollect->size(), 10u);
            EXPECT_GE(q.IsDrop->size(), 10u);
        }
        if (std::string(c.what) == "shorter") {
            EXPECT_EQ(*table[0].Count, (std::vector<int>{5, 6, 7}));
            // The stored level 2 needs 5 pieces, and a count above the need is shown as it is.
            EXPECT_EQ(Card(0)->amounts[2]->text(), "7/5");
            EXPECT_EQ(*table[1].Count, (std::vector<int>{3, 0, 1}));
        }
        if (std::string(c.what) == "longer") {
            // Entry 9 has no card, so it is neither filled up nor dropped.
            EXPECT_EQ(*table[9].Count, (std::vector<int>{9, 9, 9}));
            EXPECT_FALSE(table[9].IsCollect.has_value()) << "kept as it was stored";
        }
        if (std::string(c.what) == "wrong arrays") {
            // Level 12 is cut to the highest level, 10, while the one stored count and the one
            // stored drop flag survive.
            EXPECT_EQ(table[0].Level, 10);
            EXPECT_EQ((*table[0].Count)[0], 2);
            EXPECT_TRUE((*table[0].IsDrop)[0]);
            EXPECT_EQ(Card(0)->amounts[0]->text(), "2/--");
        }
        // A win saves the table whole.
        spawner->CreateItem(0, false)->CoinCatcher();
        // Entries without a card must come through a save as well, or the first win would delete
        // them.
        EXPECT_EQ(Saved()["QuestInfos"].size(), c.storedAfter);
    }
}

TEST_F(QuestTest, TheDailyQuestReadsAndCountsItsKind) {
    Start();
    ASSERT_GE(mgr->Info->QuestIndex, 0) << "the first start draws a quest";
    ASSERT_LT(mgr->Info->QuestIndex, DailyQuestPanel::kKinds);
    EXPECT_EQ(mgr->Info->QuestTarget, mgr->Info->QuestIndex == 14 ? 1 : 3);

    SetDaily(3, 3);
    EXPECT_EQ(daily->QuestText->text(), "Collect 0/3 Wall chips to get your reward!");

    // Every piece of the kind table counts for its kind, and only for it.
    const std::vector<std::pair<std::string, int>> pieces = {
        {"Vo_FeatureBonus", 0},        {"Vo_FeatureExp", 1},       {"Vo_FeatureCash", 2},
        {"Vo_FeatureWall", 3},         {"Vo_FeatureJackpot", 4},   {"Vo_FeatureCoinBag", 5},
        {"Vo_FeaturePrize", 6},        {"Vo_FeaturePush", 7},      {"Vo_FeaturePowerUp", 8},
        {"Vo_ChipFlipCards", 9},       {"Vo_ChipScratchCard", 10}, {"Vo_ChipSpinWheel", 11},
        {"Vo_FeatureBigCoinChip", 12}, {"Vo_FeatureMegaDozer", 13}};
    for (const auto& [pool, kind] : pieces) {
        SCOPED_TRACE(pool);
        SetDaily(kind, 3);
        Win(pool);
        EXPECT_EQ(mgr->Info->QuestProgress, 1);
        Win(kind == 0 ? "Vo_FeatureExp" : "Vo_FeatureBonus");
        EXPECT_EQ(mgr->Info->QuestProgress, 1) << "another kind does not count";
    }
    // A bought boost counts as its chip.
    mgr->Info->CashAmount = 100.f;
    SetDaily(3, 3);
    ASSERT_TRUE(arcade::ViewMgr::GetViewPage<BoostPanel>()->Buy(BoostPanel::Effect::Wall));
    EXPECT_EQ(mgr->Info->QuestProgress, 1);

    // A video quest: one video completes it, a second does not pass 1/1.
    SetDaily(14, 1);
    EXPECT_FALSE(On(daily->Questpoint));
    mgr->LookVideo("BonusCoinPanel", "DoubleCoin", nullptr);
    EXPECT_EQ(mgr->Info->QuestProgress, 1);
    EXPECT_TRUE(daily->Complete());
    mgr->LookVideo("BonusCoinPanel", "DoubleCoin", nullptr);
    EXPECT_EQ(mgr->Info->QuestProgress, 1);
    EXPECT_EQ(daily->QuestText->text(), "Collect 1/1 Video to get your reward!");
    EXPECT_TRUE(On(daily->Questpoint));
    EXPECT_TRUE(daily->btn_collectQuest->gameObject()->activeSelf());
    quests->RefreshDaily();
    EXPECT_EQ(quests->DailyText->text(), "Reward ready!");
}

TEST_F(QuestTest, TheClaimPaysOnceAndDrawsANewQuest) {
    Start();
    mgr->Info->CoinAmount = 50;
    mgr->Info->CashAmount = 0.f;
    SetDaily(5, 3, 3);
    arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
    Seconds(0.6);
    PressButton(daily->btn_collectQuest);
    EXPECT_FALSE(daily->Complete()) << "a new quest is drawn";
    EXPECT_EQ(mgr->Info->QuestProgress, 0);
    daily->btn_collectQuest->onClick.Invoke();
    Seconds(4.0);
    EXPECT_EQ(mgr->Info->CoinAmount, 60);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 2.f);
    EXPECT_FALSE(daily->gameObject()->activeSelf());
    arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
    EXPECT_TRUE(daily->btn_CloseDetail->gameObject()->activeSelf()) << "closable when reopened";
}

TEST_F(QuestTest, TheClockCountsDownAndAnExpiredQuestIsReplacedWhileOpen) {
    Start();
    SetDaily(7, 3, 2);
    mgr->Info->QuestTime = DateTime::Now().AddSeconds(5 * 3600 + 7 * 60 + 9.5);
    arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
    EXPECT_EQ(daily->ClockTime->text(), "5:7:9");
    Seconds(1.05);
    EXPECT_EQ(daily->ClockTime->text(), "5:7:8");

    // The quest runs out while the page is open: a new one, a fresh day.
    const DateTime end = mgr->Info->QuestTime;
    wallOffsetSeconds += 5 * 3600 + 8 * 60;
    Seconds(1.05);
    EXPECT_EQ(mgr->Info->QuestProgress, 0);
    EXPECT_GT(mgr->Info->QuestTime, end);
    EXPECT_NEAR((mgr->Info->QuestTime - DateTime::Now()).TotalHours(), 24.0, 0.01);
    EXPECT_EQ(daily->ClockTime->text(), "24:0:0") << "whole hours: a full day reads 24";

    // Closed, the clock stops: an end passing meanwhile draws nothing.
    arcade::ViewMgr::HideViewPage<DailyQuestPanel>();
    Seconds(0.6);
    const int kind = mgr->Info->QuestIndex;
    const DateTime drawn = mgr->Info->QuestTime;
    wallOffsetSeconds += 25 * 3600;
    Seconds(2.0);
    EXPECT_EQ(mgr->Info->QuestTime, drawn);
    EXPECT_EQ(mgr->Info->QuestIndex, kind);
}

TEST_F(QuestTest, ARedrawCostsAVideoOrOneCash) {
    Start();
    SetDaily(4, 3, 2);
    arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
    Seconds(0.6);
    const DateTime before = mgr->Info->QuestTime;

    mgr->Info->CashAmount = 0.5f;
    PressButton(daily->btn_cashR);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 0.5f);
    EXPECT_EQ(mgr->Info->QuestIndex, 4) << "the quest stays";
    EXPECT_EQ(mgr->Info->QuestProgress, 2);
    auto* bankrupt = arcade::ViewMgr::Find(engine::ClassNameOf<CashBankruptPanel>());
    ASSERT_NE(bankrupt, nullptr);
    EXPECT_TRUE(bankrupt->gameObject()->activeSelf()) << "the bankrupt page opens";
    arcade::ViewMgr::HideViewPage<CashBankruptPanel>();
    Seconds(0.6);

    mgr->Info->CashAmount = 1.f;
    wallOffsetSeconds += 3600;
    PressButton(daily->btn_cashR);
    EXPECT_FLOAT_EQ(mgr->Info->CashAmount, 0.f);
    EXPECT_EQ(mgr->Info->QuestProgress, 0);
    EXPECT_GT(mgr->Info->QuestTime, before) << "a redraw gives a fresh day";

    SetDaily(4, 3, 2);
    ads->reward = false;
    PressButton(daily->btn_adR);
    EXPECT_EQ(mgr->Info->QuestProgress, 2) << "a failed video changes nothing";
    ads->reward = true;
    PressButton(daily->btn_adR);
    EXPECT_TRUE(mgr->Info->QuestProgress == 0 || mgr->Info->QuestIndex == 14);
}

TEST_F(QuestTest, AStoredQuestThatNamesNoKindOrEndsTooLateIsMended) {
    struct Case {
        const char* what;
        int index, target, progress;
        double hoursLeft;
        bool redrawn;
    };
    const Case cases[] = {
        {"kind past the table", 15, 3, 1, 10.0, true},
        {"kind far past", 99, 3, 1, 10.0, true},
        {"no target", 2, 0, 0, 10.0, true},
        {"none drawn", -1, 0, 0, 10.0, true},
        {"clock set forward", 2, 3, 2, 24.0 * 365, false},
        {"in order", 2, 3, 2, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenFixture::TearDown();
        SetUp();
        const DateTime end = DateTime::Now().AddHours(c.hoursLeft);
        StoreRecord({{"QuestIndex", c.index},
                     {"QuestTarget", c.target},
                     {"QuestProgress", c.progress},
                     {"QuestTime", end.ToRoundTripString()}});
        Start();
        const auto& info = *mgr->Info;
        ASSERT_GE(info.QuestIndex, 0);
        ASSERT_LT(info.QuestIndex, DailyQuestPanel::kKinds);
        EXPECT_GE(info.QuestTarget, 1);
        const double left = (info.QuestTime - DateTime::Now()).TotalHours();
        EXPECT_LE(left, 24.0 + 1e-6);
        if (c.redrawn) {
            EXPECT_EQ(info.QuestProgress, 0);
        } else {
            EXPECT_EQ(info.QuestIndex, c.index);
            EXPECT_EQ(info.QuestProgress, c.progress) << "progress is kept";
            EXPECT_NEAR(left, std::min(c.hoursLeft, 24.0), 0.01);
        }
        arcade::ViewMgr::ShowViewPage<DailyQuestPanel>();
        EXPECT_FALSE(daily->QuestText->text().empty());
    }
}
