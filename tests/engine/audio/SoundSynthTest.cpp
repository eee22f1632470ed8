/*
 * Checks the synthesiser by drawing strikes and notes into a clip and then measuring the result,
 * either as raw float samples or as the 16-bit PCM made from them. The seed is the only source of
 * variation, so equal seeds must give equal samples. Clips here are at most one second long at one
 * shared rate, which turns times in seconds into sample indices.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/SoundSynth.h"

namespace {

using engine::SoundSynth;

constexpr int kRate = 44100;

std::vector<int16_t> ThreeClinks(uint64_t seed) {
    SoundSynth s(0.5f, kRate, seed);
    s.Clink(0.f, 0.5f);
    s.Clink(0.1f, 0.5f);
    s.Clink(0.2f, 0.5f);
    return s.ToPcm16();
}

// Sums squared samples over a half-open span, so 0 to 0.05 s covers about 2205 samples. The loop
// does not check the clip's length, so `to` must stay within it.
float EnergyBetween(const SoundSynth& s, float from, float to) {
    double sum = 0;
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i)
        sum += s.buffer()[i] * s.buffer()[i];
    return static_cast<float>(sum);
}

TEST(SoundSynthTest, SameSeedSameSamplesAndClinksVaryOtherwise) {
    EXPECT_EQ(ThreeClinks(7), ThreeClinks(7));
    EXPECT_NE(ThreeClinks(7), ThreeClinks(8));
    // Within one clip no two strikes are alike either.
    SoundSynth s(0.4f, kRate, 3);
    s.Clink(0.f, 0.5f);
    s.Clink(0.2f, 0.5f);
    const auto pcm = s.ToPcm16();
    const size_t gap = static_cast<size_t>(0.2 * kRate);
    EXPECT_FALSE(std::equal(pcm.begin(), pcm.begin() + 2000, pcm.begin() + gap));
}

TEST(SoundSynthTest, ClinkDiesAwayQuickly) {
    SoundSynth s(1.f, kRate, 1);
    s.Clink(0.f, 0.8f, 3000.f, 0.1f);
    const float early = EnergyBetween(s, 0.f, 0.05f);
    EXPECT_GT(early, 0.f);
    EXPECT_LT(EnergyBetween(s, 0.5f, 0.55f), early * 1e-4f);
}

TEST(SoundSynthTest, LoopingClipWrapsTailsToTheStart) {
    for (bool looping : {false, true}) {
        SoundSynth s(1.f, kRate, 1, looping);
        s.Note(0.9f, 0.3f, 440.f, 0.5f);  // runs 0.28 s past the end
        const float atStart = EnergyBetween(s, 0.f, 0.1f);
        if (looping)
            EXPECT_GT(atStart, 1.f);
        else
            EXPECT_EQ(atStart, 0.f);
    }
}

TEST(SoundSynthTest, LevelsNormaliseClipAndFade) {
    SoundSynth s(0.2f, kRate, 1);
    s.Note(0.f, 0.2f, 300.f, 0.1f, SoundSynth::Wave::Triangle, 0.01f, 0.01f);
    s.Normalize(0.5f);
    EXPECT_NEAR(s.Peak(), 0.5f, 1e-4f);
    s.FadeOut(0.05f);
    EXPECT_EQ(s.buffer().back(), 0.f);

    SoundSynth loud(0.01f, kRate, 1);
    // One full period at eight times the allowed half-swing range would be hard to hit by chance:
    // amplitude 4 must clamp on both sides, and the lower limit is -32767, not -32768.
    loud.Note(0.f, 0.01f, 100.f, 4.f, SoundSynth::Wave::Square, 0.0001f, 0.0001f);
    const auto pcm = loud.ToPcm16();
    EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 32767);
    EXPECT_EQ(*std::min_element(pcm.begin(), pcm.end()), -32767);

    SoundSynth quiet(0.1f, kRate, 1);
    quiet.Normalize(0.9f);  // silence stays silent
    EXPECT_EQ(quiet.Peak(), 0.f);
}

}  // namespace
