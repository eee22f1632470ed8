#include "game/state/GameSave.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/GameFixture.h"

namespace {

using engine::DateTime;

class SaveInfoTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        // The expected texts contain +08:00, which would differ on a machine in another zone. It
        // is set before the base fixture starts, and tzset makes the C library take up the change.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        // A variable that was unset is removed again and not left as empty text, which is why
        // hadTz is kept beside the value.
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The raw text under the key, without going through the reader.
    std::string Stored() { return Store().GetString("Game_Key_Info"); }
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(SaveInfoTest, FirstRunHasStarterValuesAndWritesNothingUntilSaved) {
    GameSave info;
    EXPECT_EQ(info.Level, 1);
    EXPECT_EQ(info.HammerCount, 1);
    EXPECT_EQ(info.BombCount, 1);
    EXPECT_EQ(info.ShakeCount, 1);
    EXPECT_EQ(info.QuestIndex, -1);
    EXPECT_EQ(info.Timer, 30);
    EXPECT_EQ(info.CoinAmount, 0);
    EXPECT_EQ(info.CashAmount, 0.f);
    EXPECT_FALSE(info.CoinInfos.has_value());
    ASSERT_TRUE(info.QuestInfos.has_value());
    EXPECT_TRUE(info.QuestInfos->empty());
    EXPECT_EQ(info.OnlineTime, wallStart);
    EXPECT_FALSE(Store().HasKey("Game_Key_Info"));
}

TEST_F(SaveInfoTest, StoredFormIsExactMemberOrderFloatsAndDates) {
    GameSave info;
    info.CashAmount = 12.5f;
    info.Xp = 3.f;
    info.QuestInfos->push_back(
        QuestType{2, std::vector<int>{1, 0, 3}, std::vector<bool>{true}, std::nullopt, false});
    CoinInfo c;
    c.Type = "Vo_Coin";
    c.PosX = -14.f;
    c.PosY = 0.08f;
    c.PosZ = -6.2f;
    c.RotationY = 270.f;
    c.Scale = 1.f;
    c.isFriction = true;
    info.CoinInfos = std::vector<CoinInfo>{c};
    wallOffsetSeconds = 0.25;
    info.OnlineTime = engine::DateTime::Now();
    // The base save writes the record as it stands (the game's Save first
    // takes the snapshot from the board; see the board tests).
    info.arcade::SaveInfo::Save();
    const std::string expected =
        R"({"GuideIndex":0,"IsOutOfCoinTip":false,"Level":1,"Xp":3.0,"DropAmount":0,"Timer":30,)"
        R"("CoinAmount":0,"CashAmount":12.5,"PropProgress":0,"HammerCount":1,"BombCount":1,)"
        R"("ShakeCount":1,"FlipCardCount":0,"ScratchCardCount":0,"SpinWheelCount":0,)"
        R"("QuestIndex":-1,"QuestTarget":0,"QuestProgress":0,"QuestTime":"0001-01-01T00:00:00",)"
        R"("OnlineTime":"2026-12-23T10:00:00.25+08:00","CollectTime":"2026-12-23T10:00:00+08:00",)"
        R"("QuestInfos":[{"Level":2,"Count":[1,0,3],"IsCollect":[true],"IsDrop":null,"IsFree":false}],)"
        R"("CoinInfos":[{"Type":"Vo_Coin","Index":0,"PosX":-14.0,"PosY":0.08,"PosZ":-6.2,)"
        R"("RotationX":0.0,"RotationY":270.0,"RotationZ":0.0,"Scale":1.0,"isCoinRo":false,)"
        R"("isFriction":true}],"LevelUpCoinAmount":0,"ScratchCardCoin":0,"SpinWheelCoin":0,)"
        R"("SpinWheelCash":0,"FlipCardCoin":0,"FlipCardInfo":null,"OwedCoins":{},"OwedCash":0.0})";
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Stored().find("SaveInfo_key"), std::string::npos);
    EXPECT_EQ(Stored().find("Game_Key_Info"), std::string::npos);
}

