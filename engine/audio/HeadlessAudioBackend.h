#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A backend for runs without an audio device: it mixes nothing, plays every
// clip for the clip's own length (or forever when looping), and records what
// happened so tests and headless runs can see it.
class HeadlessAudioBackend final : public AudioBackend {
public:
    enum class EventKind {
        Play,    // a voice started a clip
        Stop,    // a playing voice was stopped (or destroyed)
        End,     // a non-looping clip played to its end
        Volume,  // the volume of a playing voice changed
        Mute,    // the mute state of a playing voice changed
        Loop,    // the loop flag of a playing voice changed
    };
    // The voice's clip and settings as they stand after the event; `time` is
    // the backend's playback clock (seconds of Advance so far).
    struct Event {
        EventKind kind;
        VoiceId voice;
        std::string clip;
        float volume;
        bool mute;
        bool loop;
        double time;
    };
    struct VoiceState {
        AudioClipPtr clip;
        VoiceSettings settings;
        bool playing = false;
        double elapsed = 0.0;  // seconds since the clip started, loops included
    };

    // Keeps at most `eventLimit` events, dropping the oldest, so that long
    // headless runs stay small (a limit of 0 counts as 1).
    explicit HeadlessAudioBackend(size_t eventLimit = 65536)
        : eventLimit_(eventLimit > 0 ? eventLimit : 1) {}

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMute(VoiceId voice, bool mute) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(double seconds) override;

    // Recorded events, oldest first.
    const std::deque<Event>& Events() const { return events_; }
    // How many events were dropped to stay within the limit.
    size_t DroppedEvents() const { return dropped_; }
    void ClearEvents();
    // Events of one kind for one clip name ("" for every clip).
    size_t Count(EventKind kind, std::string_view clip = {}) const;

    // The voice's state, or null for a voice that does not exist.
    const VoiceState* Voice(VoiceId voice) const;
    size_t VoiceCount() const { return voices_.size(); }
    // Playing voices whose clip is `clip`; audible ones are unmuted with a
    // volume above 0.
    size_t PlayingCount(std::string_view clip) const;
    size_t AudibleCount(std::string_view clip) const;
    double Now() const { return now_; }

private:
    void Record(EventKind kind, VoiceId voice, const VoiceState& state);

    std::map<VoiceId, VoiceState> voices_;  // ordered: End events come out in voice order
    std::deque<Event> events_;
    size_t eventLimit_;
    size_t dropped_ = 0;
    VoiceId nextVoice_ = 1;
    double now_ = 0.0;
};

}  // namespace engine
