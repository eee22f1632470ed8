#include "services/core/PlayerManager.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/core/ServicesFixture.h"

namespace {

class PlayerManagerTest : public testsupport::ServicesFixture {
protected:
    // A new run of the game at a given local time.
    PlayerManager& StartAt(int year, int month, int day, int hour = 12) {
        const engine::DateTime at = engine::DateTime::FromLocal(year, month, day, hour, 0, 0);
        // The time is captured by value because the override is called after this function has
        // returned. The clock is set before the reset, as loading the record compares its date
        // with the current one.
        engine::DateTime::SetNowOverride([at] { return at; });
        // References from an earlier StartAt belong to the run that ends here and must not be used
        // any more.
        PlayerManager::ResetInstance();
        return PlayerManager::Instance();
    }
    // Throws when the saved text is not JSON, so it suits only tests where a good record is in
    // place.
    nlohmann::json Stored() { return nlohmann::json::parse(Store().GetString(PlayerManager::KEY)); }
};

TEST_F(PlayerManagerTest, FirstStartCreatesAndStoresTheFifteenFields) {
    PlayerManager& pm = StartAt(2026, 3, 4, 9);
    EXPECT_TRUE(std::regex_match(pm.GetUUID(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(pm.GetLoginDay(), 1);
    EXPECT_TRUE(pm.IsNew());
    EXPECT_EQ(pm.GetNewTimeStr(), "2026-03-04 09:00:00");
    EXPECT_EQ(pm.GetCountryCode(), "");
    EXPECT_EQ(pm.GetAdNumber(1), 0);
    EXPECT_EQ(pm.GetRevenue(1), 0.0);

    const nlohmann::json stored = Stored();
    std::vector<std::string> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        keys.push_back(it.key());
    // nlohmann orders keys alphabetically; the text keeps the written order.
    const std::string text = Store().GetString(PlayerManager::KEY);
    const std::vector<std::string> order = {
        "Uuid",        "NewTimeStr",    "LastTimeStr", "IsNew",       "LoginDay",
        "VipLevel",    "ADNumDay",      "ADNumTotal",  "RewAdsDay",   "RewAdsTotal",
        "InterAdsDay", "InterAdsTotal", "AdsRevenue",  "CountryCode", "Channel"};
    EXPECT_EQ(keys.size(), 15u);
    std::size_t at = 0;
    for (const std::string& key : order) {
        const std::size_t found = text.find("\"" + key + "\":");
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GT(found + 1, at) << key << " out of order";
        at = found;
    }
    EXPECT_EQ(stored["Uuid"], pm.GetUUID());
    EXPECT_EQ(stored["LastTimeStr"], "2026-03-04 09:00:00");
    EXPECT_EQ(stored["AdsRevenue"], 0.0);

    // Two installations get different ids.
    EXPECT_TRUE(Store().DeleteKey(PlayerManager::KEY));
    EXPECT_NE(StartAt(2026, 3, 4).GetUUID(), stored["Uuid"].get<std::string>());
}

TEST_F(PlayerManagerTest, LoginDayCountsDistinctDatesOfPlay) {
    const std::string uuid = StartAt(2026, 1, 10, 8).GetUUID();
    StartAt(2026, 1, 10, 23);
    StartAt(2026, 1, 12, 0);  // the 11th had no start
    StartAt(2026, 1, 12, 18);
    // Dates with a start count, not starts or days gone by: the five starts give 1, 1, 2, 2 and 3.
    PlayerManager& pm = StartAt(2026, 2, 1, 7);
    EXPECT_EQ(pm.GetLoginDay(), 3);
    EXPECT_EQ(pm.GetUUID(), uuid);
    EXPECT_EQ(pm.GetNewTimeStr(), "2026-01-10 08:00:00");
    EXPECT_EQ(Stored()["LastTimeStr"], "2026-02-01 07:00:00");
    EXPECT_EQ(Stored()["LoginDay"], 3);
}

TEST_F(PlayerManagerTest, NewDateZeroesDailyCountersAndKeepsTotals) {
    PlayerManager& first = StartAt(2026, 5, 1);
    first.SetAdNumber(1, 3);
    first.SetAdNumber(2, 4);
    nlohmann::json stored = Stored();
    stored["ADNumDay"] = 5;
    EXPECT_TRUE(Store().SetString(PlayerManager::KEY, stored.dump()));

    StartAt(2026, 5, 1, 20);
    EXPECT_EQ(Stored()["RewAdsDay"], 3);
    EXPECT_EQ(Stored()["ADNumDay"], 5);

    PlayerManager& next = StartAt(2026, 5, 2, 1);
    const nlohmann::json after = Stored();
    EXPECT_EQ(after["RewAdsDay"], 0);
    EXPECT_EQ(after["InterAdsDay"], 0);
    EXPECT_EQ(after["ADNumDay"], 0);
    EXPECT_EQ(after["RewAdsTotal"], 3);
    EXPECT_EQ(after["InterAdsTotal"], 4);
    EXPECT_EQ(next.GetAdNumber(1), 3);
    EXPECT_EQ(next.GetAdNumber(2), 4);
}

TEST_F(PlayerManagerTest, AdCountersAddToDayAndTotalOfTheirTypeOnly) {
    PlayerManager& pm = StartAt(2026, 6, 1);
    // The second argument is an amount to add and not a new value, so two calls with 1 make 2.
    pm.SetAdNumber(1, 1);
    pm.SetAdNumber(1, 1);
    EXPECT_EQ(pm.GetAdNumber(1), 2);
    EXPECT_EQ(Stored()["RewAdsDay"], 2);
    EXPECT_EQ(Stored()["RewAdsTotal"], 2);
    EXPECT_EQ(Stored()["InterAdsTotal"], 0);

    pm.SetAdNumber(2, 5);
    // Type 7 is unknown: the call changes no counter, and reading such a type gives 0.
    pm.SetAdNumber(7, 9);
    EXPECT_EQ(pm.GetAdNumber(2), 5);
    EXPECT_EQ(pm.GetAdNumber(0), 0);
    EXPECT_EQ(pm.GetAdNumber(7), 0);
    EXPECT_EQ(Stored()["InterAdsDay"], 5);
    EXPECT_EQ(Stored()["RewAdsTotal"], 2);

    // The total is already 2, so a plain addition would overflow int; the counter has to stop at
    // the maximum.
    pm.SetAdNumber(1, std::numeric_limits<int>::max());
    EXPECT_EQ(pm.GetAdNumber(1), std::numeric_limits<int>::max());
}

TEST_F(PlayerManagerTest, RevenueAccumulatesForTypeOneAndIsStored) {
    PlayerManager& pm = StartAt(2026, 6, 1);
    pm.SetRevenue(1, 0.25);
    pm.SetRevenue(1, 0.5);
    pm.SetRevenue(2, 10.0);
    // 0.25, 0.5 and their sum are exact in binary, so comparing doubles for equality is sound
    // here.
    EXPECT_EQ(pm.GetRevenue(1), 0.75);
    EXPECT_EQ(pm.GetRevenue(2), 0.0);
    EXPECT_EQ(Stored()["AdsRevenue"], 0.75);

    // One NaN added to the sum would turn it into NaN for good, and JSON has no number for NaN or
    // infinity. Both must be dropped with a warning.
    pm.SetRevenue(1, std::nan(""));
    pm.SetRevenue(1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(pm.GetRevenue(1), 0.75);
    EXPECT_TRUE(Logged("not a finite number", engine::LogLevel::Warning));
    EXPECT_EQ(StartAt(2026, 6, 1).GetRevenue(1), 0.75);
}

TEST_F(PlayerManagerTest, CountryAndNewFlagAreSavedAtOnce) {
    PlayerManager& pm = StartAt(2026, 6, 1);
    pm.SetCountryCode("DE");
    pm.SetIsNew(false);
    EXPECT_EQ(Stored()["CountryCode"], "DE");
    EXPECT_EQ(Stored()["IsNew"], false);
    // The date has changed as well, which shows that neither field takes part in the daily reset.
    PlayerManager& again = StartAt(2026, 6, 3);
    EXPECT_EQ(again.GetCountryCode(), "DE");
    EXPECT_FALSE(again.IsNew());
}

TEST_F(PlayerManagerTest, InitWritesTheRecordToTheDebugLog) {
    PlayerManager& pm = StartAt(2026, 6, 1);
    // Drops the lines logged during StartAt, so that the count below covers this one Init call.
    logs.clear();
    pm.Init();
    const auto lines = DebugLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PlayMan Init");
    EXPECT_EQ(lines[1], Store().GetString(PlayerManager::KEY));
}

TEST_F(PlayerManagerTest, UnreadableRecordIsKeptAsideAndANewOneStarts) {
    for (const std::string& bad : {std::string("{not json"), std::string("[1,2]"),
                                   std::string("{\"LoginDay\":\"seven\"}")}) {
        SCOPED_TRACE(bad);
        for (const std::string& key : Store().KeysWithPrefix(PlayerManager::KEY))
            EXPECT_TRUE(Store().DeleteKey(key));
        EXPECT_TRUE(Store().SetString(PlayerManager::KEY, bad));
        logs.clear();
        PlayerManager& pm = StartAt(2026, 7, 1);
        EXPECT_EQ(Store().GetString(PlayerManager::KEY_UNREADABLE), bad);
        EXPECT_EQ(pm.GetLoginDay(), 1);
        EXPECT_EQ(Stored()["Uuid"], pm.GetUUID());
        EXPECT_TRUE(
            Logged("kept under Vrenn_PlayerManager_.unreadable", engine::LogLevel::Warning));
    }
    // A second unreadable record does not push out the first one kept.
    EXPECT_TRUE(Store().SetString(PlayerManager::KEY, "garbage two"));
    StartAt(2026, 7, 2);
    EXPECT_EQ(Store().GetString(PlayerManager::KEY_UNREADABLE), "{\"LoginDay\":\"seven\"}");
    EXPECT_EQ(Store().GetString(std::string(PlayerManager::KEY_UNREADABLE) + ".2"), "garbage two");
}

// A record stored as a number is kept aside as that number, not as "".
TEST_F(PlayerManagerTest, ARecordStoredAsANumberIsKeptAsideWithItsType) {
    EXPECT_TRUE(Store().SetInt(PlayerManager::KEY, 31));
    PlayerManager& pm = StartAt(2026, 7, 1);
    EXPECT_EQ(Store().GetInt(PlayerManager::KEY_UNREADABLE), 31);
    EXPECT_EQ(Stored()["Uuid"], pm.GetUUID());
}

TEST_F(PlayerManagerTest, MissingFieldsTakeNewRecordValues) {
    EXPECT_TRUE(Store().SetString(
        PlayerManager::KEY,
        "{\"LastTimeStr\":\"2026-07-01 10:00:00\",\"RewAdsTotal\":4,\"extra\":1}"));
    PlayerManager& pm = StartAt(2026, 7, 1, 11);
    EXPECT_EQ(pm.GetAdNumber(1), 4);
    EXPECT_EQ(pm.GetLoginDay(), 1);
    EXPECT_TRUE(std::regex_match(pm.GetUUID(), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(pm.GetNewTimeStr(), "2026-07-01 11:00:00");
    EXPECT_FALSE(Store().HasKey(PlayerManager::KEY_UNREADABLE));
}

TEST_F(PlayerManagerTest, UnreadableLastStartCountsAsANewDay) {
    EXPECT_TRUE(Store().SetString(
        PlayerManager::KEY,
        "{\"Uuid\":\"0123456789abcdef0123456789abcdef\",\"LastTimeStr\":\"yesterday\","
        "\"LoginDay\":4,\"RewAdsDay\":2}"));
    PlayerManager& pm = StartAt(2026, 7, 1);
    EXPECT_EQ(pm.GetLoginDay(), 5);
    EXPECT_EQ(Stored()["RewAdsDay"], 0);
    EXPECT_EQ(pm.GetUUID(), "0123456789abcdef0123456789abcdef");
}

TEST_F(PlayerManagerTest, AFullDiskIsLoggedOnceNotOnEverySave) {
    // Mounting a file system takes root rights; without them the test is skipped, not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a small mount to fill";
    const std::filesystem::path mnt = std::filesystem::path(dataRoot) / "mnt";
    std::filesystem::create_directories(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    auto opened = engine::KeyValueStore::Open((mnt / "prefs.sqlite").string());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The store must be installed before StartAt, and the record created before the disk is
    // filled, so that the first save still finds room.
    engine::Storage::InstallPrefs(std::move(opened.value()));
    PlayerManager& pm = StartAt(2026, 7, 1);
    {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Writes 4 KiB blocks until the 1 MiB mount takes no more; the stream then fails and ends
        // the loop.
        while (filler.write(block.data(), block.size()))
            ;
    }
    logs.clear();
    // Each save needs new pages: a record the size of the whole disk.
    for (int i = 0; i < 6; ++i)
        pm.SetCountryCode(std::string(256 * 1024, char('a' + i)));
    // Counts the failure message over all six saves, each with a different country code so that
    // the record really changes.
    const auto failures = std::count_if(logs.begin(), logs.end(), [](const auto& line) {
        return line.text.find("cannot save the services player record") != std::string::npos;
    });
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Logged("full", engine::LogLevel::Warning));
    // Puts another store in place first, so that the one in use no longer lies on the mount that
    // is about to be detached.
    engine::Storage::InstallPrefs(engine::KeyValueStore::OpenInMemory());
    ::umount2(mnt.c_str(), MNT_DETACH);
}

}  // namespace