TEST_F(SaveInfoTest, ReloadRestoresEverythingAndWritesTheSameText) {
    {
        GameSave info;
        info.CoinAmount = 77;
        info.CashAmount = 0.1f;
        info.GuideIndex = 3;
        info.CoinInfos = std::vector<CoinInfo>{
            CoinInfo{"Vo_FeatureCash", 4, 1.5f, 2.f, -3.25f, 10.f, 20.f, 30.f, 0.9f, true, false}};
        info.arcade::SaveInfo::Save();
    }
    const std::string first = Stored();
    GameSave again;
    EXPECT_EQ(again.CoinAmount, 77);
    EXPECT_FLOAT_EQ(again.CashAmount, 0.1f);
    EXPECT_EQ(again.GuideIndex, 3);
    ASSERT_TRUE(again.CoinInfos.has_value());
    EXPECT_EQ((*again.CoinInfos)[0].Type, "Vo_FeatureCash");
    EXPECT_TRUE((*again.CoinInfos)[0].isCoinRo);
    EXPECT_EQ(again.OnlineTime, wallStart);
    EXPECT_EQ(again.ToJson(), first);
}

TEST_F(SaveInfoTest, ReaderTakesAnyOrderIgnoresUnknownsAndKeepsZeroForMissing) {
    EXPECT_TRUE(Store().SetString(
        "Game_Key_Info",
        R"({"Future":{"x":1},"CoinAmount":5,"Level":4,"QuestInfos":null,)"
        R"("OnlineTime":"2026-12-23T02:00:00Z","CollectTime":"2026-12-23T09:30:00"})"));
    GameSave info;
    EXPECT_EQ(info.CoinAmount, 5);
    EXPECT_EQ(info.Level, 4);
    EXPECT_EQ(info.HammerCount, 0);  // missing: the type's zero, not the first-run 1
    EXPECT_FALSE(info.QuestInfos.has_value());
    EXPECT_EQ(info.OnlineTime, engine::DateTime::FromLocal(2026, 12, 23, 10, 0, 0));
    EXPECT_EQ(info.CollectTime, engine::DateTime::FromLocal(2026, 12, 23, 9, 30, 0));
    EXPECT_EQ(info.QuestTime, engine::DateTime::MinValue());
}

TEST_F(SaveInfoTest, WhatTheBonusGamesOweReloadsAndAnOlderRecordKeepsOneFlipCardTicket) {
    {
        GameSave info;
        info.ScratchCardCoin = 25;
        info.SpinWheelCoin = 500;
        info.SpinWheelCash = 0;
        info.FlipCardCoin = 7;
        info.FlipCardCount = 3;
        FlipCardGame game;
        game.Level = 2;
        game.Value = 40;
        game.Target = 125;
        game.Cards = {5, 10, 20, 30, 40, 50};
        game.Picks = {4, 1};
        game.IsClaim = true;
        game.Coin = 9;
        game.Prizes = {0, 7, 3};
        game.QuestPiece = 11;
        info.FlipCardInfo = game;
        info.arcade::SaveInfo::Save();
    }
    const std::string first = Stored();
    GameSave again;
    EXPECT_EQ(again.ScratchCardCoin, 25);
    EXPECT_EQ(again.SpinWheelCoin, 500);
    EXPECT_EQ(again.FlipCardCoin, 7);
    EXPECT_EQ(again.FlipCardCount, 3) << "a record of this form counts tickets";
    ASSERT_TRUE(again.FlipCardInfo.has_value());
    EXPECT_EQ(again.FlipCardInfo->Level, 2);
    EXPECT_EQ(again.FlipCardInfo->Target, 125);
    EXPECT_EQ(again.FlipCardInfo->Cards, (std::vector<int>{5, 10, 20, 30, 40, 50}));
    EXPECT_EQ(again.FlipCardInfo->Picks, (std::vector<int>{4, 1}));
    EXPECT_TRUE(again.FlipCardInfo->IsClaim);
    EXPECT_EQ(again.FlipCardInfo->Prizes, (std::vector<int>{0, 7, 3}));
    EXPECT_EQ(again.FlipCardInfo->QuestPiece, 11);
    EXPECT_EQ(again.ToJson(), first);

    // Before these members the count tallied every chip ever won.
    struct Case {
        const char* text;
        int tickets;
    };
    for (const Case& c : {Case{R"({"CoinAmount":5,"FlipCardCount":41})", 1},
                          Case{R"({"CoinAmount":5,"FlipCardCount":1})", 1},
                          Case{R"({"CoinAmount":5,"FlipCardCount":0})", 0},
                          Case{R"({"CoinAmount":5,"FlipCardCount":-3})", 0},
                          Case{R"({"CoinAmount":5,"FlipCardCount":41,"FlipCardCoin":0})", 41}}) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(Store().SetString("Game_Key_Info", c.text));
        GameSave old;
        EXPECT_EQ(old.CoinAmount, 5);
        EXPECT_EQ(old.FlipCardCount, c.tickets);
        EXPECT_EQ(old.FlipCardCoin, 0);
        EXPECT_EQ(old.ScratchCardCoin, 0);
        EXPECT_FALSE(old.FlipCardInfo.has_value());
    }
}

