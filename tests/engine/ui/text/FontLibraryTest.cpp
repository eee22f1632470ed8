/*
 * Checks how font families turn into chains of faces and what text does when fonts are missing.
 * Each test builds its own library or engine from a configuration of families and search
 * directories, then looks at the chain, the laid-out glyphs or the captured warnings. Several
 * tests need Noto fonts to be installed where the library searches.
 */
#include "engine/ui/text/FontLibrary.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "engine/core/Log.h"

namespace engine::text {
namespace {

using texttest::FamilyOf;
using texttest::Params;

// Collects warnings for as long as it lives. The sink holds this object's address, so it must not
// be copied or moved, and the destructor has to take the sink out before `warnings` goes away.
class LogCapture {
public:
    LogCapture() {
        id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning)
                warnings.emplace_back(text);
        });
    }
    ~LogCapture() { Log::RemoveSink(id_); }
    bool Mentions(const std::string& part) const {
        for (const auto& w : warnings) {
            if (w.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::string> warnings;

private:
    int id_ = 0;
};

// An empty directory for one test, deleted at the end. It has to be created inside a running test,
// since its name is built from the current test's name.
class TempDir {
public:
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("text-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Replaces the default families with a single "body" chain but keeps the other defaults, among
// them the search directories.
FontLibraryConfig WithBody(std::vector<FontSource> body) {
    FontLibraryConfig config = FontLibrary::DefaultConfig();
    config.families.clear();
    config.families["body"] = std::move(body);
    return config;
}

TEST(FontLibraryTest, MissingAndDamagedFontsAreSkippedForTheNextInTheChain) {
    TempDir dir;
    {
        // The inner block closes the stream, so the bytes are on disk before the engine looks for
        // the file.
        std::ofstream broken(dir.path / "Broken-Regular.ttf", std::ios::binary);
        broken << "this is not a font";
    }
    LogCapture log;
    FontLibraryConfig config =
        WithBody({FontSource{"DoesNotExist-Regular.ttf"}, FontSource{"Broken-Regular.ttf"},
                  FontSource{"NotoSans-Regular.ttf"}});
    // The temporary directory is put in front and the defaults stay behind it, so the broken file
    // is found here and Noto Sans in its usual place.
    config.searchDirectories.insert(config.searchDirectories.begin(), dir.path.string());
    TextEngine engine(config);
    const auto layout = engine.Layout("Hello", Params());
    ASSERT_EQ(layout->glyphs.size(), 5u);
    for (const auto& g : layout->glyphs) {
        // Glyph 0 is a font's "missing character" glyph, so this proves the letters really came
        // from the fallback font.
        EXPECT_NE(g.glyph, 0u);
        EXPECT_EQ(FamilyOf(engine, g), "Noto Sans");
    }
    EXPECT_TRUE(log.Mentions("DoesNotExist-Regular.ttf"));
    EXPECT_TRUE(log.Mentions("Broken-Regular.ttf"));
    // Skipped sources leave no gap: three were listed and the chain holds one face.
    EXPECT_EQ(engine.Fonts().Chain("body", FontStyle::Regular, "").faces.size(), 1u);
}

TEST(FontLibraryTest, WithNoFontAtAllTextStillLaysOutAsBoxes) {
    TempDir dir;
    LogCapture log;
    FontLibraryConfig config = FontLibrary::DefaultConfig();
    // Replacing the list outright, instead of adding to it, leaves nothing but an empty directory
    // to search.
    config.searchDirectories = {dir.path.string()};
    TextEngine engine(config);
    auto p = Params(20.0f);
    p.maxWidth = 60.0f;
    const auto layout = engine.Layout("Hello world سلام", p);
    ASSERT_FALSE(layout->glyphs.empty());
    EXPECT_GE(layout->lines.size(), 2u);
    EXPECT_GT(layout->width, 0.0f);
    EXPECT_GT(layout->height, 0.0f);
    for (const auto& g : layout->glyphs) {
        EXPECT_TRUE(g.flags & kGlyphBox);
        EXPECT_FALSE(g.face.valid());
    }
    const Image image = engine.RasterizeToImage(*layout);
    int drawn = 0;
    // Starts at byte 3 and steps by 4 to read just the alpha of each RGBA pixel.
    for (size_t i = 3; i < image.Pixels().size(); i += 4)
        drawn += image.Pixels()[i] > 0;
    EXPECT_GT(drawn, 0);  // the boxes show
    EXPECT_FALSE(engine.RenderEmoji("\U0001FA99", 32).ok());
    EXPECT_TRUE(log.Mentions("no font"));
}

TEST(FontLibraryTest, FontsAreFoundInSubfoldersOfTheSearchDirectories) {
    FontLibraryConfig config = WithBody({FontSource{"NotoSansThai-Regular.ttf"}});
    config.searchDirectories = {"/usr/share/fonts"};
    FontLibrary fonts(config);
    const auto& chain = fonts.Chain("body", FontStyle::Regular, "th");
    ASSERT_EQ(chain.faces.size(), 1u);
    // The chain was asked for by file name, so the family name read from the face confirms that
    // the right file was opened.
    EXPECT_EQ(fonts.Info(chain.faces[0].face)->familyName, "Noto Sans Thai");
    EXPECT_NE(fonts.FindFile("NotoSansThai-Regular.ttf"), "");
    // Names with directory parts are refused, so settings cannot point outside the list.
    EXPECT_EQ(fonts.FindFile("../fonts/truetype/noto/NotoSans-Regular.ttf"), "");
}

TEST(FontLibraryTest, FacesLoadOnceAndUnknownFamiliesUseTheDefault) {
    FontLibrary fonts;
    LogCapture log;
    // This reference is still read after further Chain() calls, so building another chain must not
    // move or drop an earlier one.
    const auto& body = fonts.Chain("body", FontStyle::Regular, "");
    const size_t loaded = fonts.LoadedFaceCount();
    const auto& heading = fonts.Chain("heading", FontStyle::Regular, "");
    EXPECT_EQ(fonts.LoadedFaceCount(), loaded + 1);  // only Cherry Bomb is new
    EXPECT_EQ(heading.faces.size(), body.faces.size() + 1);
    // The heading chain is its own face followed by the body's faces. Equal face handles show that
    // these are shared, not loaded a second time.
    EXPECT_EQ(heading.faces[1].face, body.faces[0].face);
    const auto& unknown = fonts.Chain("no-such-family", FontStyle::Regular, "");
    EXPECT_EQ(unknown.faces.size(), body.faces.size());
    EXPECT_TRUE(log.Mentions("no-such-family"));
    EXPECT_GE(body.colorFace, 0);
    EXPECT_TRUE(fonts.Info(body.faces[body.colorFace].face)->color);
    // Find() returns a position in `faces`: the coin emoji is in the colour face, a plain letter
    // in the first face, and a character that no face has gives -1.
    EXPECT_EQ(body.Find(U'\U0001FA99'), body.colorFace);
    EXPECT_EQ(body.Find(U'A'), 0);
    EXPECT_EQ(body.Find(U'\U000E0080'), -1);
}

}  // namespace
}  // namespace engine::text
