#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "framework/GameTool.h"
#include "game/board/SlotMachine.h"
#include "game/board/TraySpawner.h"
#include "game/rules/BubbleOffers.h"
#include "game/rules/DailyQuest.h"
#include "game/rules/FlipCardChest.h"
#include "game/rules/OddsTables.h"
#include "game/state/PuzzleStage.h"
#include "screens/menu/OfferBubbleView.h"
#include "screens/minigames/FlipCardPanel.h"
#include "screens/progression/DailyQuestPanel.h"

namespace {

// A missing label is reported here without ending the test, since a function that returns a value
// cannot use the ASSERT macros. The -1.0 it then returns lies outside the range of a share, so the
// caller's comparison fails too.
double Share(const OddsTable& t, const std::string& label) {
    const int i = t.Find(label);
    EXPECT_GE(i, 0) << t.name << ": " << label;
    return i < 0 ? -1.0 : t.outcomes[static_cast<size_t>(i)].promised;
}

double Sum(const OddsTable& t) {
    double s = 0.0;
    for (const auto& o : t.outcomes)
        s += o.promised;
    return s;
}

}  // namespace

// The figures the game's rules state, against what the tables promise.
TEST(OddsTablesTest, PromisesTheSharesTheRulesState) {
    const OddsTable slot = OddsTables::SlotReels();
    EXPECT_NEAR(Share(slot, "Near miss"), 0.30, 1e-12);
    EXPECT_NEAR(Share(slot, "No win"), 0.31, 1e-12);
    EXPECT_NEAR(Share(slot, "3 x 50 coins + 30 event chips"), 0.39 / 14, 1e-12);

    const OddsTable coins = OddsTables::SpinWheel(false);
    EXPECT_NEAR(Share(coins, "250 coins"), 0.01, 1e-12);
    EXPECT_NEAR(Share(coins, "50 coins"), 0.02, 1e-12);
    EXPECT_NEAR(Share(coins, "2 coins"), 0.02, 1e-12);
    EXPECT_NEAR(Share(coins, "10 coins"), 0.50, 1e-12);
    EXPECT_NEAR(Share(OddsTables::SpinWheel(true), "2 cash"), 0.42, 1e-12);

    const OddsTable scratch = OddsTables::ScratchCard();
    EXPECT_NEAR(Share(scratch, "No win"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(Share(scratch, "25 coins"), 4.0 / 48, 1e-12);
    EXPECT_NEAR(Share(scratch, "40 coins"), 1.0 / 48, 1e-12);

    EXPECT_NEAR(Share(OddsTables::DailyQuest(), "Watch 1 video"), 0.40, 1e-12);
    EXPECT_NEAR(Share(OddsTables::DailyQuest(), "Collect 3 Wall chips"), 0.60 / 14, 1e-12);

    // Below level 6 the prize offer never stands; a finished player always keeps it.
    EXPECT_EQ(Share(OddsTables::OfferBubble({3, 5}), "Prize chip"), 0.0);
    EXPECT_NEAR(Share(OddsTables::OfferBubble({PuzzleStage::kFinished, 1}), "Prize chip"), 1.0 / 9,
                1e-12);
    // Stage 2 from level 6: a drawn prize stands 70 % of the time.
    EXPECT_NEAR(Share(OddsTables::TapSpecial({2, 6}), "Prize chip"), 0.7 / 14, 1e-9);

    // Grade 1 at stage 1: one prize; the quest item is out 30 % of the time.
    const OddsTable chest = OddsTables::FlipCardChest(0, 1);
    EXPECT_EQ(chest.picks, 1);
    EXPECT_NEAR(Share(chest, "Quest item"), 0.7 / 15, 1e-12);
    EXPECT_NEAR(Share(OddsTables::FlipCardPile(0), "Coin pile of 2"), 1.0 / 3, 1e-12);
    EXPECT_EQ(OddsTables::FlipCardPile(0).Find("Coin pile of 5"), -1) << "never drawn";
    // Grade 5: five prizes, each share per prize drawn. Every stage done,
    // nothing is taken out: each of the 15 prizes is a fifteenth of them.
    const OddsTable top = OddsTables::FlipCardChest(4, PuzzleStage::kFinished);
    EXPECT_EQ(top.picks, 5);
    EXPECT_NEAR(Share(top, "Quest item"), 1.0 / 15, 1e-12);

    // However many prizes a chest holds, every table's shares, and so every
    // section of the page, add up to 100 %.
    for (const OddsTable& t : OddsTables::All())
        EXPECT_NEAR(Sum(t), 1.0, 1e-9) << t.name;
    for (const OddsTable& t : OddsTables::For({3, 7}))
        EXPECT_NEAR(Sum(t), 1.0, 1e-9) << t.name;
}

TEST(OddsTablesTest, EachConditionIsItsOwnTable) {
    const auto all = OddsTables::All();
    std::vector<std::string> names;
    for (const auto& t : all)
        names.push_back(t.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const char* name :
         {"slot_reels", "scratch_card", "spin_wheel_type", "spin_wheel_cash", "spin_wheel_coins",
          "daily_quest", "flip_cards_grade5", "flip_cards_grade1_stage1", "flip_cards_grade3_pile",
          "tap_special_stage1_level1", "offer_bubble_finished_level1"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// The draws take the generator's numbers in the order the rules give them,
// so a seed replays what the game drew before they were made static.
TEST(OddsTablesTest, DrawsFollowTheRulesOrderOfRandomNumbers) {
    constexpr int kDraws = 2000;
    for (const OddsTables::Player p : {OddsTables::Player{1, 1}, OddsTables::Player{2, 6},
                                       OddsTables::Player{PuzzleStage::kFinished, 1}}) {
        engine::Random::Seed(9);
        std::vector<int> expected;
        for (int i = 0; i < kDraws; ++i) {
            int c = engine::Random::Range(0, 14);
            const int roll = engine::Random::Range(0, 100);
            if (c == 10 && !PuzzleStage::PrizeStands(p.stage, p.level, roll))
                for (int d = 1; d < 50 && c == 10; ++d)
                    c = engine::Random::Range(0, 14);
            expected.push_back(c);
        }
        engine::Random::Seed(9);
        for (int i = 0; i < kDraws; ++i)
            ASSERT_EQ(TraySpawner::DrawSpecial(14, p.stage, p.level), expected[i]) << i;

        engine::Random::Seed(9);
        expected.clear();
        for (int i = 0; i < kDraws; ++i) {
            int c = engine::Random::Range(0, 9);
            if (c == 4 &&
                !PuzzleStage::PrizeStands(p.stage, p.level, engine::Random::Range(0, 100))) {
                for (int d = 1; d < 50 && c == 4; ++d)
                    c = engine::Random::Range(0, 9);
                if (c == 4)
                    c = 7;
            }
            expected.push_back(c);
        }
        engine::Random::Seed(9);
        for (int i = 0; i < kDraws; ++i)
            ASSERT_EQ(BubbleOffers::Draw(p.level, p.stage), expected[i]) << i;
    }

    engine::Random::Seed(5);
    std::vector<std::vector<int>> lines;
    for (int i = 0; i < kDraws; ++i) {
        const int a = engine::Random::Range(0, 100);
        if (a > 60) {
            lines.push_back(std::vector<int>(3, engine::Random::Range(0, 14)));
            continue;
        }
        std::vector<int> order = arcade::GameTool::RandomTheNum(14);
        if (a > 30)
            order[0] = order[1];
        lines.push_back(order);
    }
    engine::Random::Seed(5);
    for (int i = 0; i < kDraws; ++i)
        ASSERT_EQ(arcade::SlotMachine::DrawSpin(14, false).line, lines[static_cast<size_t>(i)])
            << i;

    engine::Random::Seed(6);
    std::vector<std::pair<int, int>> quests;
    for (int i = 0; i < kDraws; ++i)
        quests.push_back(engine::Random::Range(0, 100) < 40
                             ? std::pair{14, 1}
                             : std::pair{engine::Random::Range(0, 14), 3});
    engine::Random::Seed(6);
    for (int i = 0; i < kDraws; ++i) {
        const auto q = DailyQuest::Draw();
        ASSERT_EQ(std::pair(q.kind, q.target), quests[static_cast<size_t>(i)]) << i;
    }

    for (int grade = 0; grade < FlipCardPanel::kGrades; ++grade) {
        engine::Random::Seed(7);
        std::vector<FlipCardChest::Contents> chests;
        for (int i = 0; i < 300; ++i) {
            FlipCardChest::Contents c;
            c.coins = engine::Random::Range(FlipCardPanel::rewardCoinsMin[grade],
                                            FlipCardPanel::rewardCoinsMax[grade]);
            std::vector<int> perm = arcade::GameTool::RandomTheNum(15);
            FlipCardChest::RemoveRarePrizes(perm, 1, grade, engine::Random::Range(0, 100));
            c.prizes.assign(perm.begin(), perm.begin() + FlipCardPanel::rewardItem[grade] - 1);
            if (std::find(c.prizes.begin(), c.prizes.end(), 0) != c.prizes.end())
                c.questPiece = engine::Random::Range(0, 24);
            chests.push_back(c);
        }
        engine::Random::Seed(7);
        for (const auto& want : chests) {
            const auto got = FlipCardChest::Draw(grade, 1, 24);
            ASSERT_EQ(got.coins, want.coins);
            ASSERT_EQ(got.prizes, want.prizes);
            ASSERT_EQ(got.questPiece, want.questPiece);
        }
    }
}
