#include <gtest/gtest.h>

#include <string>

#include "engine/store/KeyValueStore.h"
#include "services/ads/AdsFixture.h"
#include "services/ads/VAds.h"
#include "services/core/ServicesFiles.h"

namespace {

using adstest::AdsFixture;

// Five entries: "default", "Organic", a refused "Facebook", "Organic"+"Google"
// and a refused "Other"; InterGap tells which one is in force.
const char* kDoc = R"([
  {"PlatformList": ["default"], "ADConfigBean": {"IsOk": true, "InterGap": 10, "RewGap": 1}},
  {"PlatformList": ["Organic"], "ADConfigBean": {"IsOk": true, "InterGap": 20}},
  {"PlatformList": ["Facebook"], "ADConfigBean": {"IsOk": false, "InterGap": 30}},
  {"PlatformList": ["Organic", "Google"], "ADConfigBean": {"IsOk": true, "InterGap": 40}},
  {"PlatformList": ["Other"], "ADConfigBean": {"IsOk": false, "InterGap": 50}}
])";

class AdConfigTest : public AdsFixture {
protected:
    std::string Cache() const {
        auto text = ServicesFiles::LoadFile(VAdsBase::AD_CONFIG_FILE);
        return text.ok() ? text.value() : "<none>";
    }
};

TEST_F(AdConfigTest, BuiltInRulesApplyWithoutCacheAndAreNotCached) {
    VAds ads;
    // data/remote/adConfig.json
    EXPECT_EQ(ads.AdConfigBean.InterGap, 90);
    EXPECT_EQ(ads.AdConfigBean.RewGap, 30);
    EXPECT_TRUE(ads.AdConfigBean.IsOk);
    EXPECT_EQ(ads.adConfigCtrs.size(), 1u);
    EXPECT_FALSE(ServicesFiles::HasFile(VAdsBase::AD_CONFIG_FILE));
}

TEST_F(AdConfigTest, CachedDocumentWinsOverBuiltIn) {
    ASSERT_TRUE(ServicesFiles::SaveFile(VAdsBase::AD_CONFIG_FILE, Encipher(kDoc)));
    VAds ads;
    EXPECT_EQ(ads.AdConfigBean.InterGap, 10);
    EXPECT_EQ(ads.AdConfigBean.RewGap, 1);
    EXPECT_EQ(ads.adConfigCtrs.size(), 5u);
}

TEST_F(AdConfigTest, DamagedCacheKeepsDefaultsAndTheFile) {
    for (const std::string& damaged : {std::string("not base64 at all!"), Encipher("[{oops")}) {
        ASSERT_TRUE(ServicesFiles::SaveFile(VAdsBase::AD_CONFIG_FILE, damaged));
        VAds ads;
        EXPECT_EQ(ads.AdConfigBean.InterGap, 80);
        EXPECT_EQ(ads.AdConfigBean.RewGap, 15);
        EXPECT_FALSE(ads.AdConfigBean.IsOk);
        EXPECT_TRUE(ads.adConfigCtrs.empty());
        EXPECT_EQ(Cache(), damaged);
    }
}

TEST_F(AdConfigTest, AbsentKeysKeepDefaultsAndPresentArraysReplaceThem) {
    VAds ads;
    ads.MakeBase(Encipher(R"([{"PlatformList": ["default"], "ADConfigBean": {"IsOk": true,
        "ReRate": 0.25, "CheckPosition": ["main_wallEnd"],
        "MixPositions": [{"CheckPosition": ["a_b"]}, {"RandMin": 50, "FixNum": 0}]}}])"));
    const auto& bean = ads.AdConfigBean;
    // The built-in rules with InterGap 90 and RewGap 30 were in force before this call. Getting 80
    // and 15 shows that absent keys take the defaults and do not inherit from the previous rules.
    EXPECT_EQ(bean.InterGap, 80);
    EXPECT_EQ(bean.RewGap, 15);
    EXPECT_EQ(bean.TriggerRate, 100);
    EXPECT_FLOAT_EQ(bean.ReRate, 0.25f);
    EXPECT_EQ(bean.CheckPosition, std::vector<std::string>{"main_wallEnd"});
    ASSERT_EQ(bean.MixPositions.size(), 2u);
    EXPECT_EQ(bean.MixPositions[0].RandMin, 10);
    EXPECT_EQ(bean.MixPositions[0].FixNum, 3);
    EXPECT_EQ(bean.MixPositions[1].RandMin, 50);
    // An explicit 0 is kept, while the item before it, which has no FixNum, gets the default 3.
    EXPECT_EQ(bean.MixPositions[1].FixNum, 0);
    EXPECT_TRUE(bean.MixPositions[1].CheckPosition.empty());
    EXPECT_TRUE(bean.RejectPositions.empty());
}

