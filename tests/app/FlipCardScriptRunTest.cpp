#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "game/rules/FlipCardChest.h"
#include "support/StoredPieces.h"

namespace {

namespace fs = std::filesystem;

// The real executable, headless on a manual clock: a flip-card chip lying
// past the tray's front edge in the stored board is won as the game starts,
// and a script plays the game that opens.
class FlipCardScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Only dir is created
        // below; data stays missing, so the first run begins without a save.
        dir = fs::temp_directory_path() / ("coinpusher-flipcards-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    int Play(const std::string& lines) {
        const fs::path script = dir / "script.txt";
        std::ofstream(script) << lines << "quit\n";
        const std::string cmd = std::string(COIN_BINARY_DIR) +
                                // Seed 9: no prize but the chest's reaches the tray in these runs.
                                "/bin/coinpusher --headless --fixed-dt 0.0166667 --seed 9 " +
                                "--seconds 120 --data-dir " + data.string() + " --script " +
                                script.string() + " >" + (dir / "out.txt").string() + " 2>" +
                                (dir / "err.txt").string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        err = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Record() {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        if (!store.ok())
            return {};
        return nlohmann::json::parse(store.value()->GetString("Game_Key_Info"), nullptr, false);
    }
    void Store(const nlohmann::json& record) {
        auto store = engine::KeyValueStore::Open((data / "prefs.sqlite").string());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store.value()->SetString("Game_Key_Info", record.dump()).ok());
    }

    fs::path dir;
    fs::path data;
    std::string err;
};

TEST_F(FlipCardScriptRunTest, AChipWonOpensTheGameAndTheClaimedPrizesAreOnTheTrayInTheSave) {
    ASSERT_EQ(Play("wait 4\npress FirstEnterTip/btn_go\nwait 1\n"
                   "press Vo_ReceiveCoinPanel/BtnCollect\nwait 3\n"),
              0)
        << err;
    nlohmann::json record = Record();
    ASSERT_TRUE(record.contains("CoinInfos"));
    for (const auto& piece : record["CoinInfos"])
        ASSERT_EQ(piece["Type"], "Vo_Coin") << "a board of coins only, so prizes stand out";
    const size_t coins = record["CoinInfos"].size();
    record["CoinInfos"].push_back(testsupport::PieceAtTheFrontEdge("Vo_ChipFlipCards"));
    Store(record);

    ASSERT_EQ(Play("wait 4\npress Vo_CardPanel/btn_Play\nwait 1.2\npress Card1\nwait 0.5\n"
                   "press Card2\nwait 0.5\npress Card3\nwait 3\npress btn_Claim\nwait 1\n"
                   "press btn_Open\nwait 3\npress Vo_CardPanel/BtnCollect\nwait 5\n"),
              0)
        << err;
    record = Record();
    EXPECT_EQ(record["FlipCardCount"], 0) << "the chip's ticket went to its game";
    EXPECT_TRUE(record["FlipCardInfo"].is_null()) << "the game is over";
    // The chest's prizes are the game's own table: the quest item, then the
    // pieces of prizes 1 and up.
    std::set<std::string> prizes{"Vo_Item"};
    for (int p = 1; p < FlipCardChest::kPrizes; ++p)
        prizes.insert(FlipCardChest::PrizePiece(p));
    ASSERT_EQ(prizes.size(), static_cast<size_t>(FlipCardChest::kPrizes)) << "no empty prize";
    int won = 0;
    for (const auto& piece : record["CoinInfos"]) {
        EXPECT_NE(piece["Type"], "Vo_ChipFlipCards") << "the chip was won";
        won += prizes.count(piece["Type"].get<std::string>()) > 0;
    }
    EXPECT_EQ(won, FlipCardChest::rewardItem[0] - 1)
        << "a wooden chest holds one prize besides its coins";
    EXPECT_GE(record["CoinInfos"].size(), coins + 1 + 2) << "the prize and at least two coins";
}

}  // namespace
