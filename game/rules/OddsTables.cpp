#include "game/rules/OddsTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "game/board/BoardSlotMachine.h"
#include "game/board/SlotMachine.h"
#include "game/board/TraySpawner.h"
#include "game/rules/BubbleOffers.h"
#include "game/rules/DailyQuest.h"
#include "game/rules/FlipCardChest.h"
#include "game/rules/ScratchCardGame.h"
#include "game/rules/SpinWheelGame.h"
#include "game/state/GameSession.h"
#include "game/state/PuzzleStage.h"
#include "game/state/QuestCollection.h"

namespace {

using Arg = OddsTable::Arg;

struct PieceEntry {
    const char* pool;
    const char* name;
};

constexpr PieceEntry kPieces[] = {
    {"Vo_FeatureBonus", "Bonus chip"},
    {"Vo_FeatureExp", "XP chip"},
    {"Vo_FeatureCash", "Cash chip"},
    {"Vo_FeatureWall", "Wall chip"},
    {"Vo_FeatureJackpot", "Jackpot chip"},
    {"Vo_FeatureCoinBag", "Coin bag chip"},
    {"Vo_FeaturePrize", "Prize chip"},
    {"Vo_FeaturePush", "Push chip"},
    {"Vo_FeaturePowerUp", "Power-up chip"},
    {"Vo_ChipFlipCards", "Flip-card chip"},
    {"Vo_ChipScratchCard", "Scratch-card chip"},
    {"Vo_ChipSpinWheel", "Spin-wheel chip"},
    {"Vo_FeatureBigCoinChip", "Big-coin chip"},
    {"Vo_FeatureMegaDozer", "Mega dozer chip"},
    {"Vo_FeatureHugeBlast", "Huge blast chip"},
    {"Vo_FeatureEventChip", "Event chip"},
    {"Vo_FeatureBigCoin", "Big coin"},
    {"Vo_Item", "Quest item"},
};

OddsTable::Text Piece(const std::string& pool) {
    return OddsTable::Key(OddsTables::PieceKey(pool));
}

OddsTable::Text Coins(int n) {
    return OddsTable::Key("odds_coins", {Arg{std::to_string(n)}});
}

std::string CoinsLabel(int n) {
    return std::to_string(n) + " coins";
}

std::string StageName(int stage) {
    return stage >= PuzzleStage::kFinished ? "finished" : "stage" + std::to_string(stage);
}

std::string PlayerName(const OddsTables::Player& p) {
    return StageName(p.stage) + "_level" + std::to_string(p.level);
}

std::string PlayerTitle(const OddsTables::Player& p) {
    const std::string stage = p.stage >= PuzzleStage::kFinished
                                  ? "every quest stage done"
                                  : "quest stage " + std::to_string(p.stage);
    return stage + ", level " + std::to_string(p.level);
}

// The share of rolls 0 ... 99 for which a drawn prize piece stands.
double StandShare(const OddsTables::Player& p) {
    int stands = 0;
    for (int roll = 0; roll < 100; ++roll)
        stands += PuzzleStage::PrizeStands(p.stage, p.level, roll) ? 1 : 0;
    return stands / 100.0;
}

// A uniform draw among `count` whose `gated` entry stands with `stand` and
// is otherwise drawn again, `redraws` draws in all. Returns the share of
// each entry kept after the first draw and, separately, the share of draws
// still gated after the last one.
struct GatedShares {
    double other = 0.0;
    double gated = 0.0;
    double stillGated = 0.0;
};

GatedShares Gated(int count, double stand, int redraws) {
    const double p = 1.0 / count;
    const double allGated = std::pow(p, redraws - 1);
    GatedShares s;
    s.gated = p * stand;
    s.stillGated = p * (1.0 - stand) * allGated;
    s.other = count > 1 ? p + p * (1.0 - stand) * (1.0 - allGated) / (count - 1) : 0.0;
    return s;
}

std::string RewardLabel(const BoardSlotMachine::RewardEntry& r) {
    using Drop = BoardSlotMachine::Drop;
    switch (r.drop) {
        case Drop::Piece:
            return OddsTables::PieceName(r.piece);
        case Drop::BigCoin:
            return OddsTables::PieceName("Vo_FeatureBigCoin");
        case Drop::Rain:
            return r.chips > 0
                       ? CoinsLabel(r.coins) + " + " + std::to_string(r.chips) + " event chips"
                       : CoinsLabel(r.coins);
        case Drop::Nothing:
            break;
    }
    return "nothing";
}

OddsTable::Text RewardText(const BoardSlotMachine::RewardEntry& r) {
    using Drop = BoardSlotMachine::Drop;
    switch (r.drop) {
        case Drop::Piece:
            return Piece(r.piece);
        case Drop::BigCoin:
            return Piece("Vo_FeatureBigCoin");
        case Drop::Rain:
            return r.chips > 0 ? OddsTable::Key("odds_rain", {Arg{std::to_string(r.coins)},
                                                              Arg{std::to_string(r.chips)}})
                               : Coins(r.coins);
        case Drop::Nothing:
            break;
    }
    return OddsTable::Key("odds_no_win");
}

}  // namespace

