/*
 * Exercises the headless backend directly, without a source or scene loop. Tests create voices,
 * play clips on them and move time by hand with Advance, then read the voice state and the
 * recorded events.
 */
#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudioBackend.h"

namespace {

using engine::HeadlessAudioBackend;
using Kind = HeadlessAudioBackend::EventKind;

engine::AudioClipPtr Clip(const char* name, float seconds) {
    return engine::AudioClip::Silent(name, seconds).value();
}

TEST(HeadlessAudioBackendTest, LeavingALoopFinishesThePassUnderWay) {
    HeadlessAudioBackend b;
    const auto v = b.CreateVoice();
    b.Play(v, Clip("tune", 1.f), {1.f, false, true});
    // Two and a half passes of the 1 s clip. Leaving the loop here lets the third pass finish, so
    // the voice still plays at 2.9 s and ends at 3.0 s.
    b.Advance(2.5);
    b.SetLoop(v, false);
    b.Advance(0.4);
    EXPECT_TRUE(b.IsPlaying(v));
    b.Advance(0.1);
    EXPECT_FALSE(b.IsPlaying(v));
    EXPECT_NEAR(b.Events().back().time, 3.0, 1e-9);
}

TEST(HeadlessAudioBackendTest, UnknownVoicesAndNullClipsAreHarmless) {
    HeadlessAudioBackend b;
    // No voice 42 was created. These calls must also leave no events, or the count of two below
    // would fail.
    b.Play(42, Clip("x", 1.f), {});
    b.Stop(42);
    b.SetMute(42, true);
    EXPECT_FALSE(b.IsPlaying(42));
    const auto v = b.CreateVoice();
    b.Play(v, Clip("x", 1.f), {});
    b.Play(v, nullptr, {});  // a null clip stops
    EXPECT_FALSE(b.IsPlaying(v));
    ASSERT_EQ(b.Events().size(), 2u);
    EXPECT_EQ(b.Events()[1].kind, Kind::Stop);
    // A negative step is ignored, so time cannot run backwards.
    b.Advance(-1.0);
    EXPECT_EQ(b.Now(), 0.0);
}

TEST(HeadlessAudioBackendTest, KeepsOnlyTheNewestEventsWithinItsLimit) {
    HeadlessAudioBackend b(3);
    const auto v = b.CreateVoice();
    const auto clip = Clip("x", 1.f);
    // Each replay adds one event, with volumes 0.0 to 0.4. With room for three, the two oldest
    // drop out and 0.2 becomes the front.
    for (int i = 0; i < 5; ++i)
        b.Play(v, clip, {static_cast<float>(i) / 10.f, false, false});
    ASSERT_EQ(b.Events().size(), 3u);
    EXPECT_EQ(b.DroppedEvents(), 2u);
    EXPECT_FLOAT_EQ(b.Events().front().volume, 0.2f);
    EXPECT_FLOAT_EQ(b.Events().back().volume, 0.4f);
}

TEST(HeadlessAudioBackendTest, CountsAudibleVoicesApartFromMutedOrSilentOnes) {
    HeadlessAudioBackend b;
    const auto clip = Clip("x", 5.f);
    // Full volume, muted, and zero volume: all three count as playing, but the first alone is
    // audible.
    const engine::VoiceSettings settings[] = {{1.f, false}, {1.f, true}, {0.f, false}};
    for (const auto& s : settings)
        b.Play(b.CreateVoice(), clip, s);
    EXPECT_EQ(b.PlayingCount("x"), 3u);
    EXPECT_EQ(b.AudibleCount("x"), 1u);
    EXPECT_EQ(b.PlayingCount("y"), 0u);
}

}  // namespace
