/*
 * Drives AudioSource components through the scene loop and reads the outcome from the headless
 * backend's events and voice counters. Calls on a source reach the backend under the source's
 * voice id, while Frames and Seconds move the clock by which clips run out. A frame lasts 0.1 s,
 * so expected times are multiples of that, compared with a small tolerance.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using Kind = engine::HeadlessAudioBackend::EventKind;

class AudioSourceTest : public AudioFixture {
protected:
    AudioSource* NewSource(engine::AudioClipPtr clip) {
        // The game object keeps the component; the returned pointer is only good until that object
        // is destroyed.
        AudioSource* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
};

TEST_F(AudioSourceTest, NonLoopingSourceStopsPlayingOnceItsClipHasElapsed) {
    AudioSource* s = NewSource(Clip("ping", 0.25f));
    EXPECT_FALSE(s->isPlaying());  // never starts by itself
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(2);  // 0.2 s heard
    EXPECT_TRUE(s->isPlaying());
    Frames(1);  // 0.3 s: past the end
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(backend->Events().size(), 2u);
    EXPECT_EQ(backend->Events()[1].kind, Kind::End);
    // The idle frame put the start at 0.1 s. The end is noticed on a frame, so the 0.25 s clip is
    // recorded as ending at 0.4 s, three frames after its start, and not at 0.35 s.
    EXPECT_NEAR(backend->Events()[1].time, 0.4, 1e-6);
    EXPECT_NEAR(backend->Events()[1].time - backend->Events()[0].time, 0.3, 1e-6);
}

TEST_F(AudioSourceTest, LoopingSourcePlaysUntilStopped) {
    AudioSource* s = NewSource(Clip("tune", 0.25f));
    s->SetLoop(true);
    s->Play();
    Seconds(5.0);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Five seconds are twenty passes of the clip, yet the end of a pass is not an End event; a
    // loop left by Stop records just the Stop.
    EXPECT_EQ(backend->Count(Kind::End), 0u);
    EXPECT_EQ(backend->Count(Kind::Stop, "tune"), 1u);
}

TEST_F(AudioSourceTest, HeadlessBackendRecordsPlaysChangesAndStops) {
    AudioSource* s = NewSource(Clip("hum", 10.f));
    s->SetVolume(0.5f);
    s->SetMute(true);  // before any play: nothing to hear, nothing recorded
    s->Play();
    Frames(2);
    s->SetMute(false);
    s->SetVolume(0.25f);
    s->SetLoop(true);
    s->Stop();
    s->Stop();  // already stopped: not recorded again

    struct Expected {
        Kind kind;
        float volume;
        bool mute;
        bool loop;
        double time;
    };
    // Each event carries the voice's settings as they stand after the change, so Stop still shows
    // volume 0.25 and loop on. The settings made before Play appear in the Play event itself. Two
    // frames separate it from the rest, hence 0.2 s.
    const std::vector<Expected> expected = {
        {Kind::Play, 0.5f, true, false, 0.0},     {Kind::Mute, 0.5f, false, false, 0.2},
        {Kind::Volume, 0.25f, false, false, 0.2}, {Kind::Loop, 0.25f, false, true, 0.2},
        {Kind::Stop, 0.25f, false, true, 0.2},
    };
    const auto& events = backend->Events();
    // The count also proves that the early setters and the second Stop added nothing.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].clip, "hum");
        EXPECT_EQ(events[i].voice, s->voice());
        EXPECT_FLOAT_EQ(events[i].volume, expected[i].volume);
        EXPECT_EQ(events[i].mute, expected[i].mute);
        EXPECT_EQ(events[i].loop, expected[i].loop);
        EXPECT_NEAR(events[i].time, expected[i].time, 1e-6);
    }
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    AudioSource* s = NewSource(Clip("ping", 0.35f));
    s->Play();
    Frames(3);
    // Had this call been ignored, the 0.35 s clip would have run out one frame later, at 0.4 s.
    s->Play();
    Frames(3);  // 0.3 s since the restart, 0.6 s since the first start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(backend->Count(Kind::Play), 2u);
    // The restart reuses the source's voice and sets its elapsed time back to zero.
    EXPECT_NEAR(backend->Voice(s->voice())->elapsed, 0.3, 1e-6);
}

TEST_F(AudioSourceTest, DisabledSourceIsSilentAndNeverPlaying) {
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning)
            warnings.emplace_back(text);
    });
    AudioSource* s = NewSource(Clip("hum", 10.f));
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend->PlayingCount("hum"), 0u);  // disabling stopped the sound

    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend->Count(Kind::Play), 1u);
    // Disabling was quiet; the one warning comes from the refused Play and names the clip.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("hum"), std::string::npos);

    s->SetEnabled(true);  // enabling does not resume
    EXPECT_FALSE(s->isPlaying());
    // An inactive object blocks Play just as a disabled component does, so the count below stays
    // at one.
    s->gameObject()->SetActive(false);
    s->Play();
    EXPECT_EQ(backend->Count(Kind::Play), 1u);
    engine::Log::RemoveSink(sink);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsAndFreesItsVoice) {
    AudioSource* s = NewSource(Clip("hum", 10.f));
    s->Play();
    // Copied now because the component must not be touched once its object is destroyed.
    const engine::VoiceId voice = s->voice();
    ASSERT_NE(backend->Voice(voice), nullptr);
    engine::World::Main().Destroy(s->gameObject());
    // A frame is run so that the destruction has been carried out by the time the backend is
    // checked.
    Frames(1);
    // A null voice shows it was freed, and the Stop event shows the sound was ended as well, not
    // just dropped.
    EXPECT_EQ(backend->Voice(voice), nullptr);
    EXPECT_EQ(backend->Count(Kind::Stop, "hum"), 1u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    AudioSource* s = NewSource(Clip("a", 10.f));
    s->Play();
    s->SetClip(Clip("b", 10.f));
    // Setting a clip never starts it; the new one waits for its own Play.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend->Count(Kind::Stop, "a"), 1u);
    s->SetClip(nullptr);
    s->Play();  // no clip: plays nothing
    EXPECT_EQ(backend->Count(Kind::Play), 1u);
}

TEST_F(AudioSourceTest, SourceMovesToANewlyInstalledBackend) {
    AudioSource* s = NewSource(Clip("hum", 10.f));
    s->Play();
    auto next = std::make_shared<engine::HeadlessAudioBackend>();
    engine::Audio::Install(next);
    // The new backend knows nothing of the sound that was playing, and the source does not carry
    // it over; Play has to be called again.
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(next->PlayingCount("hum"), 1u);
    EXPECT_EQ(backend->PlayingCount("hum"), 0u);  // the old voice was let go
}

TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // NaN is mapped to 0 on purpose: std::clamp would hand it back unchanged, as both of its
        // comparisons are false.
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {2.f, 1.f}, {nan, 0.f}, {0.f, 0.f}, {1.f, 1.f}};
    AudioSource* s = NewSource(Clip("hum", 10.f));
    s->Play();
    for (const auto& c : cases) {
        s->SetVolume(c.in);
        EXPECT_EQ(s->volume(), c.out) << c.in;
        // The clamped value must reach the playing voice too, not just the source's own field.
        EXPECT_EQ(backend->Voice(s->voice())->settings.volume, c.out) << c.in;
    }
}

}  // namespace