OddsTables::Player OddsTables::Current() {
    Player p;
    p.stage = PuzzleStage::Current();
    if (const GameSave* info = GameSession::ExistingInfo())
        p.level = info->Level;
    return p;
}

std::string OddsTables::PieceKey(const std::string& pool) {
    return "piece_" + pool;
}

std::string OddsTables::PieceName(const std::string& pool) {
    for (const PieceEntry& e : kPieces)
        if (pool == e.pool)
            return e.name;
    return pool;
}

OddsTable OddsTables::TapSpecial(const Player& player) {
    OddsTable t;
    t.name = "tap_special_" + PlayerName(player);
    t.title = "Tray, special tap (" + PlayerTitle(player) + ")";
    t.heading = OddsTable::Key("odds_sec_tap");
    const std::vector<std::string>& pieces = TraySpawner::SpecialPieces();
    const int n = static_cast<int>(pieces.size());
    const GatedShares s = Gated(n, StandShare(player), TraySpawner::kRedraws);
    for (int i = 0; i < n; ++i) {
        // Still drawn after the last redraw, the gated piece is kept.
        const double share = i == TraySpawner::kGatedPiece ? s.gated + s.stillGated : s.other;
        t.Add(PieceName(pieces[static_cast<size_t>(i)]), Piece(pieces[static_cast<size_t>(i)]),
              share);
    }
    t.draw = [n, player](std::vector<int>& hits) {
        hits.push_back(TraySpawner::DrawSpecial(n, player.stage, player.level));
    };
    return t;
}

OddsTable OddsTables::SlotReels() {
    OddsTable t;
    t.name = "slot_reels";
    t.title = "Slot machine reels";
    t.heading = OddsTable::Key("odds_sec_slot");
    const auto& rewards = BoardSlotMachine::Rewards();
    const int symbols = static_cast<int>(rewards.size());
    int win = 0, near = 0, lose = 0;
    for (int a = 0; a < 100; ++a)
        (a > arcade::SlotMachine::kWinAbove        ? win
         : a > arcade::SlotMachine::kNearMissAbove ? near
                                                   : lose) += 1;
    for (const auto& r : rewards)
        t.Add("3 x " + RewardLabel(r), RewardText(r), win / 100.0 / symbols);
    const int nearIndex = t.Add("Near miss", OddsTable::Key("odds_near_miss"), near / 100.0);
    const int loseIndex = t.Add("No win", OddsTable::Key("odds_no_win"), lose / 100.0);
    t.draw = [symbols, nearIndex, loseIndex](std::vector<int>& hits) {
        const arcade::SlotMachine::Spin spin = arcade::SlotMachine::DrawSpin(symbols, false);
        hits.push_back(spin.prize ? spin.symbol : spin.nearMiss ? nearIndex : loseIndex);
    };
    return t;
}

