#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Result.h"

namespace engine {

// Real sound through SDL2_mixer. Each voice owns one mixer channel; each clip
// with samples is converted once into the device's format (one already in it,
// as the sound folder's Ogg Vorbis clips are, is played from its own samples)
// and shared by every voice that plays it, and freed once the clip is gone. A clip without samples
// (a silent stand-in) plays as silence for its own length, timed by Advance.
//
// The device plays in real time on SDL's own thread; what callers see stays
// stable within a frame: a clip that reached its end on the device is seen
// idle at the next Advance. Only one backend can be open at a time. Main
// thread only.
class SdlMixerBackend final : public AudioBackend {
public:
    // Starts SDL's audio and opens the default output device (44.1 kHz stereo
    // requested). Error, with SDL's reason, when the audio subsystem cannot
    // start (no driver), no device opens, or a backend is already open.
    static Result<std::shared_ptr<SdlMixerBackend>> Open();

    // Installs an opened backend as the process's (Audio::Install). When none
    // can be opened, logs a warning that says why and that sound is off, and
    // installs a headless backend instead, so the game carries on silently.
    // Returns whether real sound is on.
    static bool InstallOrFallBack();

    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMute(VoiceId voice, bool mute) override;
    // Leaving a loop lets the pass under way finish; entering one while a
    // one-shot plays repeats the clip once that pass ends (seen at Advance).
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(double seconds) override;

    // The device's output format.
    int deviceRate() const;
    int deviceChannels() const;
    // Clips currently held in the device's format.
    size_t DecodedClipCount() const;
    // The mixer volume (0 to 128) the voice's channel plays at; -1 for an
    // unknown voice.
    int ChannelVolume(VoiceId voice) const;
    // The loudest output sample (0 to 32768) the device mixed since the last
    // call, and how many frames it mixed in all: a meter of what is heard.
    int TakeOutputPeak();
    uint64_t MixedFrames() const;

private:
    struct Impl;
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