TEST_F(SaveInfoTest, AFlipCardGameThatCannotBeReadIsDroppedAndTheRestLoads) {
    for (const char* game : {R"("lots")", R"([1,2])", R"({"Level":"two"})", R"({"Cards":{}})"}) {
        SCOPED_TRACE(game);
        logs.clear();
        EXPECT_TRUE(Store().SetString("Game_Key_Info",
                                      std::string(R"({"CoinAmount":42,"FlipCardCoin":3,)") +
                                          R"("FlipCardInfo":)" + game + "}"));
        GameSave info;
        EXPECT_EQ(info.CoinAmount, 42);
        EXPECT_EQ(info.FlipCardCoin, 3);
        EXPECT_FALSE(info.FlipCardInfo.has_value());
        EXPECT_TRUE(Logged("stored flip-card game dropped", engine::LogLevel::Warning));
        EXPECT_FALSE(Store().HasKey("Game_Key_Info.unreadable"));
    }
}

TEST_F(SaveInfoTest, UnreadableTextIsKeptAsideAndFirstRunValuesUsed) {
    const char* bad[] = {"not json at all {", "[1,2,3]", "\"a text\"", ""};
    int n = 0;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Store().SetString("Game_Key_Info", text));
        GameSave info;
        EXPECT_EQ(info.Level, 1);
        EXPECT_EQ(info.HammerCount, 1);
        EXPECT_EQ(info.CoinAmount, 0);
        const std::string aside = n == 0 ? "Game_Key_Info.unreadable"
                                         : "Game_Key_Info.unreadable." + std::to_string(n + 1);
        EXPECT_EQ(Store().GetString(aside), text);
        EXPECT_TRUE(Logged("kept it under " + aside, engine::LogLevel::Warning));
        ++n;
    }
    // The earlier kept copies are all still there.
    EXPECT_EQ(Store().GetString("Game_Key_Info.unreadable"), bad[0]);
}