OddsTable OddsTables::FlipCardPile(int grade) {
    const int g = std::clamp(grade, 0, FlipCardChest::kGrades - 1);
    const size_t gi = static_cast<size_t>(g);
    OddsTable t;
    t.name = "flip_cards_grade" + std::to_string(g + 1) + "_pile";
    t.title = "Flip-card chest, grade " + std::to_string(g + 1) + ", coin pile";
    t.heading = OddsTable::Key("odds_sec_chest_pile", {Arg{std::to_string(g + 1)}});
    t.note = OddsTable::Key("odds_chest_note");
    const int low = FlipCardChest::rewardCoinsMin[gi];
    const int high = FlipCardChest::rewardCoinsMax[gi];
    for (int v = low; v < high; ++v)
        t.Add("Coin pile of " + std::to_string(v),
              OddsTable::Key("odds_pile", {Arg{std::to_string(v)}}), 1.0 / (high - low));
    const int pieces = QuestCollection::PieceCount();
    t.draw = [g, low, pieces](std::vector<int>& hits) {
        hits.push_back(FlipCardChest::Draw(g, 1, pieces).coins - low);
    };
    return t;
}

OddsTable OddsTables::FlipCardChest(int grade, int stage) {
    const int g = std::clamp(grade, 0, FlipCardChest::kGrades - 1);
    const size_t gi = static_cast<size_t>(g);
    const int prizeCount = FlipCardChest::kPrizes;
    const int slots = std::min(FlipCardChest::rewardItem[gi] - 1, FlipCardChest::kSlots);
    // The share of the prizes drawn that are each prize, over the removal
    // roll: a chest holds `slots` of the prizes left, all different.
    auto prizeShares = [&](int atStage) {
        std::vector<double> share(static_cast<size_t>(prizeCount), 0.0);
        for (int roll = 0; roll < 100; ++roll) {
            std::vector<int> left(static_cast<size_t>(prizeCount));
            std::iota(left.begin(), left.end(), 0);
            FlipCardChest::RemoveRarePrizes(left, atStage, g, roll);
            if (left.empty())
                continue;
            for (int p : left)
                share[static_cast<size_t>(p)] += 1.0 / static_cast<double>(left.size()) / 100.0;
        }
        return share;
    };
    const std::vector<double> shares = prizeShares(stage);
    const bool byStage = prizeShares(1) != prizeShares(PuzzleStage::kFinished);

    OddsTable t;
    t.picks = std::max(slots, 1);
    t.name = "flip_cards_grade" + std::to_string(g + 1) + (byStage ? "_" + StageName(stage) : "");
    t.title =
        "Flip-card chest, grade " + std::to_string(g + 1) + ", each prize" +
        (byStage ? stage >= PuzzleStage::kFinished ? " (every quest stage done)"
                                                   : " (quest stage " + std::to_string(stage) + ")"
                 : "");
    t.heading = OddsTable::Key("odds_sec_chest_prizes",
                               {Arg{std::to_string(g + 1)}, Arg{std::to_string(t.picks)}});
    t.note = OddsTable::Key("odds_chest_note");
    std::vector<int> prizeIndex(static_cast<size_t>(prizeCount), -1);
    for (int p = 0; p < prizeCount; ++p) {
        const std::string pool = p == 0 ? "Vo_Item" : FlipCardChest::PrizePiece(p);
        prizeIndex[static_cast<size_t>(p)] =
            t.Add(PieceName(pool), Piece(pool), shares[static_cast<size_t>(p)]);
    }
    const int pieces = QuestCollection::PieceCount();
    t.draw = [g, stage, pieces, prizeIndex](std::vector<int>& hits) {
        const FlipCardChest::Contents chest = FlipCardChest::Draw(g, stage, pieces);
        for (int p : chest.prizes)
            hits.push_back(prizeIndex[static_cast<size_t>(p)]);
    };
    return t;
}