// `cached` is true when some entry qualified. Falling back to the last entry applies its rules but
// leaves the cache unwritten.
struct Selection {
    const char* network;   // "Adjust_Network", null: absent
    const char* network2;  // "Adjust_Network_2", null: absent
    int interGap;
    bool cached;
};

class NetworkSelectionTest : public AdConfigTest,
                             public ::testing::WithParamInterface<Selection> {};

// An entry qualifies when it is not refused and lists either name. For "Organic" with no second
// name, entries 1 (through "default"), 2 and 4 qualify, and the last of them gives InterGap 40.
TEST_P(NetworkSelectionTest, LastQualifyingEntryWinsElseLastEntry) {
    const Selection& c = GetParam();
    // A null leaves the key unset, and an unset name is treated as "default". That is why
    // "Facebook" alone still finds the first entry, while "Facebook" with "Other" finds none.
    if (c.network) {
        ASSERT_TRUE(Store().SetString("Adjust_Network", c.network));
    }
    if (c.network2) {
        ASSERT_TRUE(Store().SetString("Adjust_Network_2", c.network2));
    }
    // Built without a cache file, so text found in the cache afterwards was written by MakeBase.
    VAds ads;
    const std::string text = Encipher(kDoc);
    ads.MakeBase(text);
    EXPECT_EQ(ads.AdConfigBean.InterGap, c.interGap);
    EXPECT_EQ(ads.adConfigCtrs.size(), 5u);
    EXPECT_EQ(Cache(), c.cached ? text : "<none>");
}

INSTANTIATE_TEST_SUITE_P(
    Networks, NetworkSelectionTest,
    ::testing::Values(Selection{nullptr, nullptr, 10, true},  // both "default"
                      Selection{"Organic", nullptr, 40, true},
                      Selection{"Google", "Unknown", 40, true},
                      Selection{"Unknown", "Google", 40, true},   // second name alone
                      Selection{"Facebook", nullptr, 10, true},   // refused; B is default
                      Selection{"Facebook", "Other", 50, false},  // nothing: last entry
                      Selection{"Unknown", "Unknown2", 50, false}));

TEST_F(AdConfigTest, SelectionIsLoggedWithTheRules) {
    VAds ads;
    ads.MakeBase(Encipher(R"([{"PlatformList": ["default", "Organic"], "ADConfigBean": {
        "IsOk": true, "InterGap": 60, "RewGap": 20, "TriggerRate": 70,
        "CheckPosition": ["main_wallEnd"],
        "RejectPositions": [{"CheckPosition": ["ShopPanel_FreeCoin", "a_b"], "RandMin": 30}]}}])"));
    EXPECT_TRUE(DebugLogged("netword1:default netword2:default 命中 default|#|Organic"));
    EXPECT_TRUE(DebugLogged("InterGap:60 RewGap:20 TriggerRate:70 "));
    EXPECT_TRUE(DebugLogged("Ads 100% CheckPosition:main_wallEnd"));
    EXPECT_TRUE(DebugLogged("Ads RejectPositions 1"));
    // The 2 is the number of CheckPosition names in the single item; each name then gets its own
    // line with the shared RandMin.
    EXPECT_TRUE(DebugLogged("Ads RejectPositions item 2"));
    EXPECT_TRUE(DebugLogged("RandMin:30 CheckPosition:ShopPanel_FreeCoin"));
    EXPECT_TRUE(DebugLogged("RandMin:30 CheckPosition:a_b"));
    EXPECT_TRUE(DebugLogged("Ads MixPositions 0"));
    EXPECT_TRUE(DebugLogged("Ads NormalPositions 0"));
}

