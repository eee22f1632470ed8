#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/LocalMusicInfo.h"

namespace arcade {

// The one place the game makes sound: one looping music track at a time and
// any number of short effects on a pool of effect sources (ten at first,
// growing by one whenever all are busy, never shrinking), all addressed by
// clip name. Owns the player's sound settings and keeps them in the
// key-value store under MusicKey. A missing clip name plays nothing.
// Main thread only.
class MusicUtil : public engine::Component {
public:
    static constexpr std::string_view MusicKey = "Lox-MusicInfo";
    // Where an unreadable settings record is kept instead of being overwritten.
    static constexpr std::string_view UnreadableMusicKey = "Lox-MusicInfo.unreadable";
    static constexpr std::string_view ResourceAudioPath = "Audio";
    static constexpr int InitialEffectSources = 10;

    // The current MusicUtil. When there is none (or it was destroyed), creates
    // an object "Music" that survives scene loads, with a MusicUtil that has
    // initialised itself. Never null.
    static MusicUtil* Instance();

    // Restarts the music source with the clip from its beginning, muted when
    // music is switched off. A missing clip leaves the current music playing.
    void PlayBGMusic(const std::string& clipName);
    // Plays an effect on a free pool source at EffectValue. Dropped (not
    // queued) while effects are switched off; isCover first stops every effect
    // started before.
    void PlayEffectMusic(const std::string& clipName, bool isCover = false, bool isLoop = false);
    // Stops every effect started; the sources leave the playing lists on the
    // next frame.
    void StopAllEffectMusic();
    // Stops and forgets every effect started under this name.
    void StopTargetEffectMusic(const std::string& clipName);

    void SetBgMusicSwitch(bool isOpen);
    void SetEffectMusicSwitch(bool isOpen);
    void SetShakeSwitch(bool isOpen);
    // The music volume applies at once; the effect volume to effects started
    // from now on. Either is saved only when isKeep.
    void SetBgMusicValue(float value, bool isKeep);
    void SetEffectMusicValue(float value, bool isKeep);

    // Mutes every source without touching the switches; CheckMusicInfo (or a
    // switch change) restores the mute state from the switches.
    void StopAllMusic();
    // Mutes the music exactly when it is switched off, and every effect source
    // exactly when effects are switched off.
    void CheckMusicInfo();
    // The game has no vibration output.
    void PlayShake() {}

    LocalMusicInfo MusicInfo;

    // Read-only views for the pages that show them and for tests.
    engine::AudioSource* GetBgSource() const { return BgSource.Get(); }
    const std::vector<engine::Ref<engine::AudioSource>>& GetAllEffectSources() const {
        return AllEffectSources;
    }
    const std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>>&
    GetCurrEffectPlayingSources() const {
        return CurrEffectPlayingSources;
    }
    bool HasClip(const std::string& clipName) const { return AllClip.count(clipName) != 0; }

    void Awake() override;
    void Update() override;

private:
    void Initialise();
    void InitMusicUtil();
    void GetLocalData();
    void SetLocalData();
    void KeepUnreadableAside(const std::string& why);
    void getAllClip();
    engine::AudioClipPtr GetAudioClipByName(const std::string& clipName) const;
    engine::AudioSource* AddEffectSource();
    engine::AudioSource* GetIdleEffectAudioSource();
    void CheckEffectFinish();
    void SetBgMute(bool mute);
    void SetEffectMute(bool mute);

    static inline engine::Ref<MusicUtil> _Instance;

    bool initialised_ = false;
    std::unordered_map<std::string, engine::AudioClipPtr> AllClip;
    engine::Ref<engine::AudioSource> BgSource;
    std::vector<engine::Ref<engine::AudioSource>> AllEffectSources;
    std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>> CurrEffectPlayingSources;
};

}  // namespace arcade