OddsTable OddsTables::ScratchCard() {
    OddsTable t;
    t.name = "scratch_card";
    t.title = "Scratch card";
    t.heading = OddsTable::Key("odds_sec_scratch");
    const auto& matches = ScratchCardGame::kMatchesByDraw;
    const int values = ScratchCardGame::kWinningPrizes;
    // What a card pays, over its outcome draw and each match's prize.
    std::map<int, double> pays;
    for (int m : matches) {
        std::map<int, double> sums{{0, 1.0}};
        for (int i = 0; i < m; ++i) {
            std::map<int, double> next;
            for (const auto& [sum, share] : sums)
                for (int v = 0; v < values; ++v)
                    next[sum + ScratchCardGame::moneys[static_cast<size_t>(v)]] += share / values;
            sums = std::move(next);
        }
        for (const auto& [sum, share] : sums)
            pays[sum] += share / static_cast<double>(matches.size());
    }
    std::map<int, int> index;
    for (const auto& [sum, share] : pays)
        index[sum] = sum == 0 ? t.Add("No win", OddsTable::Key("odds_no_win"), share)
                              : t.Add(CoinsLabel(sum), Coins(sum), share);
    t.draw = [index](std::vector<int>& hits) {
        const auto card = ScratchCardGame::Deal(ScratchCardGame::kNumbers);
        const auto it = index.find(card.money);
        hits.push_back(it == index.end() ? -1 : it->second);
    };
    return t;
}

OddsTable OddsTables::SpinWheelType() {
    OddsTable t;
    t.name = "spin_wheel_type";
    t.title = "Spin wheel, cash or coins";
    t.heading = OddsTable::Key("odds_sec_wheel");
    // Draw's fair toss.
    t.Add("Cash spin", OddsTable::Key("odds_cash_spin"), 0.5);
    t.Add("Coin spin", OddsTable::Key("odds_coin_spin"), 0.5);
    t.draw = [](std::vector<int>& hits) { hits.push_back(SpinWheelGame::Draw().cash ? 0 : 1); };
    return t;
}

OddsTable OddsTables::SpinWheel(bool cash) {
    OddsTable t;
    t.name = cash ? "spin_wheel_cash" : "spin_wheel_coins";
    t.title = cash ? "Spin wheel, cash spin" : "Spin wheel, coin spin";
    t.heading = OddsTable::Key(cash ? "odds_sec_wheel_cash" : "odds_sec_wheel_coins");
    std::map<int, int> index;
    for (int r = 0; r < SpinWheelGame::kRolls; ++r) {
        const int cell = SpinWheelGame::CellFor(cash, r);
        const int value = SpinWheelGame::_target[static_cast<size_t>(cell)];
        const std::string amount = std::to_string(value);
        index[value] = cash ? t.Add(amount + " cash", OddsTable::Key("odds_cash", {Arg{amount}}),
                                    1.0 / SpinWheelGame::kRolls)
                            : t.Add(CoinsLabel(value), Coins(value), 1.0 / SpinWheelGame::kRolls);
    }
    // Each wheel's table draws only that wheel's spins.
    t.draw = [cash, index](std::vector<int>& hits) {
        SpinWheelGame::Draws d = SpinWheelGame::Draw();
        while (d.cash != cash)
            d = SpinWheelGame::Draw();
        const int cell = SpinWheelGame::CellFor(d.cash, d.r);
        hits.push_back(index.at(SpinWheelGame::_target[static_cast<size_t>(cell)]));
    };
    return t;
}

