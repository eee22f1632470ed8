#include "framework/MusicUtil.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"

namespace arcade {
namespace {

using engine::AudioSource;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Whether `key` holds a number rather than a text.
bool StoredAsNumber(const engine::KeyValueStore& prefs, std::string_view key) {
    if (!prefs.HasKey(key))
        return false;
    return prefs.GetInt(key, 0) == prefs.GetInt(key, 1) ||
           prefs.GetFloat(key, 0.f) == prefs.GetFloat(key, 1.f);
}

}  // namespace

MusicUtil* MusicUtil::Instance() {
    if (MusicUtil* held = _Instance.Get())
        return held;
    engine::GameObject* go = engine::GameObject::Create("Music");
    MusicUtil* created = go->AddComponent<MusicUtil>();
    // Awake has already run unless the object was made while a template was
    // being built; initialise now either way so callers get a working one.
    created->Initialise();
    return created;
}

void MusicUtil::Awake() {
    Initialise();
}

void MusicUtil::Update() {
    CheckEffectFinish();
}

void MusicUtil::Initialise() {
    if (initialised_)
        return;
    initialised_ = true;
    gameObject()->DontDestroyOnLoad();
    _Instance = engine::Ref<MusicUtil>(this);
    InitMusicUtil();
}

void MusicUtil::InitMusicUtil() {
    GetLocalData();
    getAllClip();
    AllEffectSources.clear();
    CurrEffectPlayingSources.clear();
    // The music source starts at full volume, not at BGValue.
    AudioSource* bg = gameObject()->AddComponent<AudioSource>();
    bg->SetLoop(true);
    BgSource = engine::Ref<AudioSource>(bg);
    for (int i = 0; i < InitialEffectSources; ++i)
        AddEffectSource();
    CheckMusicInfo();
}

void MusicUtil::GetLocalData() {
    engine::KeyValueStore& prefs = engine::Storage::Prefs();
    const std::string text = prefs.GetString(MusicKey);
    if (text.empty()) {
        if (StoredAsNumber(prefs, MusicKey)) {
            KeepUnreadableAside("a number, not a text");
            return;
        }
        MusicInfo = LocalMusicInfo{};
        SetLocalData();
        return;
    }
    auto parsed = LocalMusicInfo::FromJson(text);
    if (parsed) {
        MusicInfo = parsed.value();
        return;
    }
    KeepUnreadableAside(parsed.error().message);
}

void MusicUtil::KeepUnreadableAside(const std::string& why) {
    MusicInfo = LocalMusicInfo{};
    engine::KeyValueStore& prefs = engine::Storage::Prefs();
    // An older unreadable record already kept aside stays too; the same one
    // is kept once.
    std::string aside(UnreadableMusicKey);
    for (int n = 2; prefs.HasKey(aside) && !prefs.SameValue(aside, MusicKey); ++n)
        aside = std::string(UnreadableMusicKey) + "." + std::to_string(n);
    if (!prefs.HasKey(aside)) {
        if (auto status = prefs.CopyKey(MusicKey, aside); !status) {
            // Without a copy the record stays where it is; the defaults only
            // apply in memory until the player changes a setting.
            engine::Log::Error("MusicUtil: sound settings unreadable (" + why +
                               ") and could not be kept aside: " + status.error().message);
            return;
        }
    }
    engine::Log::Warning("MusicUtil: sound settings unreadable (" + why + "); kept under \"" +
                         aside + "\", using the defaults");
    SetLocalData();
}

void MusicUtil::SetLocalData() {
    if (auto status = engine::Storage::Prefs().SetString(MusicKey, MusicInfo.ToJson()); !status)
        engine::Log::Error("MusicUtil: sound settings not saved: " + status.error().message);
}

void MusicUtil::getAllClip() {
    AllClip.clear();
    for (engine::AudioClipPtr& clip : engine::AudioClipLibrary::LoadAll(ResourceAudioPath))
        AllClip[clip->name()] = std::move(clip);
}

engine::AudioClipPtr MusicUtil::GetAudioClipByName(const std::string& clipName) const {
    auto it = AllClip.find(clipName);
    return it == AllClip.end() ? nullptr : it->second;
}

AudioSource* MusicUtil::AddEffectSource() {
    AudioSource* source = gameObject()->AddComponent<AudioSource>();
    source->SetLoop(false);
    AllEffectSources.emplace_back(source);
    return source;
}

void MusicUtil::PlayBGMusic(const std::string& clipName) {
    engine::AudioClipPtr clip = GetAudioClipByName(clipName);
    AudioSource* bg = BgSource.Get();
    if (!clip || !bg)
        return;
    bg->Stop();
    bg->SetClip(std::move(clip));
    bg->Play();
}

void MusicUtil::PlayEffectMusic(const std::string& clipName, bool isCover, bool isLoop) {
    if (!MusicInfo.IsEffectMusic)
        return;
    engine::AudioClipPtr clip = GetAudioClipByName(clipName);
    if (!clip)
        return;
    if (isCover)
        StopAllEffectMusic();
    AudioSource* source = GetIdleEffectAudioSource();
    source->SetClip(std::move(clip));
    source->SetVolume(MusicInfo.EffectValue);
    source->SetLoop(isLoop);
    source->Play();
    CurrEffectPlayingSources[clipName].emplace_back(source);
}

AudioSource* MusicUtil::GetIdleEffectAudioSource() {
    AudioSource* chosen = nullptr;
    for (auto it = AllEffectSources.rbegin(); it != AllEffectSources.rend(); ++it) {
        AudioSource* s = it->Get();
        if (s && !s->isPlaying()) {
            chosen = s;
            break;
        }
    }
    if (!chosen)
        chosen = AddEffectSource();
    chosen->SetEnabled(true);
    return chosen;
}

void MusicUtil::StopAllEffectMusic() {
    for (auto& [name, sources] : CurrEffectPlayingSources)
        for (auto& ref : sources)
            if (AudioSource* s = ref.Get())
                s->Stop();
}

void MusicUtil::StopTargetEffectMusic(const std::string& clipName) {
    auto it = CurrEffectPlayingSources.find(clipName);
    if (it == CurrEffectPlayingSources.end())
        return;
    auto& sources = it->second;
    while (!sources.empty()) {
        if (AudioSource* s = sources.back().Get())
            s->Stop();
        sources.pop_back();
    }
}

void MusicUtil::CheckEffectFinish() {
    for (auto& [name, sources] : CurrEffectPlayingSources) {
        for (size_t i = sources.size(); i-- > 0;) {
            AudioSource* s = sources[i].Get();
            if (s && s->isPlaying())
                continue;
            if (s)
                s->SetEnabled(false);
            sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = AllEffectSources.size(); i-- > 0;) {
        AudioSource* s = AllEffectSources[i].Get();
        if (s && !s->isPlaying())
            s->SetEnabled(false);
    }
}

void MusicUtil::SetBgMusicSwitch(bool isOpen) {
    MusicInfo.IsBgMusic = isOpen;
    SetLocalData();
    CheckMusicInfo();
    engine::Log::Debug(std::string("BGMusic)switch:") + TrueFalse(isOpen));
}

void MusicUtil::SetEffectMusicSwitch(bool isOpen) {
    MusicInfo.IsEffectMusic = isOpen;
    SetLocalData();
    CheckMusicInfo();
    engine::Log::Debug(std::string("音效)switch:") + TrueFalse(isOpen));
}

void MusicUtil::SetShakeSwitch(bool isOpen) {
    MusicInfo.IsShake = isOpen;
    SetLocalData();
}

void MusicUtil::SetBgMusicValue(float value, bool isKeep) {
    MusicInfo.BGValue = value;
    if (AudioSource* bg = BgSource.Get())
        bg->SetVolume(value);
    if (isKeep)
        SetLocalData();
}

void MusicUtil::SetEffectMusicValue(float value, bool isKeep) {
    MusicInfo.EffectValue = value;
    if (isKeep)
        SetLocalData();
}

void MusicUtil::StopAllMusic() {
    SetBgMute(true);
    SetEffectMute(true);
}

void MusicUtil::CheckMusicInfo() {
    SetBgMute(!MusicInfo.IsBgMusic);
    SetEffectMute(!MusicInfo.IsEffectMusic);
}

void MusicUtil::SetBgMute(bool mute) {
    if (AudioSource* bg = BgSource.Get())
        bg->SetMute(mute);
}

void MusicUtil::SetEffectMute(bool mute) {
    for (auto& ref : AllEffectSources)
        if (AudioSource* s = ref.Get())
            s->SetMute(mute);
}

}  // namespace arcade
