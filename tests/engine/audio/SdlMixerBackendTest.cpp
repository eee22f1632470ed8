/*
 * Runs the SDL mixer backend on real SDL audio, mostly with the dummy driver, so mixing goes on in
 * real time on another thread. Tests therefore wait with RunUntil and MixFor, which keep calling
 * Advance, and judge sound by the output peak gathered since it was last taken. Just one device
 * can be open at a time, and the driver is chosen by an environment variable, so both must be
 * given back before the next test. The last two tests cover starting without a usable device.
 */
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::SdlMixerBackend;
using engine::VoiceSettings;

// A sine tone of `seconds` at half scale.
AudioClipPtr Tone(const std::string& name, float seconds, int channels = 1) {
    const int rate = 44100;
    // Counts whole frames, while the buffer holds one sample per channel for each: 5 s in stereo
    // is 220500 frames and 441000 samples. Both channels get the same tone.
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] =
                static_cast<int16_t>(16000 * std::sin(6.2831853 * 440.0 * double(i) / rate));
    return AudioClip::FromPcm(name, rate, channels, std::move(samples)).value();
}

// The dummy driver mixes in real time on SDL's thread with no sound card.
class SdlMixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before Open, since SDL picks its driver when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = SdlMixerBackend::Open();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use the
        // backend without a null check.
        ASSERT_TRUE(opened) << opened.error().message;
        backend = std::move(opened).value();
    }
    void TearDown() override {
        // A test may have installed a backend in Audio too. Both references must go, or the device
        // stays open and the next Open fails.
        backend.reset();
        engine::Audio::Reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Advances a frame at a time until `done` holds; false if it never does
    // within a generous bound.
    bool RunUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            // The sleep gives the mixing thread time to work, and Advance is told of the same 5
            // ms, so engine time roughly follows real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            backend->Advance(0.005);
        }
        return true;
    }
    // Lets the device mix at least `seconds` of output.
    bool MixFor(double seconds) {
        // Counted in frames the device really mixed, not in time passed to Advance. At a device
        // rate of 44100, 0.1 s means 4410 more frames.
        const uint64_t target =
            backend->MixedFrames() + static_cast<uint64_t>(seconds * backend->deviceRate());
        return RunUntil([&] { return backend->MixedFrames() >= target; });
    }

    std::shared_ptr<SdlMixerBackend> backend;
};

TEST_F(SdlMixerBackendTest, ClipPlaysAudiblyUntilItsEnd) {
    EXPECT_GT(backend->deviceRate(), 0);
    EXPECT_GT(backend->deviceChannels(), 0);
    const engine::VoiceId voice = backend->CreateVoice();
    // Zero is the id that stands for no voice.
    ASSERT_NE(voice, 0u);
    EXPECT_FALSE(backend->IsPlaying(voice));
    backend->Play(voice, Tone("tone", 0.3f), VoiceSettings{});
    EXPECT_TRUE(backend->IsPlaying(voice));
    // A step of no time right after Play must not mistake a clip the device has hardly touched for
    // one that has finished.
    backend->Advance(0.0);
    EXPECT_TRUE(backend->IsPlaying(voice));  // the device has barely begun
    // Taking the peak also clears it, so the wait below sees only output mixed from here on.
    backend->TakeOutputPeak();
    ASSERT_TRUE(RunUntil([&] { return backend->TakeOutputPeak() > 4000; }));
    ASSERT_TRUE(RunUntil([&] { return !backend->IsPlaying(voice); }));
    // Over: the device mixes silence again.
    ASSERT_TRUE(MixFor(0.1));
    // The first wait lets the tail of the tone pass through. With the peak cleared after it, the
    // next tenth of a second must be pure silence.
    backend->TakeOutputPeak();
    ASSERT_TRUE(MixFor(0.1));
    EXPECT_EQ(backend->TakeOutputPeak(), 0);
}