OddsTable OddsTables::OfferBubble(const Player& player) {
    OddsTable t;
    t.name = "offer_bubble_" + PlayerName(player);
    t.title = "Offer bubble (" + PlayerTitle(player) + ")";
    t.heading = OddsTable::Key("odds_sec_offer");
    const auto& offers = BubbleOffers::Offers();
    const int n = static_cast<int>(offers.size());
    const GatedShares s = Gated(n, StandShare(player), BubbleOffers::kRedraws);
    for (int i = 0; i < n; ++i) {
        double share = i == BubbleOffers::kPrizeOffer ? s.gated : s.other;
        // A prize offer still drawn after the last redraw gives way.
        if (i == BubbleOffers::kPrizeFallback)
            share += s.stillGated;
        const std::string& piece = offers[static_cast<size_t>(i)].piece;
        if (piece.empty())
            t.Add(CoinsLabel(BubbleOffers::kOfferCoins), Coins(BubbleOffers::kOfferCoins), share);
        else
            t.Add(PieceName(piece), Piece(piece), share);
    }
    t.draw = [player](std::vector<int>& hits) {
        hits.push_back(BubbleOffers::Draw(player.level, player.stage));
    };
    return t;
}

OddsTable OddsTables::DailyQuest() {
    OddsTable t;
    t.name = "daily_quest";
    t.title = "Daily quest";
    t.heading = OddsTable::Key("odds_sec_quest");
    const double video = DailyQuest::kVideoChance / 100.0;
    t.Add("Watch " + std::to_string(DailyQuest::kVideoTarget) + " video",
          OddsTable::Key("odds_quest_video", {Arg{std::to_string(DailyQuest::kVideoTarget)}}),
          video);
    const std::string target = std::to_string(DailyQuest::kChipTarget);
    for (size_t k = 0; k < DailyQuest::kPieces.size(); ++k)
        t.Add("Collect " + target + " " + DailyQuest::Names()[k],
              OddsTable::Key("odds_quest_collect",
                             {Arg{target}, Arg{PieceKey(DailyQuest::kPieces[k]), true}}),
              (1.0 - video) / static_cast<double>(DailyQuest::kPieces.size()));
    t.draw = [](std::vector<int>& hits) {
        const DailyQuest::Quest q = DailyQuest::Draw();
        hits.push_back(q.kind == DailyQuest::kVideoKind ? 0 : q.kind + 1);
    };
    return t;
}

std::vector<OddsTable> OddsTables::For(const Player& player) {
    std::vector<OddsTable> all;
    all.push_back(TapSpecial(player));
    all.push_back(SlotReels());
    all.push_back(OfferBubble(player));
    for (int g = 0; g < FlipCardChest::kGrades; ++g) {
        all.push_back(FlipCardPile(g));
        all.push_back(FlipCardChest(g, player.stage));
    }
    all.push_back(ScratchCard());
    all.push_back(SpinWheelType());
    all.push_back(SpinWheel(true));
    all.push_back(SpinWheel(false));
    all.push_back(DailyQuest());
    return all;
}

std::vector<OddsTable> OddsTables::All() {
    // Each stage below finished that changes a chance, from the level the
    // prize pieces open at; a new player; and a player who has done them all.
    std::vector<Player> players{{1, 1}};
    for (int stage = 1; stage <= 6; ++stage)
        players.push_back({stage, 6});
    players.push_back({PuzzleStage::kFinished, 1});

    std::vector<OddsTable> all;
    for (const Player& p : players)
        all.push_back(TapSpecial(p));
    all.push_back(SlotReels());
    for (const Player& p : players)
        all.push_back(OfferBubble(p));
    for (int g = 0; g < FlipCardChest::kGrades; ++g) {
        all.push_back(FlipCardPile(g));
        for (int stage : {1, 2, 3, 4, PuzzleStage::kFinished}) {
            OddsTable t = FlipCardChest(g, stage);
            const bool seen = std::any_of(all.begin(), all.end(),
                                          [&t](const OddsTable& o) { return o.name == t.name; });
            if (!seen)
                all.push_back(std::move(t));
        }
    }
    all.push_back(ScratchCard());
    all.push_back(SpinWheelType());
    all.push_back(SpinWheel(true));
    all.push_back(SpinWheel(false));
    all.push_back(DailyQuest());
    return all;
}
