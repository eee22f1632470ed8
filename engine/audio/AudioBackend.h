#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine {

// One playback channel of a backend. 0 is never a voice.
using VoiceId = uint32_t;

// How a voice plays its clip.
struct VoiceSettings {
    float volume = 1.f;  // 0 to 1
    bool mute = false;
    bool loop = false;
};

// What audio sources talk to: a set of voices, each playing at most one clip.
// A backend keeps any decoded form of a clip once per clip (AudioClip::id())
// and may drop it when the clip is gone. Calls with a voice the backend does
// not know are ignored. Main thread only; a backend that mixes on another
// thread hides that behind this interface.
//
// Playback time is driven by the main loop: Advance runs once per frame at
// the start of the frame (see InstallAudioPhases) with the frame's real
// duration. A voice started during a frame has been playing for that frame's
// duration at the start of the next one.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A new idle voice, or 0 when the backend cannot make more (sources on
    // such a voice play nothing).
    virtual VoiceId CreateVoice() = 0;
    // Stops the voice if it plays and frees it.
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Starts `clip` from its beginning on `voice`, replacing whatever the voice
    // played. A null clip stops the voice.
    virtual void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetMute(VoiceId voice, bool mute) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;

    // True from Play until Stop, or until a non-looping clip has played to its
    // end. A muted voice still plays.
    virtual bool IsPlaying(VoiceId voice) const = 0;

    // Moves playback on by `seconds` of real time; see the class comment.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