TEST_F(AdConfigTest, BadDocumentLeavesRulesEntriesAndCacheAlone) {
    VAds ads;
    const std::string good = Encipher(kDoc);
    ads.MakeBase(good);
    ASSERT_EQ(ads.AdConfigBean.InterGap, 10);
    // The texts break at different stages: deciphering, JSON parsing, an object in place of the
    // array, an entry without ADConfigBean, and a value of the wrong type. A document is taken
    // whole or not at all, so even the last one leaves the five earlier entries in place.
    for (const std::string& bad :
         {std::string(""), std::string("%%%"), Encipher("not json"), Encipher("{}"),
          Encipher(R"([{"PlatformList": ["default"]}])"),
          Encipher(R"([{"PlatformList": ["default"], "ADConfigBean": {"IsOk": true,
                       "InterGap": "soon"}}])")}) {
        ads.MakeBase(bad);
        EXPECT_EQ(ads.AdConfigBean.InterGap, 10);
        EXPECT_EQ(ads.adConfigCtrs.size(), 5u);
        EXPECT_EQ(Cache(), good);
    }
}

TEST_F(AdConfigTest, EmptyArrayChangesNothing) {
    VAds ads;
    const std::string good = Encipher(kDoc);
    ads.MakeBase(good);
    // Valid JSON, but without entries there is no last one to fall back on.
    ads.MakeBase(Encipher("[]"));
    EXPECT_EQ(ads.AdConfigBean.InterGap, 10);
    EXPECT_EQ(Cache(), good);
}

TEST_F(AdConfigTest, RefreshChoosesAgainWithFreshNamesAndWritesNothing) {
    VAds ads;
    const std::string good = Encipher(kDoc);
    ads.MakeBase(good);
    ASSERT_EQ(ads.AdConfigBean.InterGap, 10);
    ASSERT_TRUE(ServicesFiles::SaveFile(VAdsBase::AD_CONFIG_FILE, "kept"));

    ASSERT_TRUE(Store().SetString("Adjust_Network", "Organic"));
    ads.RefreshAdsConfig();
    EXPECT_EQ(ads.AdConfigBean.InterGap, 40);

    ASSERT_TRUE(Store().SetString("Adjust_Network", "Nobody"));
    ASSERT_TRUE(Store().SetString("Adjust_Network_2", "Nobody"));
    ads.RefreshAdsConfig();
    EXPECT_EQ(ads.AdConfigBean.InterGap, 50);
    EXPECT_EQ(Cache(), "kept");
}

TEST_F(AdConfigTest, RefreshWithoutParsedEntriesKeepsRules) {
    ASSERT_TRUE(ServicesFiles::SaveFile(VAdsBase::AD_CONFIG_FILE, "garbage"));
    VAds ads;
    ads.AdConfigBean.InterGap = 33;
    ads.RefreshAdsConfig();
    EXPECT_EQ(ads.AdConfigBean.InterGap, 33);
}

TEST_F(AdConfigTest, LaterSourceDecides) {
    VAds ads;
    ads.MakeBase(Encipher(kDoc));
    const std::string other = Encipher(
        R"([{"PlatformList": ["default"], "ADConfigBean": {"IsOk": true, "InterGap": 70}}])");
    ads.MakeBase(other);
    EXPECT_EQ(ads.AdConfigBean.InterGap, 70);
    // The new document replaces the entry list; appending would have given 6.
    EXPECT_EQ(ads.adConfigCtrs.size(), 1u);
    EXPECT_EQ(Cache(), other);
}

}  // namespace
