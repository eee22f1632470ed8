#include "services/core/RemoteDocShape.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/core/BlowfishSimple.h"
#include "services/core/BuiltInTexts.h"
#include "services/core/GameSettings.h"

namespace {

using Kind = RemoteDocShape::Kind;
using Json = nlohmann::json;

TEST(RemoteDocShapeTest, ClassifiesByTheFirstEntrysKeys) {
    struct Case {
        const char* doc;
        bool ok;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {R"([])", true, Kind::Empty},
        {R"([{"PlatformList": ["default"], "ADConfigBean": {}}])", true, Kind::AdConfig},
        {R"([{"ADConfigBean": {"IsOk": true}}])", true, Kind::AdConfig},
        {R"([{"name": "GameEnd", "token": "abc"}])", true, Kind::EventTable},
        {R"([{"MeTag": "v_count_level_", "FixTL": [1, 5]}])", true, Kind::CountEvents},
        {R"({"PlatformList": []})", false, Kind::Empty},
        {R"([{"other": 1}])", false, Kind::Empty},
        {R"([{"name": "x", "token": "y"}, 3])", false, Kind::Empty},
        {R"("text")", false, Kind::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        auto kind = RemoteDocShape::Classify(Json::parse(c.doc));
        ASSERT_EQ(kind.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(kind.value(), c.kind);
        }
    }
}

TEST(RemoteDocShapeTest, ChecksNameThePlaceThatIsWrong) {
    struct Case {
        Kind kind;
        const char* doc;
        const char* error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {Kind::AdConfig,
         R"([{"PlatformList": ["a", "b"], "ADConfigBean": {"IsOk": true, "CheckPosition": ["main_wallEnd"],
             "InterGap": 80, "RewGap": 15.0, "TriggerRate": 100, "ReRate": 0.8,
             "MixPositions": [{"CheckPosition": ["x_y"], "RandMin": 10, "FixNum": 3}],
             "NormalPositions": [], "RejectPositions": [{"RandMin": 99}], "extra": null}}])",
         ""},
        {Kind::AdConfig, R"([{"PlatformList": ["default"]}])", "/0: no ADConfigBean object"},
        {Kind::AdConfig, R"([{"ADConfigBean": []}])",
         "/0/ADConfigBean: expected an object, found an array"},
        {Kind::AdConfig,
         R"([{"ADConfigBean": {}}, {"PlatformList": "default", "ADConfigBean": {}}])",
         "/1/PlatformList: expected an array of texts, found a string"},
        {Kind::AdConfig, R"([{"PlatformList": ["a", 2], "ADConfigBean": {}}])",
         "/0/PlatformList/1: expected a text, found a number"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"InterGap": "80"}}])",
         "/0/ADConfigBean/InterGap: expected a 32-bit integer, found a string"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"RewGap": 1.5}}])",
         "/0/ADConfigBean/RewGap: expected a 32-bit integer, found a number"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"TriggerRate": 4294967296}}])",
         "/0/ADConfigBean/TriggerRate: expected a 32-bit integer, found a number"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"IsOk": 1}}])",
         "/0/ADConfigBean/IsOk: expected a boolean, found a number"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"ReRate": null}}])",
         "/0/ADConfigBean/ReRate: expected a number, found null"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"MixPositions": [{"FixNum": true}]}}])",
         "/0/ADConfigBean/MixPositions/0/FixNum: expected a 32-bit integer, found a boolean"},
        {Kind::AdConfig, R"([{"ADConfigBean": {"RejectPositions": [{"CheckPosition": [null]}]}}])",
         "/0/ADConfigBean/RejectPositions/0/CheckPosition/0: expected a text, found null"},
        {Kind::EventTable, R"([{"name": "GameEnd", "token": "t1"}, {"name": 7, "token": true}])",
         ""},
        {Kind::EventTable, R"([{"name": "GameEnd"}])", "/0/token: missing"},
        {Kind::EventTable, R"([{"name": "a", "token": "b"}, {"name": ["x"], "token": "c"}])",
         "/1/name: expected a text or another scalar, found an array"},
        {Kind::CountEvents, R"([{"MeTag": "v_count_level_", "FixTL": [1, 5, 10]}, {}])", ""},
        {Kind::CountEvents, R"([{"MeTag": 3}])", "/0/MeTag: expected a text, found a number"},
        {Kind::CountEvents, R"([{"FixTL": [1, "5"]}])",
         "/0/FixTL/1: expected a 32-bit integer, found a string"},
        {Kind::CountEvents, R"([{"FixTL": 5}])",
         "/0/FixTL: expected an array of integers, found a number"},
        {Kind::CountEvents, R"({})", "/: expected an array of entries, found an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        engine::Status s = RemoteDocShape::Check(c.kind, Json::parse(c.doc));
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(s.ok()) << s.error().message;
        } else {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error().message, c.error);
        }
    }
}

TEST(RemoteDocShapeTest, DescriptionsTellWhatADocumentHolds) {
    const auto ad = RemoteDocShape::Describe(
        Kind::AdConfig,
        Json::parse(
            R"([{"PlatformList": ["default", "organic"], "ADConfigBean": {"IsOk": true, "InterGap": 60}}])"));
    ASSERT_EQ(ad.size(), 2u);
    EXPECT_EQ(ad[0], "1 entry");
    EXPECT_NE(ad[1].find("networks [default, organic] IsOk true InterGap 60 s RewGap 15 s"),
              std::string::npos);

    const auto events = RemoteDocShape::Describe(
        Kind::EventTable,
        Json::parse(R"([{"name": "GameEnd", "token": "a"}, {"name": "GameEnd", "token": "b"}])"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"2 tokens", "GameEnd -> a",
                                        "/1: 'GameEnd' repeats; the first occurrence counts"}));

    const auto counts = RemoteDocShape::Describe(
        Kind::CountEvents,
        Json::parse(R"([{"MeTag": "v_count_level_", "FixTL": [1, 10, 5]}, {"MeTag": "other"}])"));
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_NE(counts[1].find("thresholds [1, 10, 5] (not ascending"), std::string::npos);
    EXPECT_NE(counts[2].find("not recognised"), std::string::npos);
}

TEST(BuiltInTextsTest, BuiltInTextsDecipherToDocumentsOfTheirKind) {
    BlowfishSimple cipher(GameSettings::Defaults().String("cipher_pass_phrase"));
    const std::vector<std::pair<const char*, Kind>> resources = {{"adConfig", Kind::AdConfig},
                                                                 {"Event", Kind::EventTable}};
    for (const auto& [name, kind] : resources) {
        SCOPED_TRACE(name);
        auto text = BuiltInTexts::Text(name);
        ASSERT_TRUE(text.has_value());
        auto plain = cipher.Decrypt(*text);
        ASSERT_TRUE(plain.ok()) << plain.error().message;
        const Json doc = Json::parse(plain.value());
        EXPECT_EQ(RemoteDocShape::Classify(doc).value(), kind);
        EXPECT_TRUE(RemoteDocShape::Check(kind, doc).ok());
    }
    const Json ad = Json::parse(cipher.Decrypt(*BuiltInTexts::Text("adConfig")).value());
    EXPECT_EQ(ad.at(0).at("PlatformList"), Json::parse(R"(["default"])"));
    EXPECT_EQ(ad.at(0).at("ADConfigBean").at("IsOk"), true);
    EXPECT_FALSE(BuiltInTexts::Text("CountEvent").has_value());
    EXPECT_FALSE(BuiltInTexts::Text("adconfig").has_value());
}

}  // namespace
