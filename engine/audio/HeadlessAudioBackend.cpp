/*
 * Simulates playback by counting time, without producing sound. Play starts a voice at 0, Advance
 * adds to each playing voice and ends a non-looping one once its clip's length is reached. Changes
 * to playing voices go through Record into a bounded event log stamped with the backend's own
 * clock, which Count searches, while PlayingCount and AudibleCount look at the voices as they are
 * now.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <cmath>

namespace engine {

VoiceId HeadlessAudioBackend::CreateVoice() {
    const VoiceId id = nextVoice_++;
    voices_.emplace(id, VoiceState{});
    return id;
}

void HeadlessAudioBackend::DestroyVoice(VoiceId voice) {
    // Must come before the erase, so that a playing voice still leaves a Stop event.
    Stop(voice);
    voices_.erase(voice);
}

void HeadlessAudioBackend::Play(VoiceId voice, const AudioClipPtr& clip,
                                const VoiceSettings& settings) {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return;
    if (!clip) {
        Stop(voice);
        return;
    }
    // Restarting a voice that is already playing records a new Play with no Stop before it.
    VoiceState& v = it->second;
    v.clip = clip;
    v.settings = settings;
    v.playing = true;
    v.elapsed = 0.0;
    Record(EventKind::Play, voice, v);
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.playing)
        return;
    it->second.playing = false;
    Record(EventKind::Stop, voice, it->second);
}

void HeadlessAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.settings.volume == volume)
        return;
    it->second.settings.volume = volume;
    // An idle voice keeps the new value but logs nothing.
    if (it->second.playing)
        Record(EventKind::Volume, voice, it->second);
}

void HeadlessAudioBackend::SetMute(VoiceId voice, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.settings.mute == mute)
        return;
    it->second.settings.mute = mute;
    if (it->second.playing)
        Record(EventKind::Mute, voice, it->second);
}

void HeadlessAudioBackend::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.settings.loop == loop)
        return;
    // While looping, elapsed runs on across passes. With a 2 second clip at 5 seconds, clearing
    // the loop sets it to 1, leaving 1 second to play.
    VoiceState& v = it->second;
    v.settings.loop = loop;
    if (!v.playing)
        return;
    // Leaving a loop finishes the pass under way rather than ending at once.
    if (!loop && v.clip && v.clip->length() > 0.f)
        v.elapsed = std::fmod(v.elapsed, static_cast<double>(v.clip->length()));
    Record(EventKind::Loop, voice, v);
}

bool HeadlessAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

void HeadlessAudioBackend::Advance(double seconds) {
    // The negated test turns away NaN as well as zero and negative steps.
    if (!(seconds > 0.0))
        return;
    now_ += seconds;
    for (auto& [id, v] : voices_) {
        if (!v.playing)
            continue;
        v.elapsed += seconds;
        // A playing voice has a clip, because Play sets the flag only after its null check. Ends
        // fall on step boundaries: a 1 second clip advanced by 0.4 ends at 1.2, and a clip of
        // length 0 ends on the first step.
        if (!v.settings.loop && v.elapsed >= v.clip->length()) {
            v.playing = false;
            Record(EventKind::End, id, v);
        }
    }
}

void HeadlessAudioBackend::ClearEvents() {
    events_.clear();
    dropped_ = 0;
}

// An empty name matches every clip. Events already pushed out of the full log are not counted.
size_t HeadlessAudioBackend::Count(EventKind kind, std::string_view clip) const {
    size_t n = 0;
    for (const Event& e : events_)
        if (e.kind == kind && (clip.empty() || e.clip == clip))
            ++n;
    return n;
}

const HeadlessAudioBackend::VoiceState* HeadlessAudioBackend::Voice(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// Here an empty name is compared like any other, unlike in Count.
size_t HeadlessAudioBackend::PlayingCount(std::string_view clip) const {
    size_t n = 0;
    for (const auto& [id, v] : voices_)
        if (v.playing && v.clip->name() == clip)
            ++n;
    return n;
}

size_t HeadlessAudioBackend::AudibleCount(std::string_view clip) const {
    size_t n = 0;
    for (const auto& [id, v] : voices_)
        if (v.playing && v.clip->name() == clip && !v.settings.mute && v.settings.volume > 0.f)
            ++n;
    return n;
}

void HeadlessAudioBackend::Record(EventKind kind, VoiceId voice, const VoiceState& state) {
    // A full log gives up its oldest event: with a limit of 3, the fourth event removes the first
    // and dropped_ becomes 1.
    if (events_.size() >= eventLimit_) {
        events_.pop_front();
        ++dropped_;
    }
    // Callers change the state first, so the event shows the settings after the change.
    events_.push_back({kind, voice, state.clip ? state.clip->name() : std::string(),
                       state.settings.volume, state.settings.mute, state.settings.loop, now_});
}

}  // namespace engine