TEST_F(SdlMixerBackendTest, StopEndsAtOnceAndUnknownVoicesAreIgnored) {
    const engine::VoiceId voice = backend->CreateVoice();
    backend->Play(voice, Tone("long", 5.f), VoiceSettings{});
    ASSERT_TRUE(MixFor(0.05));
    backend->Stop(voice);
    // Checked before any Advance, since Stop has to take effect by itself; the check after Advance
    // makes sure nothing revives the voice.
    EXPECT_FALSE(backend->IsPlaying(voice));
    backend->Advance(0.01);
    EXPECT_FALSE(backend->IsPlaying(voice));

    backend->Play(voice, nullptr, VoiceSettings{});  // a null clip only stops
    EXPECT_FALSE(backend->IsPlaying(voice));
    backend->Play(999, Tone("nobody", 0.1f), VoiceSettings{});
    backend->SetVolume(999, 0.5f);
    backend->Stop(999);
    EXPECT_FALSE(backend->IsPlaying(999));
    // An unknown voice answers -1, which keeps it apart from a muted one, whose volume is 0.
    EXPECT_EQ(backend->ChannelVolume(999), -1);
}

TEST_F(SdlMixerBackendTest, LoopingClipGoesOnUntilTheLoopIsLeft) {
    const engine::VoiceId voice = backend->CreateVoice();
    VoiceSettings looping;
    looping.loop = true;
    backend->Play(voice, Tone("short", 0.05f), looping);
    ASSERT_TRUE(MixFor(0.5));  // ten passes of the clip
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetLoop(voice, false);
    EXPECT_TRUE(backend->IsPlaying(voice));  // the pass under way finishes
    // The voice must now end without a Stop.
    ASSERT_TRUE(RunUntil([&] { return !backend->IsPlaying(voice); }));

    // Looping switched on during a one-shot repeats it.
    backend->Play(voice, Tone("again", 0.05f), VoiceSettings{});
    backend->SetLoop(voice, true);
    // Eight times the clip's length, so a voice that is still playing can only be repeating.
    ASSERT_TRUE(MixFor(0.4));
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_F(SdlMixerBackendTest, VolumeAndMuteReachTheMixer) {
    const engine::VoiceId voice = backend->CreateVoice();
    VoiceSettings half;
    half.volume = 0.5f;
    backend->Play(voice, Tone("hum", 5.f, 2), half);
    // SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64.
    EXPECT_EQ(backend->ChannelVolume(voice), 64);
    backend->SetMute(voice, true);
    // Mute turns the channel down to 0 and does not pause it, so the clip keeps moving on.
    EXPECT_EQ(backend->ChannelVolume(voice), 0);
    // Lets output mixed before the mute pass, so that it cannot count towards the peak checked
    // below.
    ASSERT_TRUE(MixFor(0.05));
    backend->TakeOutputPeak();
    ASSERT_TRUE(MixFor(0.1));
    EXPECT_EQ(backend->TakeOutputPeak(), 0);  // muted: silent, but still playing
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetMute(voice, false);
    backend->SetVolume(voice, 1.f);
    EXPECT_EQ(backend->ChannelVolume(voice), 128);
    // At half volume the tone peaks at about 16000 * 64 / 128 = 8000, so a higher peak shows that
    // full volume is really being mixed.
    ASSERT_TRUE(RunUntil([&] { return backend->TakeOutputPeak() > 8000; }));
}

TEST_F(SdlMixerBackendTest, ClipIsConvertedOnceAndFreedWhenGone) {
    AudioClipPtr clip = Tone("shared", 0.2f);
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 20; ++i) {  // past the first block of mixer channels
        voices.push_back(backend->CreateVoice());
        ASSERT_NE(voices.back(), 0u);
        backend->Play(voices.back(), clip, VoiceSettings{});
        EXPECT_TRUE(backend->IsPlaying(voices.back()));
    }
    // Twenty voices share one converted copy, because the conversion is kept per clip and not per
    // voice.
    EXPECT_EQ(backend->DecodedClipCount(), 1u);
    for (engine::VoiceId v : voices)
        backend->DestroyVoice(v);
    // The test's own reference has to go as well before the converted copy can be freed, which has
    // happened by the end of the next Advance.
    clip.reset();
    backend->Advance(0.01);
    EXPECT_EQ(backend->DecodedClipCount(), 0u);
}

