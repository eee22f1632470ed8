#include "services/analytics/VCountYun.h"

#include <gtest/gtest.h>

#include "services/analytics/AnalyticsFixture.h"
#include "services/analytics/VLevelTotal.h"
#include "services/core/ServicesFiles.h"

namespace {

class VCountYunTest : public testsupport::AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        Analytics::AnalyticsReady = true;
    }
    void Configure(const std::string& json) {
        ASSERT_TRUE(VCountYun::Instance().UpdateConfig(Enc(json)).ok());
    }
    std::string Cached() const {
        auto text = ServicesFiles::LoadFile(ServicesFiles::COUNT_EVENT_FINL);
        return text ? text.value() : std::string("<none>");
    }
    using Names_ = std::vector<std::string>;
};

TEST_F(VCountYunTest, LevelThresholdsAreTrackedOnceEachWithTheirParameters) {
    const std::string doc = Enc(R"([{"MeTag":"v_count_level_","FixTL":[1,5,10]}])");
    ASSERT_TRUE(VCountYun::Instance().UpdateConfig(doc).ok());
    EXPECT_EQ(Cached(), doc);
    EXPECT_EQ(VLevelTotal::Instance().Thresholds(), (std::vector<int32_t>{1, 5, 10}));

    // A quantity of 5 reaches thresholds 1 and 5 but not 10, which makes two pairs.
    EXPECT_TRUE(VLevelTotal::Instance().updateTime(5));
    EXPECT_EQ(Names("analytics"),
              (Names_{"v_count_level_00001", "VCountEvent", "v_count_level_00005", "VCountEvent"}));
    const auto events = Events("analytics");
    // Events 0 and 1 are the pair for threshold 1 and carry the same parameters: the 19 of the
    // base set plus vm_key, vm_Tag and vm_num make 22.
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(*events[i].params.Find("vm_key"), engine::EventValue("v_count_level_00001"));
        EXPECT_EQ(*events[i].params.Find("vm_Tag"), engine::EventValue("v_count_level_"));
        EXPECT_EQ(*events[i].params.Find("vm_num"), engine::EventValue(1));
        EXPECT_EQ(events[i].params.size(), 22u);
    }
    EXPECT_EQ(Store().GetInt("v_count_level_00005"), 1);

    // Nothing new at 7: 1 and 5 are marked and 10 is not reached. At 12 only 10 is left, so the
    // count goes from 4 to 6.
    VLevelTotal::Instance().updateTime(7);
    EXPECT_EQ(Names("analytics").size(), 4u);
    VLevelTotal::Instance().updateTime(12);
    const auto names = Names("analytics");
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[4], "v_count_level_00010");
    EXPECT_EQ(names[5], "VCountEvent");

    // Marks survive a new run; the thresholds must arrive again.
    VLevelTotal::ResetInstance();
    // The reset dropped the thresholds, so this report tracks nothing. Once they are back, 1, 5
    // and 10 are still marked and only 12 adds a pair, giving 8.
    VLevelTotal::Instance().updateTime(12);
    Configure(R"([{"MeTag":"v_count_level_","FixTL":[1,5,10,12]}])");
    VLevelTotal::Instance().updateTime(12);
    EXPECT_EQ(Names("analytics").size(), 8u);
    EXPECT_EQ(Names("analytics")[6], "v_count_level_00012");
}

TEST_F(VCountYunTest, ThresholdsPassedBeforeTheConfigurationAreTrackedAtTheNextReport) {
    // With no thresholds known, the report leaves no event behind, and the configuration does not
    // trigger one either; 2 and 4 wait for the report of 7.
    VLevelTotal::Instance().updateTime(6);
    EXPECT_TRUE(Names("analytics").empty());
    Configure(R"([{"MeTag":"v_count_level_","FixTL":[2,4]}])");
    VLevelTotal::Instance().updateTime(7);
    EXPECT_EQ(Names("analytics"),
              (Names_{"v_count_level_00002", "VCountEvent", "v_count_level_00004", "VCountEvent"}));
}

TEST_F(VCountYunTest, WalkStopsAtTheFirstThresholdAboveTheQuantity) {
    // The thresholds are walked in document order, not sorted. At 5 the walk ends at 10 and never
    // gets to 3; at 10 both are tracked, 10 first.
    Configure(R"([{"MeTag":"v_count_level_","FixTL":[10,3]}])");
    VLevelTotal::Instance().updateTime(5);
    EXPECT_TRUE(Names("analytics").empty());
    VLevelTotal::Instance().updateTime(10);
    EXPECT_EQ(Names("analytics"),
              (Names_{"v_count_level_00010", "VCountEvent", "v_count_level_00003", "VCountEvent"}));
}

TEST_F(VCountYunTest, DocumentsThatChangeNothingAreStillCached) {
    Configure(R"([{"MeTag":"v_count_level_","FixTL":[1,5]}])");
    struct Case {
        const char* label;
        const char* json;
    };
    // An entry with another tag and an entry with no tag are both passed over without an error.
    const Case cases[] = {
        {"other tags", R"([{"MeTag":"v_count_coin_","FixTL":[3]},{"FixTL":[4]}])"},
        {"empty array", "[]"},
    };
    for (const Case& c : cases) {
        const std::string doc = Enc(c.json);
        EXPECT_TRUE(VCountYun::Instance().UpdateConfig(doc).ok()) << c.label;
        EXPECT_EQ(Cached(), doc) << c.label;
        EXPECT_EQ(VLevelTotal::Instance().Thresholds(), (std::vector<int32_t>{1, 5})) << c.label;
    }
    // The second entry has no FixTL, which counts as an empty list and replaces the [2] of the
    // first.
    Configure(R"([{"MeTag":"v_count_level_","FixTL":[2]},{"MeTag":"v_count_level_"}])");
    EXPECT_TRUE(VLevelTotal::Instance().Thresholds().empty()) << "the last entry wins";
}

TEST_F(VCountYunTest, BadDocumentsAreRefusedWithNothingAppliedOrCached) {
    const std::string good = Enc(R"([{"MeTag":"v_count_level_","FixTL":[1,5]}])");
    ASSERT_TRUE(VCountYun::Instance().UpdateConfig(good).ok());
    const std::string bad[] = {
        "not a cipher text",
        Enc("[{"),
        Enc(R"({"MeTag":"v_count_level_"})"),
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[3]},{"MeTag":"v_count_level_","FixTL":"7"}])"),
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[2.5]}])"),
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[99999999999]}])"),
        // Beyond any integer type, or unsigned beyond the signed range (not
        // -1): refused without converting them.
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[18446744073709551615]}])"),
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[1.8e55]}])"),
        Enc(R"([{"MeTag":"v_count_level_","FixTL":[-9.3e18]}])"),
        Enc(R"([{"MeTag":5}])"),
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(VCountYun::Instance().UpdateConfig(text).ok()) << text;
        EXPECT_EQ(Cached(), good);
        EXPECT_EQ(VLevelTotal::Instance().Thresholds(), (std::vector<int32_t>{1, 5}));
    }
}

TEST_F(VCountYunTest, CounterNamesAndTag) {
    VCountEventBase base;
    EXPECT_EQ(base.playerPrefsTag, "CPE_EVENT");
    EXPECT_EQ(base.getMyTag(), "VCountEventBase");
    EXPECT_EQ(VLevelTotal::Instance().getMyTag(), "v_count_level_");
    // The event name is the tag followed by the threshold padded to five digits.
    EXPECT_EQ(VLevelTotal::Instance().EventName(10), "v_count_level_00010");
}

}  // namespace
