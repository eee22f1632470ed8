#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "engine/core/ClassName.h"
#include "framework/CalendarClock.h"
#include "framework/TipsPanel.h"
#include "game/board/CoinBag.h"
#include "game/board/ExperiencePiece.h"
#include "game/board/FlipCardChip.h"
#include "game/board/HugeBlastPiece.h"
#include "game/board/MegaDozerPiece.h"
#include "game/board/QuestPrizePiece.h"
#include "game/board/SpinWheelChip.h"
#include "screens/hud/HudPanel.h"

namespace {

using nlohmann::json;

// A store written by an earlier build of the game (a player's few minutes:
// pieces of eight types on the tray, the calendar signed once), laid into
// the test's store key by key as it was on disk.
class StoredBoardTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        wallStart = engine::DateTime::FromLocal(2027, 1, 4, 21, 35, 0);
        std::ifstream in(std::string(COIN_SOURCE_DIR) +
                         "/tests/game/board/fixtures/stored-board.json");
        ASSERT_TRUE(in) << "fixture missing";
        rows = json::parse(in);
        for (const json& row : rows) {
            const std::string key = row["key"];
            const int type = row["type"];
            engine::Status put = type == 2 ? Store().SetInt(key, row["value"].get<int>())
                                 : type == 3
                                     ? Store().SetFloat(key, row["value"].get<float>())
                                     : Store().SetString(key, row["value"].get<std::string>());
            ASSERT_TRUE(put) << key;
        }
        for (const json& row : rows)
            if (row["key"] == "Game_Key_Info")
                stored = json::parse(row["value"].get<std::string>())["CoinInfos"];
        ASSERT_GT(stored.size(), 100u);
    }

    json rows;
    json stored;
};

TEST_F(StoredBoardTest, AStartOnAnEarlierBuildsSaveFindsTheSameBoard) {
    // What each stored type name stands for.
    const std::map<std::string, std::type_index> classes = {
        {"Vo_Coin", typeid(TrayPiece)},
        {"Vo_ChipFlipCards", typeid(FlipCardChip)},
        {"Vo_ChipSpinWheel", typeid(SpinWheelChip)},
        {"Vo_FeatureCoinBag", typeid(CoinBag)},
        {"Vo_FeatureExp", typeid(ExperiencePiece)},
        {"Vo_FeatureHugeBlast", typeid(HugeBlastPiece)},
        {"Vo_FeatureMegaDozer", typeid(MegaDozerPiece)},
        {"Vo_FeaturePrize", typeid(QuestPrizePiece)},
    };
    StartGame();
    EXPECT_FALSE(Logged("no template", engine::LogLevel::Warning));
    ASSERT_EQ(Pieces(), static_cast<int>(stored.size()));

    std::map<std::string, size_t> perType;
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const json& want = stored[i];
        const std::string type = want["Type"];
        engine::Transform* piece = ActivePiece(static_cast<int>(i));
        ASSERT_NE(piece, nullptr);
        const TrayPiece* coin = piece->gameObject()->GetComponent<TrayPiece>();
        ASSERT_NE(coin, nullptr);
        ASSERT_TRUE(classes.count(type)) << type;
        EXPECT_EQ(std::type_index(typeid(*coin)), classes.at(type)) << type;
        EXPECT_EQ(coin->GetPoolStr(), type);
        EXPECT_NEAR(piece->position().x, want["PosX"].get<float>(), 0.05f);
        EXPECT_NEAR(piece->position().z, want["PosZ"].get<float>(), 0.05f);
        ++perType[type];
    }
    EXPECT_EQ(perType.size(), classes.size()) << "the fixture holds every type above";

    // Saved again, the record names every piece as before.
    mgr->Info->Save();
    const json again = json::parse(Store().GetString("Game_Key_Info"))["CoinInfos"];
    ASSERT_EQ(again.size(), stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(again[i]["Type"], stored[i]["Type"]) << "piece " << i;

    // Back in their pools, each under its stored name.
    ClearBoard();
    for (const auto& [type, count] : perType)
        EXPECT_EQ(arcade::PoolMgr::QueuedCount(type), count) << type;

    // The calendar reads its clock from the stored keys.
    arcade::CalendarClock clock;
    EXPECT_EQ(clock.GetDay(), 1);
    EXPECT_FALSE(clock.IsDaily());
    EXPECT_EQ(Store().GetString("Qm_DailyInfoDateTime_Now"), "2027-01-04");
}

// Names that pages, pools and scripts are found by.
TEST_F(StoredBoardTest, ClassesAreNamedAsStored) {
    EXPECT_EQ(engine::ClassNameOf<TrayPiece>(), "Vo_Coin");
    EXPECT_EQ(engine::ClassNameOf<CoinBag>(), "Vo_FeatureCoinBag");
    EXPECT_EQ(engine::ClassNameOf<HudPanel>(), "Vo_MainUIPanel");
    EXPECT_EQ(engine::ClassNameOf<arcade::TipsPanel>(), "Zorl.TipsPanel");
    EXPECT_EQ(engine::SimpleClassNameOf<arcade::TipsPanel>(), "TipsPanel");
    EXPECT_EQ(engine::ClassNameOf<arcade::CalendarClock>(), "Zorl.Qm_DailyInfo");
}

}  // namespace
