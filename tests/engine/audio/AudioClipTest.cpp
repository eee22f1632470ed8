/*
 * Checks which inputs make a valid clip and how the clip library files clips by folder. The plain
 * tests build clips directly and inspect the returned results; the fixture's tests register silent
 * clips and read them back through Load and LoadAll. The library is static state shared by the
 * whole process, so the fixture empties it before and after each of its tests.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"

namespace {

using engine::AudioClip;
using engine::AudioClipLibrary;

TEST(AudioClipTest, PcmClipLengthFollowsFromItsFrames) {
    auto mono = AudioClip::FromPcm("beep", 8000, 1, std::vector<int16_t>(4000, 7));
    ASSERT_TRUE(mono.ok()) << mono.error().message;
    EXPECT_FLOAT_EQ(mono.value()->length(), 0.5f);
    EXPECT_TRUE(mono.value()->hasSamples());
    // The same 4000 samples now hold interleaved pairs, so they make 2000 frames: 2000 / 8000 =
    // 0.25 s, against 4000 / 8000 = 0.5 s in mono.
    auto stereo = AudioClip::FromPcm("beep", 8000, 2, std::vector<int16_t>(4000, 7));
    ASSERT_TRUE(stereo.ok());
    EXPECT_FLOAT_EQ(stereo.value()->length(), 0.25f);
    // Two clips of one name still get different ids, so an id must not be derived from the name
    // alone.
    EXPECT_NE(mono.value()->id(), stereo.value()->id());
}

TEST(AudioClipTest, RejectsClipsThatCannotBePlayed) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(AudioClip::Silent("", 1.f).ok());
    EXPECT_FALSE(AudioClip::Silent("x", -0.1f).ok());
    EXPECT_FALSE(AudioClip::Silent("x", inf).ok());
    // NaN needs its own case: it compares false with everything, so a bare check for a negative
    // length would let it through.
    EXPECT_FALSE(AudioClip::Silent("x", std::nanf("")).ok());
    EXPECT_TRUE(AudioClip::Silent("x", 0.f).ok());
    // Three channels are refused although 12 samples divide evenly into 4 frames; 11 samples are
    // refused because they leave half a stereo frame.
    const struct {
        int rate, channels;
        size_t samples;
    } bad[] = {{0, 1, 10}, {-8000, 1, 10}, {8000, 0, 10}, {8000, 3, 12}, {8000, 2, 11}};
    for (const auto& c : bad)
        EXPECT_FALSE(
            AudioClip::FromPcm("x", c.rate, c.channels, std::vector<int16_t>(c.samples)).ok())
            << c.rate << " " << c.channels << " " << c.samples;
}

class AudioClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { AudioClipLibrary::Clear(); }
    void TearDown() override { AudioClipLibrary::Clear(); }
    // Unwraps the result unchecked, so callers must pass a name and length that Silent accepts.
    static engine::AudioClipPtr Clip(const char* name, float seconds = 1.f) {
        return AudioClip::Silent(name, seconds).value();
    }
    static std::vector<std::string> Names(const std::vector<engine::AudioClipPtr>& clips) {
        std::vector<std::string> out;
        for (const auto& c : clips)
            out.push_back(c->name());
        return out;
    }
};

TEST_F(AudioClipLibraryTest, LoadAllTakesTheFolderAndItsSubfoldersInOrder) {
    ASSERT_TRUE(AudioClipLibrary::Register("Audio", Clip("b")).ok());
    ASSERT_TRUE(AudioClipLibrary::Register("Audio/Music", Clip("m")).ok());
    // Shares the leading letters of "Audio" without being inside it, which catches a plain prefix
    // match.
    ASSERT_TRUE(AudioClipLibrary::Register("AudioExtra", Clip("x")).ok());
    // The trailing slash is ignored, so this clip joins "b" in the same folder. LoadAll keeps
    // registration order, which puts it after "m".
    ASSERT_TRUE(AudioClipLibrary::Register("Audio/", Clip("a")).ok());
    EXPECT_EQ(Names(AudioClipLibrary::LoadAll("Audio")), (std::vector<std::string>{"b", "m", "a"}));
    EXPECT_EQ(Names(AudioClipLibrary::LoadAll("Audio/Music")), (std::vector<std::string>{"m"}));
    EXPECT_EQ(AudioClipLibrary::LoadAll("").size(), 4u);
    EXPECT_TRUE(AudioClipLibrary::LoadAll("Sounds").empty());
    EXPECT_NE(AudioClipLibrary::Load("Audio", "a"), nullptr);
    EXPECT_EQ(AudioClipLibrary::Load("Audio", "m"), nullptr);  // lives one folder down
}

TEST_F(AudioClipLibraryTest, SameNameInAFolderIsReplacedInPlace) {
    ASSERT_TRUE(AudioClipLibrary::Register("Audio", Clip("a", 1.f)).ok());
    ASSERT_TRUE(AudioClipLibrary::Register("Audio", Clip("b")).ok());
    // Replacing keeps the first clip's place in the order, so "a" stays ahead of "b" while its
    // length becomes 2 s.
    ASSERT_TRUE(AudioClipLibrary::Register("Audio", Clip("a", 2.f)).ok());
    EXPECT_EQ(Names(AudioClipLibrary::LoadAll("Audio")), (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(AudioClipLibrary::Load("Audio", "a")->length(), 2.f);
}

TEST_F(AudioClipLibraryTest, RefusesANullClipOrAMissingFolder) {
    EXPECT_FALSE(AudioClipLibrary::Register("Audio", nullptr).ok());
    EXPECT_FALSE(AudioClipLibrary::Register("", Clip("a")).ok());
    // Nothing is left of this path once its trailing slash is dropped, so it names no folder.
    EXPECT_FALSE(AudioClipLibrary::Register("/", Clip("a")).ok());
    EXPECT_TRUE(AudioClipLibrary::LoadAll("").empty());
}

}  // namespace
