/*
 * Renders the game's sound clips from their recipes and checks them against the clip table. The
 * table supplies name, length and whether a clip is music, and the samples are then tested for
 * length, loudness and how they end. Other tests demand identical bytes from repeated renders,
 * both within this process and against the folder produced by the build.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "engine/audio/WavFile.h"
#include "framework/GameAudioClips.h"
#include "tools/soundgen/SoundRecipes.h"

namespace {

using Zorl::GameAudioClips;

// Share of 10 ms windows whose loudest sample reaches 5 % of full scale.
double ActiveShare(const std::vector<int16_t>& s) {
    const size_t win = 441;
    size_t active = 0, windows = 0;
    // The last window may be shorter than 441 samples and still counts as a full one in the share.
    for (size_t i = 0; i < s.size(); i += win, ++windows) {
        int loudest = 0;
        for (size_t j = i; j < std::min(s.size(), i + win); ++j)
            loudest = std::max(loudest, std::abs(static_cast<int>(s[j])));
        // 5 % of 32767 is about 1638; the comparison adds 1 or 0.
        active += loudest > 1638;
    }
    // An empty clip has no windows and gives 0 instead of dividing by zero.
    return windows ? double(active) / double(windows) : 0.0;
}

TEST(SoundgenTest, EveryClipOfTheTableIsAudibleMonoAtItsLength) {
    ASSERT_EQ(GameAudioClips::Table().size(), 44u);
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(SoundRecipes::Has(e.name));
        auto wav = SoundRecipes::Render(e.name, e.seconds, e.music);
        ASSERT_TRUE(wav) << wav.error().message;
        const auto& s = wav.value().samples();
        EXPECT_EQ(wav.value().sampleRate(), 44100);
        EXPECT_EQ(wav.value().channels(), 1);
        // Rounded to the nearest sample, so a length such as 0.3f, which is not exact in binary,
        // does not lose one to truncation.
        EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(e.seconds * 44100.0)));
        int peak = 0;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000);  // well above silence, below clipping
        EXPECT_LT(peak, 32767);
        if (e.music) {
            // A tune from start to end whose two ends meet without a jump.
            EXPECT_GT(ActiveShare(s), 0.95);
            EXPECT_LT(std::abs(s.front() - s.back()), 2000);
        } else {
            EXPECT_GT(ActiveShare(s), 0.15);
            EXPECT_EQ(s.back(), 0);  // ends without a click
        }
    }
}

TEST(SoundgenTest, RenderingIsDeterministicAndClipsDiffer) {
    for (const char* name : {"dropcoin", "coin_coinsdrop_02", "flip_card_bgm"}) {
        const bool music = std::string(name) == "flip_card_bgm";
        auto a = SoundRecipes::Render(name, 1.f, music);
        auto b = SoundRecipes::Render(name, 1.f, music);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a.value().Bytes(), b.value().Bytes()) << name;
    }
    // Length and music flag are the same for both, so only the name can make the samples differ.
    auto collect = SoundRecipes::Render("coin_collect", 0.4f, false);
    auto add = SoundRecipes::Render("coin_add", 0.4f, false);
    EXPECT_NE(collect.value().samples(), add.value().samples());
    EXPECT_NE(SoundRecipes::SeedOf("coin_collect"), SoundRecipes::SeedOf("coin_add"));
}

TEST(SoundgenTest, UnknownNamesAndBadLengthsAreRefused) {
    EXPECT_FALSE(SoundRecipes::Has("no_such_clip"));
    auto unknown = SoundRecipes::Render("no_such_clip", 1.f, false);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().message.find("no_such_clip"), std::string::npos);
    // NaN fails every ordered comparison, so a plain "seconds <= 0" test would let it through;
    // infinity would ask for an endless clip.
    for (float bad : {0.f, -1.f, NAN, INFINITY})
        EXPECT_FALSE(SoundRecipes::Render("dropcoin", bad, false)) << bad;
}

// The build ran the generator in a process of its own; a second run here must
// give the same bytes for every file.
TEST(SoundgenTest, WriteAllMatchesTheBuildsFolderByteForByte) {
    TempFolder here;
    ASSERT_TRUE(SoundRecipes::WriteAll(here.Path()));
    const std::string built = std::string(COIN_BINARY_DIR) + "/sounds/";
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        const std::string file = std::string(e.name) + ".wav";
        const std::vector<uint8_t> bytes = ReadBytes(here.Path(file));
        // A missing file reads as empty, and two empty vectors compare equal. Asking for more than
        // a bare 44-byte header first keeps the next check meaningful.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(bytes, ReadBytes(built + file));
        auto parsed = engine::WavFile::Parse(bytes);
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(parsed.value().frames(), static_cast<size_t>(std::lround(e.seconds * 44100.0)));
    }
}

TEST(SoundgenTest, WriteAllIntoAnUnwritablePlaceFails) {
    TempFolder dir;
    // A regular file stands where a parent folder is needed, so "file/sub" cannot be created
    // whatever the user's permissions are.
    WriteBytes(dir.Path("file"), {'x'});
    EXPECT_FALSE(SoundRecipes::WriteAll(dir.Path("file/sub")));
}

}  // namespace