// One member that does not read costs only that member: it takes its
// first-run value (or the type's zero) or the nearest valid one, the rest of
// the record loads, and the record as stored is kept aside with one warning.
TEST_F(SaveInfoTest, AMemberThatDoesNotReadTakesItsDefaultOrNearestValueAndTheRestLoads) {
    struct Case {
        const char* member;  // "name":value, spliced into a good record
        const char* logged;
        std::function<void(const GameSave&)> check;
    };
    const DateTime stored = DateTime::FromLocal(2026, 12, 20, 8, 0, 0);
    const Case cases[] = {
        {R"("QuestProgress":2147483648)",
         "QuestProgress 2147483648 (above 2147483647) read as 2147483647",
         [](const GameSave& i) { EXPECT_EQ(i.QuestProgress, INT_MAX); }},
        {R"("SpinWheelCount":2147483648)", "SpinWheelCount 2147483648 (above",
         [](const GameSave& i) { EXPECT_EQ(i.SpinWheelCount, INT_MAX); }},
        {R"("ScratchCardCount":"3")", "ScratchCardCount \"3\" (not an integer) read as 0",
         [](const GameSave& i) { EXPECT_EQ(i.ScratchCardCount, 0); }},
        {R"("ScratchCardCount":2.5)", "ScratchCardCount 2.5 (not a whole number) read as 2",
         [](const GameSave& i) { EXPECT_EQ(i.ScratchCardCount, 2); }},
        {R"("ScratchCardCount":-5)", "ScratchCardCount -5 (below 0) read as 0",
         [](const GameSave& i) { EXPECT_EQ(i.ScratchCardCount, 0); }},
        {R"("FlipCardCount":-1)", "FlipCardCount -1 (below 0) read as 0",
         [](const GameSave& i) { EXPECT_EQ(i.FlipCardCount, 0); }},
        {R"("HammerCount":-2)", "HammerCount -2 (below 0) read as 0",
         [](const GameSave& i) { EXPECT_EQ(i.HammerCount, 0); }},
        {R"("CoinAmount":-2147483595)", "CoinAmount -2147483595 (below 0) read as 0",
         [](const GameSave& i) { EXPECT_EQ(i.CoinAmount, 0); }},
        {R"("BombCount":null)", "BombCount null (not an integer) read as 1",
         [](const GameSave& i) { EXPECT_EQ(i.BombCount, 1); }},
        {R"("Xp":"lots")", "Xp \"lots\" (not a number) read as 0.0",
         [](const GameSave& i) { EXPECT_EQ(i.Xp, 0.f); }},
        {R"("IsOutOfCoinTip":1)", "IsOutOfCoinTip 1 (not a boolean) read as false",
         [](const GameSave& i) { EXPECT_FALSE(i.IsOutOfCoinTip); }},
        {R"("CollectTime":"tomorrow")",
         "CollectTime \"tomorrow\" (not a date-time) read as 2026-12-23T10:00:00+08:00",
         [this](const GameSave& i) { EXPECT_EQ(i.CollectTime, wallStart); }},
        {R"("QuestTime":5)", "QuestTime 5 (not a date-time) read as 0001-01-01T00:00:00",
         [](const GameSave& i) { EXPECT_EQ(i.QuestTime, DateTime::MinValue()); }},
        {R"("QuestInfos":{"Level":2})", "QuestInfos an object (not an array) read as an empty list",
         [](const GameSave& i) {
             ASSERT_TRUE(i.QuestInfos.has_value());
             EXPECT_TRUE(i.QuestInfos->empty());
         }},
        // A quest entry keeps its place: the table is indexed by item.
        {R"("QuestInfos":[7,{"Level":"x","Count":[1,"a",3],"IsFree":true}])",
         "QuestInfos[0] 7 (not an object) read as a new entry; QuestInfos[1].Level \"x\" (not an "
         "integer) read as 0; QuestInfos[1].Count[1] \"a\" (not an integer) read as 0",
         [](const GameSave& i) {
             ASSERT_TRUE(i.QuestInfos.has_value());
             ASSERT_EQ(i.QuestInfos->size(), 2u);
             EXPECT_EQ((*i.QuestInfos)[0].Count, QuestType::New().Count);
             EXPECT_EQ((*i.QuestInfos)[1].Level, 0);
             EXPECT_EQ((*i.QuestInfos)[1].Count, (std::vector<int>{1, 0, 3}));
             EXPECT_TRUE((*i.QuestInfos)[1].IsFree);
         }},
        // A tray piece that does not read is left out; the others stay.
        {R"("CoinInfos":[{"Type":"Vo_Coin","PosX":"x"},{"Type":"Vo_Item","Index":2}])",
         "CoinInfos[0] (PosX: not a number) left out",
         [](const GameSave& i) {
             ASSERT_TRUE(i.CoinInfos.has_value());
             ASSERT_EQ(i.CoinInfos->size(), 1u);
             EXPECT_EQ((*i.CoinInfos)[0].Type, "Vo_Item");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const std::string text =
            std::string(R"({"Level":4,"CoinAmount":77,"FlipCardCount":2,"FlipCardCoin":0,)") +
            c.member + R"(,"OnlineTime":")" + stored.ToRoundTripString() + R"(","ShakeCount":3})";
        EXPECT_TRUE(Store().SetString("Game_Key_Info", text));
        logs.clear();
        GameSave info;
        c.check(info);
        // The good members around the bad one load as stored.
        const std::string member = c.member;
        if (member.find("CoinAmount") == std::string::npos) {
            EXPECT_EQ(info.CoinAmount, 77);
        }
        if (member.find("FlipCardCount") == std::string::npos) {
            EXPECT_EQ(info.FlipCardCount, 2);
        }
        EXPECT_EQ(info.Level, 4);
        EXPECT_EQ(info.ShakeCount, 3);
        EXPECT_EQ(info.OnlineTime, stored);
        const std::string aside = n == 0 ? "Game_Key_Info.unreadable"
                                         : "Game_Key_Info.unreadable." + std::to_string(n + 1);
        EXPECT_EQ(Store().GetString(aside), text) << "kept aside as stored";
        EXPECT_EQ(Store().GetString("Game_Key_Info"), text) << "the load writes nothing";
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].text.find(c.logged), std::string::npos) << logs[0].text;
        EXPECT_NE(logs[0].text.find("kept it under " + aside + " and loaded the rest"),
                  std::string::npos)
            << logs[0].text;
        ++n;
    }
}

