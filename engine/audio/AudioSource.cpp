/*
 * Plays a clip through a voice that is created on the first Play and reused afterwards. Volume,
 * mute and loop are stored here and also passed on while the voice is live, so they survive a
 * change of backend. The backend is held weakly, so a source does not keep a replaced one alive.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

std::shared_ptr<AudioBackend> AudioSource::LiveBackend() const {
    if (!voice_)
        return nullptr;
    auto b = backend_.lock();
    // A voice id means something only to the backend that made it, so it must not reach a newly
    // installed one.
    if (!b || b != Audio::SharedBackend())
        return nullptr;
    return b;
}

void AudioSource::ReleaseVoice() {
    // Uses the weak pointer rather than LiveBackend, so a replaced backend that still exists also
    // frees its voice.
    if (auto b = backend_.lock())
        b->DestroyVoice(voice_);
    backend_.reset();
    voice_ = 0;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip_ == clip)
        return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // Written as a negation so that NaN lands here too.
    if (!(volume > 0.f))
        volume = 0.f;
    else if (volume > 1.f)
        volume = 1.f;
    settings_.volume = volume;
    if (auto b = LiveBackend())
        b->SetVolume(voice_, volume);
}

void AudioSource::SetMute(bool mute) {
    settings_.mute = mute;
    if (auto b = LiveBackend())
        b->SetMute(voice_, mute);
}

void AudioSource::SetLoop(bool loop) {
    settings_.loop = loop;
    if (auto b = LiveBackend())
        b->SetLoop(voice_, loop);
}

void AudioSource::Play() {
    if (!clip_)
        return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play \"" + clip_->name() + "\" on a disabled source" +
                     (gameObject() ? " of \"" + gameObject()->name() + "\"" : std::string()));
        return;
    }
    auto b = LiveBackend();
    if (!b) {
        // First play, or the backend was replaced since the last one.
        ReleaseVoice();
        b = Audio::SharedBackend();
        voice_ = b->CreateVoice();
        // backend_ stays empty and voice_ 0, so the next Play tries again.
        if (!voice_)
            return;
        backend_ = b;
    }
    b->Play(voice_, clip_, settings_);
}

void AudioSource::Stop() {
    if (auto b = LiveBackend())
        b->Stop(voice_);
}

bool AudioSource::isPlaying() const {
    if (!IsActiveAndEnabled())
        return false;
    auto b = LiveBackend();
    return b && b->IsPlaying(voice_);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

}  // namespace engine
