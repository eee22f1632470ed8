/*
 * Tests a streaming JSON writer by comparing its text with exact expected strings and by reading
 * it back with nlohmann-json as an independent judge. Numbers and strings are first written alone,
 * with tables for the edge cases and seeded random input for breadth. The later tests build nested
 * documents, where the writer has to place commas by itself, and reuse one writer through Clear,
 * Take and Raw. Random generators have fixed seeds, so a failure can be repeated.
 */
#include "engine/core/JsonWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace engine {
namespace {

std::string FloatText(float v) {
    JsonWriter w;
    w.Float(v);
    return w.str();
}

std::string DoubleText(double v) {
    JsonWriter w;
    w.Double(v);
    return w.str();
}

std::string StringText(std::string_view v) {
    JsonWriter w;
    w.String(v);
    return w.str();
}

TEST(JsonWriterTest, FloatsUseTheShortestFloatFormWithAFraction) {
    struct Case {
        float value;
        const char* text;
    };
    // The text is the shortest that identifies the float, with ".0" added where it would look like
    // an integer. Size alone does not pick the form: 9999999 is written plainly and 1e7 as
    // "1e+07", yet 16777216 is plain again because "1.6777216e+07" would be longer. Zero keeps its
    // sign. NaN and the infinities have no JSON number, so they become quoted strings.
    const Case cases[] = {
        {0.f, "0.0"},
        {-0.f, "-0.0"},
        {1.f, "1.0"},
        {-1.f, "-1.0"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {1.1f, "1.1"},
        {100.f, "100.0"},
        {16777216.f, "16777216.0"},
        {100000.f, "100000.0"},
        {9999999.f, "9999999.0"},
        {1e7f, "1e+07"},
        {-2e6f, "-2000000.0"},
        {0.0001f, "1e-04"},
        {270.f, "270.0"},
        {-123.456f, "-123.456"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::lowest(), "-3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {1.4e-44f, "1.4e-44"},
        {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
        {std::numeric_limits<float>::infinity(), "\"Infinity\""},
        {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatText(c.value), c.text);
}

TEST(JsonWriterTest, DoublesUseTheShortestDoubleForm) {
    struct Case {
        double value;
        const char* text;
    };
    // double(0.1f) shows why floats have their own method: widened to double, the same value needs
    // 17 digits where Float writes "0.1".
    const Case cases[] = {
        {0.0, "0.0"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {0.75, "0.75"},
        {double(0.1f), "0.10000000149011612"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {123456789012.0, "123456789012.0"},
        {1e6, "1000000.0"},
        {-0.0, "-0.0"},
        {1e15, "1e+15"},
        {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
        {-std::numeric_limits<double>::infinity(), "\"-Infinity\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleText(c.value), c.text);
}

// Every float must read back to the same bits and be a JSON number that still
// looks fractional, across the whole range of bit patterns.
TEST(JsonWriterTest, RandomFloatsRoundTripBitExactly) {
    std::mt19937 rng(1234);
    JsonWriter w;
    for (int i = 0; i < 200000; ++i) {
        // Random bits instead of random values give every exponent the same chance, so tiny and
        // huge numbers turn up as often as ordinary ones. About one pattern in 256 is NaN or
        // infinite and is skipped.
        const float v = std::bit_cast<float>(uint32_t(rng()));
        if (!std::isfinite(v))
            continue;
        w.Clear();
        w.Float(v);
        const std::string& text = w.str();
        // Without a point or an exponent a parser would take the number for an integer, which the
        // is_number_float check below would reject.
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        const float back = std::strtof(text.c_str(), nullptr);
        // Compared as bits because -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
        const nlohmann::json parsed = nlohmann::json::parse(text);
        ASSERT_TRUE(parsed.is_number_float()) << text;
        // nlohmann-json keeps the number as a double, so this also shows that reading it as a
        // double and narrowing to float ends on the same bits.
        ASSERT_EQ(std::bit_cast<uint32_t>(parsed.get<float>()), std::bit_cast<uint32_t>(v));
    }
}

TEST(JsonWriterTest, StringsAreEscapedAndUtf8PassesThrough) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The string holding a zero byte needs its length of 8, as the plain literal would end after
    // "nul". The "a\xFF" literal is split because a hex escape would swallow the "b" as another
    // digit. The invalid rows cover an overlong form (C0 AF), a cut-off sequence (E2 82), a
    // surrogate (ED A0 80) and a value above U+10FFFF (F4 90 80 80); each of their bytes is
    // replaced separately, so four bad bytes give four U+FFFD.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"a\"b", R"("a\"b")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nfeed\r\ttab\b\f", R"("line\nfeed\r\ttab\b\f")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"/", R"("/")"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\xE9\x87\x91\xE5\xB8\x81", "\"\xE9\x87\x91\xE5\xB8\x81\""},
        {"\xF0\x9F\xAA\x99", "\"\xF0\x9F\xAA\x99\""},
        {"\xEF\xBF\xBF", "\"\xEF\xBF\xBF\""},
        // Invalid UTF-8 becomes U+FFFD, one per bad byte.
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\x80", "\"\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        const std::string text = StringText(c.in);
        EXPECT_EQ(text, c.out);
        // Whatever went in, what comes out is valid JSON.
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
    EXPECT_EQ(nlohmann::json::parse(StringText("q\"\\\n\x01\xC3\xA9")).get<std::string>(),
              "q\"\\\n\x01\xC3\xA9");
}

// Strings of every length mixing plain bytes, escapes and multi-byte UTF-8 in
// all positions read back unchanged.
TEST(JsonWriterTest, RandomStringsReadBackUnchanged) {
    // Plain characters, escaped ones and sequences of two to four bytes. The zero byte is built by
    // count because a literal would give an empty string.
    const std::string pieces[] = {"a",
                                  "Z",
                                  "0",
                                  " ",
                                  "\"",
                                  "\\",
                                  "\n",
                                  "\t",
                                  std::string(1, '\0'),
                                  "\x1f",
                                  "\x7f",
                                  "\xC3\xA9",
                                  "\xE9\x87\x91",
                                  "\xF0\x9F\xAA\x99",
                                  "/"};
    std::mt19937 rng(99);
    JsonWriter w;
    for (int i = 0; i < 20000; ++i) {
        std::string in;
        // 0 to 23 pieces, so the empty string is included and the longest possible input is 23 * 4
        // = 92 bytes.
        const int parts = int(rng() % 24);
        for (int k = 0; k < parts; ++k)
            in += pieces[rng() % std::size(pieces)];
        // One writer serves the whole loop; without Clear the values would pile up and the text
        // would no longer be a single one.
        w.Clear();
        w.String(in);
        ASSERT_EQ(nlohmann::json::parse(w.str()).get<std::string>(), in) << w.str();
    }
}

TEST(JsonWriterTest, CommasAndNestingAreHandled) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a").Int(1);
    w.Key("empty").BeginObject().EndObject();
    w.Key("list").BeginArray();
    // The two ends of the 64-bit ranges. The lowest one is written as a subtraction because
    // 9223372036854775808 does not fit a signed 64-bit literal.
    w.Int(-9223372036854775807 - 1).Uint(18446744073709551615u).Bool(true).Bool(false).Null();
    w.BeginArray().EndArray();
    // Keys are escaped like strings, so this one comes out as "k\"" with its quote preserved.
    w.BeginObject().Key("k\"").String("v").EndObject();
    w.BeginArray().Float(0.5f).Double(2.0).EndArray();
    w.EndArray();
    // After a nested container closes, the writer must remember that the outer object already has
    // members and put a comma before this key.
    w.Key("z").Null();
    w.EndObject();
    EXPECT_EQ(w.str(),
              R"({"a":1,"empty":{},"list":[-9223372036854775808,18446744073709551615,true,false,)"
              R"(null,[],{"k\"":"v"},[0.5,2.0]],"z":null})");
    EXPECT_TRUE(nlohmann::json::accept(w.str()));

    JsonWriter top;
    top.BeginArray().EndArray();
    EXPECT_EQ(top.str(), "[]");
}

TEST(JsonWriterTest, ClearKeepsCapacityAndStartsAfresh) {
    JsonWriter w;
    auto write = [&] {
        w.BeginArray();
        for (int i = 0; i < 1000; ++i)
            w.String("abcdefgh").Float(float(i) * 0.5f);
        w.EndArray();
    };
    write();
    // A copy, since str() shows the writer's own buffer, which Clear and the second pass
    // overwrite.
    const std::string first = w.str();
    const size_t capacity = w.str().capacity();
    const char* data = w.str().data();
    w.Clear();
    EXPECT_TRUE(w.str().empty());
    write();
    EXPECT_EQ(w.str(), first);
    EXPECT_EQ(w.str().capacity(), capacity);
    // An unchanged address together with an unchanged capacity shows that the second pass of 2000
    // values wrote into the same buffer without allocating a new one.
    EXPECT_EQ(w.str().data(), data);

    // Take hands the text over and leaves the writer as new: the next value gets no comma in
    // front, although many were written before.
    const std::string taken = w.Take();
    EXPECT_EQ(taken, first);
    EXPECT_TRUE(w.str().empty());
    w.Int(1);
    EXPECT_EQ(w.str(), "1");
}

// A document shaped like the save record reads back through nlohmann-json with
// every value intact.
TEST(JsonWriterTest, SaveRecordShapeRoundTripsThroughNlohmann) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-5.f, 5.f);
    std::uniform_real_distribution<float> rot(0.f, 360.f);
    struct Piece {
        std::string type;
        int index;
        float v[7];
        bool ro, friction;
    };
    std::vector<Piece> pieces;
    const char* types[] = {"Vo_Coin", "Vo_FeatureCash", "Vo_Item"};
    for (int i = 0; i < 50; ++i) {
        // Braced initialisers are evaluated left to right, so the random draws land in a fixed
        // order. The index starts at -3 to include negative numbers, and the scale lies between
        // 0.5 and 1.5.
        pieces.push_back(
            {types[i % 3],
             i - 3,
             {pos(rng), pos(rng), pos(rng), rot(rng), rot(rng), rot(rng), 1.f + pos(rng) / 10},
             i % 2 == 0,
             i % 3 == 0});
    }
    JsonWriter w;
    w.BeginObject().Key("Level").Int(3).Key("Xp").Float(12.25f).Key("CashAmount").Float(0.1f);
    w.Key("QuestTime").String("0001-01-01T00:00:00").Key("QuestInfos").Null();
    w.Key("CoinInfos").BeginArray();
    // In the same order as Piece::v; both the writing and the checking loop pair them by position.
    const char* names[] = {"PosX", "PosY", "PosZ", "RotationX", "RotationY", "RotationZ", "Scale"};
    for (const Piece& p : pieces) {
        w.BeginObject().Key("Type").String(p.type).Key("Index").Int(p.index);
        for (int k = 0; k < 7; ++k)
            w.Key(names[k]).Float(p.v[k]);
        w.Key("isCoinRo").Bool(p.ro).Key("isFriction").Bool(p.friction).EndObject();
    }
    w.EndArray().EndObject();

    const nlohmann::json doc = nlohmann::json::parse(w.str());
    EXPECT_EQ(doc["Level"], 3);
    // 12.25 is exact in binary and 0.1f is not. Both are compared for equality without a
    // tolerance, because the written text must lead back to the same float.
    EXPECT_EQ(doc["Xp"].get<float>(), 12.25f);
    EXPECT_EQ(doc["CashAmount"].get<float>(), 0.1f);
    EXPECT_TRUE(doc["QuestInfos"].is_null());
    ASSERT_EQ(doc["CoinInfos"].size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const nlohmann::json& e = doc["CoinInfos"][i];
        EXPECT_EQ(e["Type"], pieces[i].type);
        EXPECT_EQ(e["Index"], pieces[i].index);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(e[names[k]].get<float>(), pieces[i].v[k]);
        EXPECT_EQ(e["isCoinRo"], pieces[i].ro);
        EXPECT_EQ(e["isFriction"], pieces[i].friction);
    }
}

// A value cut out of one writer's view and put back with Raw reads as if it
// had been written in place, commas included.
TEST(JsonWriterTest, RawPutsBackAPieceOfAnEarlierView) {
    JsonWriter w;
    w.BeginArray();
    w.Int(1);
    // Taken before the object is begun, so the view from here starts with the comma that separates
    // it from the 1.
    const size_t start = w.size();
    w.BeginObject().Key("a").Float(0.5f).Key("b").String("x\"y").EndObject();
    // Copied into a string because the writer goes on writing and may move its buffer, which would
    // leave the view dangling.
    std::string piece(w.view(start));
    ASSERT_EQ(piece.front(), ',');
    // Raw puts in the separating comma itself, so keeping this one would give two in a row.
    piece.erase(0, 1);
    w.EndArray();
    const std::string direct = w.str();

    JsonWriter again;
    again.BeginArray().Int(1).Raw(piece).EndArray();
    EXPECT_EQ(again.str(), direct);
    EXPECT_EQ(again.view(), direct);

    JsonWriter object;
    // After a key no comma may come before the raw text, but the key that follows needs one, so
    // Raw has to count as a written value.
    object.BeginObject().Key("first").Raw(piece).Key("second").Raw("[]").EndObject();
    EXPECT_EQ(object.str(), R"({"first":{"a":0.5,"b":"x\"y"},"second":[]})");
    EXPECT_TRUE(nlohmann::json::accept(object.str()));
}

}  // namespace
}  // namespace engine