// A damaged value of megabytes is quoted cut in the log line, and many bad
// members make one line that names a few and counts the rest.
TEST_F(SaveInfoTest, TheWarningQuotesBadValuesCutAndNamesAFewMembers) {
    const std::string huge(10 * 1024 * 1024, 'x');
    std::string text = R"({"CollectTime":")" + huge + R"(","QuestInfos":[{"Count":[)";
    for (int i = 0; i < 500; ++i)
        text += std::string(i ? "," : "") + "\"n\"";
    text += "]}]}";
    EXPECT_TRUE(Store().SetString("Game_Key_Info", text));
    GameSave info;
    ASSERT_EQ(logs.size(), 1u);
    const std::string& line = logs[0].text;
    EXPECT_LT(line.size(), 2000u) << line.substr(0, 3000);
    EXPECT_NE(line.find("(cut from 10485760 bytes)"), std::string::npos);
    EXPECT_NE(line.find("and 495 more"), std::string::npos) << line;
    EXPECT_EQ(Store().GetString("Game_Key_Info.unreadable"), text);
}

// A value of another type is kept as it was stored, not as an empty text.
TEST_F(SaveInfoTest, ANumberUnderTheKeyIsKeptAsideWithItsTypeAndValue) {
    ASSERT_TRUE(Store().SetInt("Game_Key_Info", 42).ok());
    GameSave info;
    EXPECT_EQ(info.Level, 1);
    EXPECT_EQ(Store().GetInt("Game_Key_Info.unreadable"), 42);
    EXPECT_TRUE(Store().SameValue("Game_Key_Info", "Game_Key_Info.unreadable"));
    EXPECT_TRUE(Logged("could not be read (the number 42, not a text)", engine::LogLevel::Warning));
}

// Until the next save the unreadable record stays under the key; starting
// again keeps no second copy of it, but a different text gets its own.
TEST_F(SaveInfoTest, EachDistinctUnreadableRecordIsKeptOnce) {
    ASSERT_TRUE(Store().SetString("Game_Key_Info", "first {").ok());
    for (int start = 0; start < 3; ++start)
        GameSave info;
    ASSERT_TRUE(Store().SetString("Game_Key_Info", "second {").ok());
    for (int start = 0; start < 2; ++start)
        GameSave info;
    EXPECT_EQ(Store().KeysWithPrefix("Game_Key_Info."),
              (std::vector<std::string>{"Game_Key_Info.unreadable", "Game_Key_Info.unreadable.2"}));
    EXPECT_EQ(Store().GetString("Game_Key_Info.unreadable"), "first {");
    EXPECT_EQ(Store().GetString("Game_Key_Info.unreadable.2"), "second {");
    EXPECT_TRUE(Logged("already kept under Game_Key_Info.unreadable.2", engine::LogLevel::Warning));
}

// On a full disk commits fail and are retried; the player's saves go on,
// and the log names the cause once, not once a save.
TEST_F(SaveInfoTest, SavesThatKeepFailingLogTheirCauseOnce) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a small mount to fill";
    char tmpl[] = "/tmp/saveinfo-full-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    if (::mount("tmpfs", tmpl, "tmpfs", 0, "size=1m") != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    auto opened = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(opened.ok());
    engine::Storage::InstallPrefs(std::move(opened).value());
    GameSave info;
    info.arcade::SaveInfo::Save();
    ASSERT_TRUE(Store().Flush().ok());

    auto fill = [&] {
        std::ofstream filler(dir / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()))
            ;
    };
    auto failures = [&] {
        return std::count_if(logs.begin(), logs.end(), [](const Line& l) {
            return l.text.find("could not save Game_Key_Info") != std::string::npos;
        });
    };
    // Each save carries a new text too big for what is left.
    auto saveForAWhile = [&](double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            info.CoinAmount += 1;
            info.CoinInfos = std::vector<CoinInfo>(400);
            info.arcade::SaveInfo::Save();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    fill();
    saveForAWhile(2.5);
    EXPECT_EQ(failures(), 1);
    std::filesystem::remove(dir / "filler");
    saveForAWhile(1.5);
    // A retry made while the disk was still full may be reported first.
    engine::Status flushed = Store().Flush();
    if (!flushed)
        flushed = Store().Flush();
    ASSERT_TRUE(flushed.ok());
    fill();
    saveForAWhile(2.5);
    EXPECT_EQ(failures(), 1);

    engine::Storage::Reset();
    ::umount2(tmpl, MNT_DETACH);
    std::filesystem::remove_all(dir);
}

TEST_F(SaveInfoTest, OnlineTimeIsTheTimeOfTheLastSave) {
    GameSave info;
    wallOffsetSeconds = 90.0;
    info.Save();
    auto stored = nlohmann::json::parse(Stored());
    EXPECT_EQ(stored["OnlineTime"], "2026-12-23T10:01:30+08:00");
}

}  // namespace