TEST_F(SdlMixerBackendTest, ClipWithoutSamplesPlaysSilentlyForItsLength) {
    const engine::VoiceId voice = backend->CreateVoice();
    backend->Play(voice, AudioClip::Silent("stand-in", 0.5f).value(), VoiceSettings{});
    EXPECT_TRUE(backend->IsPlaying(voice));
    // With no samples to mix, the voice runs on the time given to Advance: 0.3 s is inside the 0.5
    // s clip, 0.6 s is past it. No real waiting is needed.
    backend->Advance(0.3);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->Advance(0.3);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->DecodedClipCount(), 0u);
}

TEST_F(SdlMixerBackendTest, OnlyOneDeviceAtATimeAndInstallUsesIt) {
    // The fixture already holds the device, so this must fail with a reason and leave the first
    // backend open.
    auto second = SdlMixerBackend::Open();
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().message.find("already open"), std::string::npos);
    // Frees the device so that the install below can open it again.
    backend.reset();
    EXPECT_TRUE(SdlMixerBackend::InstallOrFallBack());
    EXPECT_NE(dynamic_cast<SdlMixerBackend*>(engine::Audio::SharedBackend().get()), nullptr);
}

TEST(SdlMixerFallbackTest, NoAudioDeviceFallsBackToHeadlessWithAMessage) {
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning)
            warnings.emplace_back(text);
    });
    // SDL has no driver of this name, so opening audio is bound to fail.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto opened = SdlMixerBackend::Open();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(SdlMixerBackend::InstallOrFallBack());
    engine::Log::RemoveSink(sink);
    // Two starts failed but one warning is expected: Open hands its error back to the caller, and
    // only InstallOrFallBack logs it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no audio device"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("silently"), std::string::npos) << warnings[0];
    EXPECT_NE(dynamic_cast<engine::HeadlessAudioBackend*>(engine::Audio::SharedBackend().get()),
              nullptr);

    // The failed start left nothing behind: a working driver opens afterwards.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto later = SdlMixerBackend::Open();
    EXPECT_TRUE(later) << (later ? "" : later.error().message);
    // Overwriting the result with an error drops the backend it held, which closes the device.
    later = engine::Error{"closed"};
    unsetenv("SDL_AUDIODRIVER");
    engine::Audio::Reset();
}

// Without a sound card ALSA's library has a lot to say on stderr; the player
// gets one line instead, naming the cause.
TEST(SdlMixerBackendWithoutACard, NoDeviceIsSaidOnceInOneLine) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        // Errors are collected as well as warnings, so an extra message at either level breaks the
        // count below.
        if (level >= engine::LogLevel::Warning)
            warnings.emplace_back(text);
    });
    // Pushes out text buffered so far, so it goes to the real stderr and not into the capture.
    std::fflush(stderr);
    // Must be a writable array: mkstemp replaces the X's in place with the name it picked.
    char path[] = "/tmp/coin-stderr-XXXXXX";
    const int capture = ::mkstemp(path);
    ASSERT_GE(capture, 0);
    // ALSA writes from C code, so the descriptor itself is redirected. This duplicate is what
    // brings the real stderr back.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    const bool opened = SdlMixerBackend::InstallOrFallBack();
    // Flushed while the descriptor still points at the file, or buffered text would miss the
    // capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Everything is put back before the first expectation, so failure messages reach the real
    // stderr and a skip leaves nothing behind.
    engine::Log::RemoveSink(sink);
    engine::Audio::Reset();
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(path);
    const std::string printed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    ::close(capture);
    std::remove(path);
    if (opened)
        GTEST_SKIP() << "this machine has a sound card";

    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    // Counting newlines proves the output is a single line, which is the logged warning.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no audio device"), std::string::npos) << warnings[0];
}

}  // namespace
