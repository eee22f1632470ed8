#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

// A scene component that plays one clip at a time on a voice of the
// installed backend (Audio). It never starts by itself: only Play starts it.
// Disabling the component (or deactivating its object) stops the sound, and a
// disabled source never counts as playing. Main thread only.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // Stops the source when it is playing; the new clip waits for Play.
    void SetClip(AudioClipPtr clip);

    float volume() const { return settings_.volume; }
    // Clamped to 0..1 (NaN counts as 0); applies at once.
    void SetVolume(float volume);
    bool mute() const { return settings_.mute; }
    // A muted source goes on playing, silently.
    void SetMute(bool mute);
    bool loop() const { return settings_.loop; }
    void SetLoop(bool loop);

    // Starts the clip from its beginning. Plays nothing without a clip, and
    // nothing with a warning in the log while the source is not active and
    // enabled.
    void Play();
    void Stop();
    // Active and enabled, and the clip has not ended or been stopped.
    bool isPlaying() const;

    // The backend voice this source plays on (0 until the first Play).
    VoiceId voice() const { return voice_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    // The backend the voice lives on, or null when it is gone or replaced.
    std::shared_ptr<AudioBackend> LiveBackend() const;
    void ReleaseVoice();

    AudioClipPtr clip_;
    VoiceSettings settings_;
    std::weak_ptr<AudioBackend> backend_;
    VoiceId voice_ = 0;
};

}  // namespace engine
