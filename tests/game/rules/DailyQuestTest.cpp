#include "game/rules/DailyQuest.h"

#include "engine/core/DateTime.h"
#include "engine/scene/GameObject.h"
#include "framework/PoolMgr.h"
#include "game/GameStateFixture.h"
#include "game/state/GameEvents.h"
#include "game/state/GameSession.h"
#include "game/state/GameTemplates.h"
#include "services/core/ServicesFacade.h"
#include "support/GameFixture.h"

namespace {

// The quest of a game with no pages at all: the rules count by themselves.
class DailyQuestTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        GameTemplates::RegisterAll();
        mgr = engine::GameObject::Create("GameMgr")->AddComponent<GameSession>();
        Frames(1);
        ASSERT_NE(mgr->Info, nullptr);
        heard = GameEvents::Main().questChanged.Subscribe([this] { ++changes; });
    }
    void TearDown() override {
        heard.Reset();
        GameStateFixture::TearDown();
    }
    // A stored quest of `kind`, `target` long, ending in `hours`.
    void Store(int kind, int target, double hours) {
        GameSave& info = *mgr->Info;
        info.QuestIndex = kind;
        info.QuestTarget = target;
        info.QuestProgress = 0;
        info.QuestTime = engine::DateTime::Now().AddSeconds(hours * 3600.0);
    }
    DailyQuest& Quest() { return mgr->dailyQuest; }
    GameSession* mgr = nullptr;
    GameEvents::Subscription heard;
    int changes = 0;
};

TEST_F(DailyQuestTest, ChipsCountOnlyOnceTheQuestIsTakenUpAndOnlyTheirKindUpToTheTarget) {
    Store(3, 2, 5.0);
    DailyQuest::Count(3);
    EXPECT_EQ(mgr->Info->QuestProgress, 0) << "nothing before the game takes its quest up";
    Quest().TakeUp();
    EXPECT_TRUE(Quest().Ready());
    EXPECT_EQ(Quest().Index(), 3);
    EXPECT_EQ(Quest().Target(), 2);
    const int taken = changes;
    DailyQuest::Count(4);
    EXPECT_EQ(mgr->Info->QuestProgress, 0) << "another kind";
    for (int i = 0; i < 3; ++i)
        DailyQuest::Count(3);
    EXPECT_EQ(mgr->Info->QuestProgress, 2) << "up to the target";
    EXPECT_TRUE(Quest().Complete());
    EXPECT_EQ(changes - taken, 2) << "each count is published, the one past the target is not";
    EXPECT_EQ(GameSave().QuestProgress, 2) << "saved";
}

TEST_F(DailyQuestTest, TakingUpDrawsForAStoredQuestThatNamesNothingAndPullsBackAFarEnd) {
    struct Case {
        const char* what;
        int kind, target;
        double hours;
        bool redrawn;
    };
    const Case cases[] = {
        {"no kind", -1, 3, 5.0, true},
        {"a kind past the table", DailyQuest::kKinds, 3, 5.0, true},
        {"no target", 2, 0, 5.0, true},
        {"an end three days off", 2, 3, 72.0, false},
        {"a sound quest", 2, 3, 5.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr->dailyQuest = DailyQuest();
        Store(c.kind, c.target, c.hours);
        mgr->Info->QuestProgress = 1;
        changes = 0;
        Quest().TakeUp();
        EXPECT_EQ(changes, 1);
        EXPECT_GE(Quest().Index(), 0);
        EXPECT_LT(Quest().Index(), DailyQuest::kKinds);
        EXPECT_GE(Quest().Target(), 1);
        EXPECT_EQ(mgr->Info->QuestProgress, c.redrawn ? 0 : 1);
        if (c.redrawn) {
            const GameSave stored;
            EXPECT_EQ(stored.QuestIndex, Quest().Index()) << "the new quest is saved";
            EXPECT_EQ(stored.QuestTarget, Quest().Target());
        } else {
            EXPECT_EQ(Quest().Index(), c.kind);
        }
        const double left = (mgr->Info->QuestTime - engine::DateTime::Now()).TotalHours();
        EXPECT_LE(left, DailyQuest::kHours + 1e-6);
        EXPECT_GT(left, 0.0);
    }
}

TEST_F(DailyQuestTest, AQuestPastItsEndIsReplacedAndAVideoCountsAsItsKind) {
    Store(DailyQuest::kVideoKind, 1, 1.0);
    Quest().TakeUp();
    EXPECT_FALSE(Quest().RenewIfEnded());
    mgr->Info->QuestTime = engine::DateTime::Now().AddSeconds(-1.0);
    mgr->Info->QuestProgress = 1;
    EXPECT_TRUE(Quest().RenewIfEnded());
    EXPECT_EQ(mgr->Info->QuestProgress, 0);
    EXPECT_NEAR((mgr->Info->QuestTime - engine::DateTime::Now()).TotalHours(), DailyQuest::kHours,
                1e-6);

    Store(DailyQuest::kVideoKind, 1, 1.0);
    Quest().TakeUp();
    DailyQuest::Count(DailyQuest::kVideoKind);
    EXPECT_TRUE(Quest().Complete());
}

}  // namespace
