#include "engine/audio/SdlMixerBackend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/detail/AlsaMessages.h"
#include "engine/core/Log.h"

namespace engine {
using detail::LogAlsaLines;
using detail::RouteAlsaMessages;
using detail::TakeAlsaLines;

namespace {

constexpr int kRequestedRate = 44100;
constexpr int kRequestedChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kChannelGrowth = 16;
// Far beyond what the game overlaps; a source past it plays nothing.
constexpr int kMaxChannels = 512;

// Process-wide because the mixer is: the post-mix hook and Mix_HaltChannel(-1) act on the one
// device, so a second backend would disturb the first.
bool& DeviceOpen() {
    static bool open = false;
    return open;
}

}  // namespace

struct SdlMixerBackend::Impl {
    struct Voice {
        int channel = -1;
        AudioClipPtr clip;
        VoiceSettings settings;
        // Borrowed from `decoded`, which frees it; `clip` above keeps that entry from being
        // dropped.
        Mix_Chunk* chunk = nullptr;  // null: timed silence
        bool playing = false;
        // The channel was started as a one-shot or given an expiry, but the voice should loop:
        // Advance starts it again when the channel falls idle.
        bool loopWhenDone = false;
        // Seconds since Play or the last restart in Advance. It runs on across loops, so a
        // position within the clip needs fmod with the length.
        double elapsed = 0.0;
    };
    // The weak pointer lets the clip die while its chunk is cached; DropGoneClips then cleans up.
    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;  // null when the clip could not be converted
    };

    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    std::map<VoiceId, Voice> voices;
    // Indexed by mixer channel; its size is the number of channels allocated so far.
    std::vector<bool> channelUsed;
    std::map<uint64_t, Decoded> decoded;
    // Starts at 1 because CreateVoice returns 0 for "no voice".
    VoiceId nextVoice = 1;
    std::atomic<int> peak{0};
    std::atomic<uint64_t> mixedFrames{0};

