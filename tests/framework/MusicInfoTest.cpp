#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "framework/LocalMusicInfo.h"

namespace {

using arcade::LocalMusicInfo;

TEST(LocalMusicInfoTest, DefaultRecordHasItsExactStoredForm) {
    EXPECT_EQ(LocalMusicInfo{}.ToJson(),
              R"({"BGValue":1.0,"EffectValue":1.0,"IsBgMusic":true,"IsEffectMusic":true,)"
              R"("IsShake":true})");
    // A whole number keeps its ".0", and the members come in the same fixed order whatever their
    // values.
    EXPECT_EQ((LocalMusicInfo{0.f, 0.25f, false, true, false}.ToJson()),
              R"({"BGValue":0.0,"EffectValue":0.25,"IsBgMusic":false,"IsEffectMusic":true,)"
              R"("IsShake":false})");
}

TEST(LocalMusicInfoTest, RecordsRoundTrip) {
    const LocalMusicInfo cases[] = {
        {},
        {0.f, 0.f, false, false, false},
        {0.3f, 0.7f, true, false, true},
        {0.1f, 1e-7f, false, true, false},
    };
    // Floats are compared exactly, so values such as 0.3 and 1e-7 must be written with enough
    // digits to return unchanged.
    for (const auto& info : cases) {
        auto back = LocalMusicInfo::FromJson(info.ToJson());
        ASSERT_TRUE(back.ok()) << info.ToJson();
        EXPECT_EQ(back.value(), info) << info.ToJson();
    }
}

TEST(LocalMusicInfoTest, ReadsAnyOrderAndLeavesMissingMembersAtZero) {
    // A member that is absent reads as zero or false, not as the default of 1.0 or true: "{}"
    // gives everything off.
    const struct {
        const char* text;
        LocalMusicInfo expected;
    } cases[] = {
        {R"({"IsBgMusic":false})", {0.f, 0.f, false, false, false}},
        {"{}", {0.f, 0.f, false, false, false}},
        {R"({"IsShake":true,"EffectValue":0.5,"BGValue":1,"Extra":[1,{}]})",
         {1.f, 0.5f, false, false, true}},
        {R"( {"IsEffectMusic":true} )", {0.f, 0.f, false, true, false}},
    };
    for (const auto& c : cases) {
        auto info = LocalMusicInfo::FromJson(c.text);
        ASSERT_TRUE(info.ok()) << c.text << ": " << info.error().message;
        EXPECT_EQ(info.value(), c.expected) << c.text;
    }
}

TEST(LocalMusicInfoTest, RefusesTextThatIsNotARecord) {
    // Some of these are valid JSON of the wrong shape. A number is refused for a switch, so
    // "IsShake":1 fails, although a plain 1 is accepted as a volume.
    const char* cases[] = {
        "",
        "not json",
        R"({"BGValue":1.0)",
        "[1,2]",
        "null",
        "true",
        R"("{}")",
        R"({"BGValue":"loud"})",
        R"({"IsShake":1})",
        R"({"IsBgMusic":null})",
        R"({"EffectValue":[0.5]})",
    };
    for (const char* text : cases) {
        auto info = LocalMusicInfo::FromJson(text);
        ASSERT_FALSE(info.ok()) << text;
        EXPECT_FALSE(info.error().message.empty()) << text;
    }
}

}  // namespace
