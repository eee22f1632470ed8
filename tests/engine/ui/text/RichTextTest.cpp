/*
 * Checks how RichText splits tagged text into a plain string and a list of styled spans whose
 * begin and end index that plain string, not the markup. Each case parses over the style from
 * Base(), so text outside a tag must come back with that style. Tags that don't parse have to
 * survive as text, and a tag left open applies up to the end.
 */
#include "engine/ui/text/RichText.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

RichSpan Base() {
    RichSpan base;
    base.color = {10, 20, 30, 255};
    return base;
}

TEST(RichTextTest, ColourTagsColourTheirText) {
    const auto r = RichText::Parse(
        "Nimsy has stored <color=#ffff4c>12</color> coins for you while you were away.", Base());
    EXPECT_EQ(r.plain, "Nimsy has stored 12 coins for you while you were away.");
    ASSERT_EQ(r.spans.size(), 3u);
    EXPECT_EQ(r.spans[0].color, (Rgba8{10, 20, 30, 255}));
    // The text before the tag, "Nimsy has stored ", is 17 characters, so "12" covers 17 and 18 and
    // the exclusive end is 19.
    EXPECT_EQ(r.spans[1].begin, 17u);
    EXPECT_EQ(r.spans[1].end, 19u);
    EXPECT_EQ(r.spans[1].color, (Rgba8{0xff, 0xff, 0x4c, 0xff}));
    EXPECT_EQ(r.spans[2].color, (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(r.spans[2].end, r.plain.size());
}

TEST(RichTextTest, StylesNestAndCloseInOrder) {
    const auto r =
        RichText::Parse("<b>a<i>b<size=40>c</size></i><color=#11223344>d</color></b>e", Base());
    EXPECT_EQ(r.plain, "abcde");
    ASSERT_EQ(r.spans.size(), 5u);
    EXPECT_TRUE(r.spans[0].bold);
    EXPECT_FALSE(r.spans[0].italic);
    EXPECT_TRUE(r.spans[1].bold && r.spans[1].italic);
    EXPECT_EQ(r.spans[2].size, 40.0f);
    EXPECT_TRUE(r.spans[2].italic);
    // Eight hex digits carry their own alpha, here 0x44; a six-digit colour gets 0xff instead.
    EXPECT_EQ(r.spans[3].color, (Rgba8{0x11, 0x22, 0x33, 0x44}));
    EXPECT_TRUE(r.spans[3].bold);
    EXPECT_FALSE(r.spans[3].italic);
    EXPECT_FALSE(r.spans[4].bold);
    // Zero is the size of the base span, so the 40 ended with its tag.
    EXPECT_EQ(r.spans[4].size, 0.0f);
}

TEST(RichTextTest, TagsThatDoNotParseStayAsWritten) {
    const char* literal[] = {
        "<color=#zz>x", "<color=#12345>x",     "<color=red>x", "<u>x</u>",  "</b>x", "</color>x",
        "<size=0>x",    "<size=abc>x",         "<size=-3>x",   "a < b > c", "<b",    "<<b>",
        "<>",           "<color=#ff0000ff0>x",
    };
    for (const char* text : literal) {
        const auto r = RichText::Parse(text, Base());
        std::string expected = text;
        if (expected == "<<b>") {
            // The inner tag is real; only the first '<' is text.
            expected = "<";
        }
        EXPECT_EQ(r.plain, expected) << text;
        for (const auto& span : r.spans) {
            // A refused tag must not leak its colour into the text after it.
            EXPECT_EQ(span.color, Base().color) << text;
        }
    }
}

TEST(RichTextTest, UnclosedTagRunsToTheEnd) {
    const auto r = RichText::Parse("<color=#00ff00>green", Base());
    EXPECT_EQ(r.plain, "green");
    ASSERT_EQ(r.spans.size(), 1u);
    EXPECT_EQ(r.spans[0].color, (Rgba8{0, 255, 0, 255}));
}

TEST(RichTextTest, PlainKeepsTagsAndEmptyTextHasOneSpan) {
    EXPECT_EQ(RichText::Plain("<b>x</b>", Base()).plain, "<b>x</b>");
    const auto empty = RichText::Parse("", Base());
    ASSERT_EQ(empty.spans.size(), 1u);
    EXPECT_EQ(empty.spans[0].end, 0u);
}

}  // namespace
}  // namespace engine::text