    // Runs on SDL's audio thread after each mix, so it must not touch the voices or the chunk
    // cache, which have no lock.
    static void SDLCALL PostMix(void* self, Uint8* stream, int len) {
        auto* impl = static_cast<Impl*>(self);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        const int samples = len / 2;
        int loudest = 0;
        // Widened to int before abs: -32768 has the magnitude 32768, which int16_t cannot hold.
        for (int i = 0; i < samples; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
        int seen = impl->peak.load(std::memory_order_relaxed);
        // Raises the peak without a lock. If TakeOutputPeak resets it to 0 in between, the
        // exchange fails, `seen` is reloaded as 0 and this buffer's peak counts towards the new
        // period.
        while (loudest > seen && !impl->peak.compare_exchange_weak(seen, loudest)) {
        }
        impl->mixedFrames.fetch_add(static_cast<uint64_t>(samples / std::max(1, impl->channels)),
                                    std::memory_order_relaxed);
    }

    Voice* Find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    const Voice* Find(VoiceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // Hands out the lowest free channel, growing the mixer 16 at a time when none is left. With 16
    // in use it allocates 32 and returns channel 16. Returns -1 at kMaxChannels or when the mixer
    // allocates fewer than asked, leaving channelUsed as it was.
    int TakeChannel() {
        for (size_t i = 0; i < channelUsed.size(); ++i) {
            if (!channelUsed[i]) {
                channelUsed[i] = true;
                return static_cast<int>(i);
            }
        }
        const int have = static_cast<int>(channelUsed.size());
        if (have >= kMaxChannels)
            return -1;
        const int want = std::min(kMaxChannels, have + kChannelGrowth);
        if (Mix_AllocateChannels(want) < want)
            return -1;
        channelUsed.resize(static_cast<size_t>(want), false);
        channelUsed[static_cast<size_t>(have)] = true;
        return have;
    }

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
        auto it = decoded.find(clip->id());
        if (it != decoded.end())
            return it->second.chunk;
        Mix_Chunk* chunk = nullptr;
        if (clip->sampleRate() == rate && clip->channels() == channels && format == AUDIO_S16SYS) {
            // Already in the device's format (a clip decoded by the mixer): the
            // chunk plays the clip's own samples rather than a second copy. The
            // clip outlives every channel that plays it (see DropGoneClips).
            const std::vector<int16_t>& s = clip->samples();
            chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(s.data())),
                                      static_cast<Uint32>(s.size() * sizeof(int16_t)));
        } else {
            const WavFile wav(clip->sampleRate(), clip->channels(), clip->samples());
            const std::vector<uint8_t> bytes = wav.Bytes();
            if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
                chunk = Mix_LoadWAV_RW(rw, 1);
        }
        if (!chunk)
            Log::Warning("audio: cannot convert clip \"" + clip->name() +
                         "\" for the device: " + Mix_GetError() + "; it plays silent");
        decoded.emplace(clip->id(), Decoded{clip, chunk});
        return chunk;
    }

    // Frees the converted form of every clip that no longer exists. A voice
    // holds its clip, so no channel plays a chunk freed here.
    void DropGoneClips() {
        // A stopped voice still holds its clip, so the chunk stays at least until that voice plays
        // something else or is destroyed.
        for (auto it = decoded.begin(); it != decoded.end();) {
            if (it->second.clip.expired()) {
                if (it->second.chunk)
                    Mix_FreeChunk(it->second.chunk);
                it = decoded.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Mute sends 0 to the mixer but leaves settings.volume alone, so unmuting brings the old level
    // back. A volume of 0.5 becomes 64 of 128.
    static void ApplyVolume(const Voice& v) {
        const int volume = v.settings.mute
                               ? 0
                               : static_cast<int>(std::lround(
                                     std::clamp(v.settings.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
        Mix_Volume(v.channel, volume);
    }

    // Starts the voice's chunk on its channel; false when the mixer refuses.
    static bool Start(Voice& v) {
        // Nothing to give the mixer: the voice counts as playing and Advance times it.
        if (!v.chunk)
            return true;
        // The loop count is the number of repeats: -1 repeats without end, 0 plays once.
        if (Mix_PlayChannel(v.channel, v.chunk, v.settings.loop ? -1 : 0) < 0) {
            Log::Warning("audio: cannot play \"" + v.clip->name() + "\": " + Mix_GetError());
            return false;
        }
        return true;
    }
};

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Result<std::shared_ptr<SdlMixerBackend>> SdlMixerBackend::Open() {
    if (DeviceOpen())
        return Error{"an audio device is already open"};
    RouteAlsaMessages();
    TakeAlsaLines();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Error{std::string("SDL audio did not start: ") + SDL_GetError()};
    if (Mix_OpenAudio(kRequestedRate, AUDIO_S16SYS, kRequestedChannels, kChunkFrames) != 0) {
        std::string why = std::string("no output device opened: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // ALSA's last word is the verdict on the device ("Unknown PCM default").
        if (const std::vector<std::string> alsa = TakeAlsaLines(); !alsa.empty())
            why += "; ALSA: " + alsa.back();
        return Error{std::move(why)};
    }
    LogAlsaLines();
    auto impl = std::make_unique<Impl>();
    Mix_QuerySpec(&impl->rate, &impl->format, &impl->channels);
    Mix_AllocateChannels(kChannelGrowth);
    impl->channelUsed.assign(kChannelGrowth, false);
    Mix_SetPostMix(&Impl::PostMix, impl.get());
    DeviceOpen() = true;
    return std::shared_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

bool SdlMixerBackend::InstallOrFallBack() {
    auto opened = Open();
    if (!opened) {
        Log::Warning("audio: no audio device (" + opened.error().message +
                     "); sound is off and the game goes on silently");
        Audio::Install(std::make_shared<HeadlessAudioBackend>());
        return false;
    }
    Log::Info("audio: playing on " + std::string(SDL_GetCurrentAudioDriver()) + " at " +
              std::to_string(opened.value()->deviceRate()) + " Hz");
    // Comes after the log line, which still reads the rate from the backend that is moved out
    // here.
    Audio::Install(std::move(opened).value());
    return true;
}

// The order matters: the hook goes first because it points into impl_, then the channels are
// halted so that none reads a chunk being freed, and only then does the device close. Clearing the
// flag lets Open succeed again.
SdlMixerBackend::~SdlMixerBackend() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, d] : impl_->decoded)
        if (d.chunk)
            Mix_FreeChunk(d.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceOpen() = false;
}

// Returns 0 when no channel can be had; the other calls ignore that id. Channels are reused, ids
// are not.
VoiceId SdlMixerBackend::CreateVoice() {
    const int channel = impl_->TakeChannel();
    if (channel < 0)
        return 0;
    const VoiceId id = impl_->nextVoice++;
    Impl::Voice v;
    v.channel = channel;
    impl_->voices.emplace(id, std::move(v));
    return id;
}

void SdlMixerBackend::DestroyVoice(VoiceId voice) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v)
        return;
    // Silences the channel before it is marked free, as the next CreateVoice may hand it out. `v`
    // dangles after the erase, so that comes last.
    Mix_HaltChannel(v->channel);
    impl_->channelUsed[static_cast<size_t>(v->channel)] = false;
    impl_->voices.erase(voice);
}

void SdlMixerBackend::Play(VoiceId voice, const AudioClipPtr& clip, const VoiceSettings& settings) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v)
        return;
    if (!clip) {
        Stop(voice);
        return;
    }
    // Needed even when the new clip has no chunk: Start then leaves the channel alone and the old
    // clip would play on.
    Mix_HaltChannel(v->channel);
    v->clip = clip;
    v->settings = settings;
    v->elapsed = 0.0;
    v->loopWhenDone = false;
    v->chunk = clip->hasSamples() ? impl_->ChunkFor(clip) : nullptr;
    // A channel keeps its volume between clips, so the new one is set before any sample is mixed.
    Impl::ApplyVolume(*v);
    v->playing = Impl::Start(*v);
}

void SdlMixerBackend::Stop(VoiceId voice) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v)
        return;
    Mix_HaltChannel(v->channel);
    v->playing = false;
    v->loopWhenDone = false;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (Impl::Voice* v = impl_->Find(voice)) {
        v->settings.volume = volume;
        Impl::ApplyVolume(*v);
    }
}

void SdlMixerBackend::SetMute(VoiceId voice, bool mute) {
    if (Impl::Voice* v = impl_->Find(voice)) {
        v->settings.mute = mute;
        Impl::ApplyVolume(*v);
    }
}

// Silent voices need only their clock adjusted, but a mixer channel's loop count is fixed once it
// starts. Leaving a loop is therefore done with an expiry, and entering one with a restart from
// Advance.
void SdlMixerBackend::SetLoop(VoiceId voice, bool loop) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v || v->settings.loop == loop)
        return;
    v->settings.loop = loop;
    if (!v->playing)
        return;
    const double length = v->clip ? v->clip->length() : 0.0;
    if (!v->chunk) {
        // Brings the clock back into the current pass: 7.5 s into a 2 s loop becomes 1.5 s,
        // leaving half a second. Without this, Advance would end the voice at once.
        if (!loop && length > 0.0)
            v->elapsed = std::fmod(v->elapsed, length);
        return;
    }
    // A channel started as a loop simply carries on once its expiry is gone, while a one-shot
    // falls idle and loopWhenDone has it restarted.
    if (loop) {
        // A pass that was told to end goes on looping instead.
        Mix_ExpireChannel(v->channel, 0);
        v->loopWhenDone = true;
        return;
    }
    v->loopWhenDone = false;
    // Time left in the current pass: a 2 s clip at 4.5 s has 1.5 s to go, so it expires in 1500
    // ms. At least 1 ms is passed because 0 would remove the expiry and leave the loop running.
    const double remaining = length > 0.0 ? length - std::fmod(v->elapsed, length) : 0.0;
    Mix_ExpireChannel(v->channel, std::max(1, static_cast<int>(std::ceil(remaining * 1000.0))));
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const Impl::Voice* v = impl_->Find(voice);
    return v && v->playing;
}

void SdlMixerBackend::Advance(double seconds) {
    LogAlsaLines();
    // Negative steps count as 0, so the clock does not run backwards.
    const double step = seconds > 0.0 ? seconds : 0.0;
    for (auto& [id, v] : impl_->voices) {
        if (!v.playing)
            continue;
        v.elapsed += step;
        if (!v.chunk) {
            // `clip` is not null here, since `playing` is only set once Play has stored one. A
            // one-shot of length 0 ends at the first Advance.
            if (!v.settings.loop && v.elapsed >= v.clip->length())
                v.playing = false;
            continue;
        }
        if (Mix_Playing(v.channel))
            continue;
        // settings.loop is on by now, so Start asks for endless repeats and this restart is needed
        // only once.
        if (v.loopWhenDone) {
            v.loopWhenDone = false;
            v.elapsed = 0.0;
            v.playing = Impl::Start(v);
        } else {
            v.playing = false;
        }
    }
    impl_->DropGoneClips();
}

int SdlMixerBackend::deviceRate() const {
    return impl_->rate;
}

int SdlMixerBackend::deviceChannels() const {
    return impl_->channels;
}

size_t SdlMixerBackend::DecodedClipCount() const {
    return impl_->decoded.size();
}

int SdlMixerBackend::ChannelVolume(VoiceId voice) const {
    const Impl::Voice* v = impl_->Find(voice);
    // A volume of -1 asks the mixer for the current value without changing it.
    return v ? Mix_Volume(v->channel, -1) : -1;
}

int SdlMixerBackend::TakeOutputPeak() {
    // Reads and resets in one step, so a peak written by the audio thread in between is not lost.
    return impl_->peak.exchange(0);
}

uint64_t SdlMixerBackend::MixedFrames() const {
    return impl_->mixedFrames.load(std::memory_order_relaxed);
}

}  // namespace engine
