#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioLoop.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoop.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "framework/GameAudioClips.h"
#include "framework/MusicUtil.h"
#include "support/EngineFixture.h"

namespace {

using arcade::LocalMusicInfo;
using arcade::MusicUtil;
using engine::AudioSource;
using Kind = engine::HeadlessAudioBackend::EventKind;

// The exact text written for a new player; comparing with it also shows that nothing has been
// saved since.
constexpr const char* kDefaultRecord =
    R"({"BGValue":1.0,"EffectValue":1.0,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})";

// A scene on a manual 0.1 s clock with audio advanced by the loop, an empty
// store, a fresh headless backend and a few clips of known lengths.
class MusicUtilTest : public testsupport::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::World::Main().Reset();
        engine::Storage::InstallPrefs(engine::KeyValueStore::OpenInMemory());
        engine::AudioClipLibrary::Clear();
        backend = std::make_shared<engine::HeadlessAudioBackend>();
        engine::Audio::Install(backend);
        engine::InstallAudioPhases(*loop);
        engine::InstallScenePhases(*loop);
        for (auto [name, seconds] : {std::pair{"casino_bgm_02", 40.f},
                                     {"flip_card_bgm", 30.f},
                                     {"button_click", 0.25f},
                                     {"chip_fall", 0.45f},
                                     {"coin_add_collect", 1.0f}})
            EXPECT_TRUE(engine::AudioClipLibrary::Register(
                "Audio", engine::AudioClip::Silent(name, seconds).value()));
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            logged.push_back({level, std::string(text)});
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        engine::World::Main().Reset();
        engine::AudioClipLibrary::Clear();
        engine::Audio::Reset();
        engine::Storage::Reset();
        CoreFixture::TearDown();
    }

    static engine::KeyValueStore& Prefs() { return engine::Storage::Prefs(); }
    static std::string Stored() { return Prefs().GetString(MusicUtil::MusicKey); }
    static size_t PoolSize(MusicUtil* m) { return m->GetAllEffectSources().size(); }
    // Tells how many sources are listed under a name. A name that was never played and one whose
    // list is empty both give 0, so tests that care about the difference ask the map itself.
    static size_t Listed(MusicUtil* m, const std::string& name) {
        auto& map = m->GetCurrEffectPlayingSources();
        auto it = map.find(name);
        return it == map.end() ? 0 : it->second.size();
    }
    // Matches the level and the whole text, so a changed wording fails the tests that use it.
    bool LoggedLine(engine::LogLevel level, const std::string& text) const {
        for (const auto& [l, t] : logged)
            if (l == level && t == text)
                return true;
        return false;
    }
    size_t Warnings() const {
        size_t n = 0;
        for (const auto& [l, t] : logged)
            n += l == engine::LogLevel::Warning;
        return n;
    }

    std::shared_ptr<engine::HeadlessAudioBackend> backend;
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    int sink = 0;
};

// Starts with an empty store and follows the first call to Instance(): the record is written, then
// the object and its sources can be examined before anything plays.
TEST_F(MusicUtilTest, FirstStartWritesTheDefaultRecordAndBuildsTheSources) {
    ASSERT_FALSE(Prefs().HasKey(MusicUtil::MusicKey));
    MusicUtil* m = MusicUtil::Instance();
    EXPECT_EQ(Stored(), kDefaultRecord);
    EXPECT_TRUE(backend->Events().empty());  // the record exists before any sound
    EXPECT_EQ(m->MusicInfo, LocalMusicInfo{});

    EXPECT_EQ(m->gameObject()->name(), "Music");
    EXPECT_TRUE(m->gameObject()->dontDestroyOnLoad());
    const auto sources = m->gameObject()->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 11u);  // the music source and ten effect sources
    ASSERT_EQ(PoolSize(m), 10u);
    AudioSource* bg = m->GetBgSource();
    EXPECT_EQ(bg, sources[0]);
    EXPECT_TRUE(bg->loop());
    EXPECT_EQ(bg->volume(), 1.f);
    // The music source is component 0, so effect source i is component i + 1.
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(m->GetAllEffectSources()[i].Get(), sources[i + 1]);  // creation order
        EXPECT_FALSE(sources[i + 1]->loop());
        EXPECT_FALSE(sources[i + 1]->mute());
    }
    // Runs a frame because a source set to play on waking would only start then.
    Frames(1);
    EXPECT_TRUE(backend->Events().empty());  // nothing starts by itself
    EXPECT_TRUE(m->HasClip("flip_card_bgm"));
    EXPECT_FALSE(m->HasClip("nope"));
}

TEST_F(MusicUtilTest, InstanceIsKeptAcrossSceneLoadsAndRemadeWhenDestroyed) {
    MusicUtil* m = MusicUtil::Instance();
    EXPECT_EQ(MusicUtil::Instance(), m);
    m->PlayBGMusic("casino_bgm_02");
    // Stands for a scene change: it removes ordinary objects but leaves those marked to survive
    // loading, so the same instance goes on with its music.
    engine::World::Main().UnloadSceneObjects();
    EXPECT_EQ(MusicUtil::Instance(), m);
    EXPECT_TRUE(m->GetBgSource()->isPlaying());

    // Changes a setting away from its default, so that the new instance can show whether it read
    // the store.
    m->SetShakeSwitch(false);
    engine::World::Main().Destroy(m->gameObject());
    // Lets a frame pass so that the destruction takes effect and the playing music is released.
    Frames(1);
    EXPECT_EQ(backend->PlayingCount("casino_bgm_02"), 0u);
    MusicUtil* again = MusicUtil::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject()->name(), "Music");
    EXPECT_FALSE(again->MusicInfo.IsShake);  // read back from the store
    EXPECT_EQ(PoolSize(again), 10u);
}

// A MusicUtil placed on any object takes the role of the instance as soon as it is added.
// Instance() then finds it and doesn't create an object named "Music", and the record is still
// written.
TEST_F(MusicUtilTest, ComponentAddedByASceneBecomesTheInstance) {
    engine::GameObject* go = engine::GameObject::Create("SceneMusic");
    MusicUtil* m = go->AddComponent<MusicUtil>();
    EXPECT_EQ(MusicUtil::Instance(), m);
    EXPECT_TRUE(go->dontDestroyOnLoad());
    EXPECT_EQ(Stored(), kDefaultRecord);
}

TEST_F(MusicUtilTest, StoredRecordIsReadAndAppliedWithoutBeingRewritten) {
    const struct {
        const char* stored;
        LocalMusicInfo expected;
    } cases[] = {
        {R"({"IsBgMusic":false})", {0.f, 0.f, false, false, false}},
        {R"({"IsShake":true,"IsEffectMusic":false,"IsBgMusic":true,"EffectValue":0.5,"BGValue":0.25})",
         {0.25f, 0.5f, true, false, true}},
        {R"({"BGValue":1,"EffectValue":1,"IsBgMusic":false,"IsEffectMusic":true,"IsShake":true})",
         {1.f, 1.f, false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Drops the instance of the previous case, so the next Instance() builds a new one and
        // reads the record stored for this case.
        engine::World::Main().Reset();
        ASSERT_TRUE(Prefs().SetString(MusicUtil::MusicKey, c.stored).ok());
        MusicUtil* m = MusicUtil::Instance();
        EXPECT_EQ(m->MusicInfo, c.expected);
        // The text must stay as it was, with its member order and gaps; a rewrite would put it in
        // the standard form.
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(m->GetBgSource()->mute(), !c.expected.IsBgMusic);
        EXPECT_EQ(m->GetBgSource()->volume(), 1.f);  // not taken from BGValue at start
        for (const auto& s : m->GetAllEffectSources())
            EXPECT_EQ(s->mute(), !c.expected.IsEffectMusic);
    }
    // A record with members missing is still readable, so it causes no warning and is not put
    // aside.
    EXPECT_EQ(Warnings(), 0u);
}

// For each damaged text the defaults take over, the old text is kept under a second key and one
// warning is logged.
TEST_F(MusicUtilTest, UnreadableRecordIsKeptAsideAndReplacedByTheDefaults) {
    const char* cases[] = {
        "{\"BGValue\":0.5", "not json at all",       "[true]", "\"text\"", R"({"BGValue":"loud"})",
        R"({"IsShake":1})", R"({"IsBgMusic":null})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        engine::World::Main().Reset();
        // Each case needs an empty store. With the text kept from the case before, this one would
        // be put under a numbered key instead.
        engine::Storage::InstallPrefs(engine::KeyValueStore::OpenInMemory());
        // Clears the lines of earlier cases so that the warning count below belongs to this case
        // alone.
        logged.clear();
        ASSERT_TRUE(Prefs().SetString(MusicUtil::MusicKey, text).ok());
        MusicUtil* m = MusicUtil::Instance();
        EXPECT_EQ(m->MusicInfo, LocalMusicInfo{});
        EXPECT_EQ(Stored(), kDefaultRecord);
        EXPECT_EQ(Prefs().GetString(MusicUtil::UnreadableMusicKey), text);
        EXPECT_EQ(Warnings(), 1u);
        m->PlayEffectMusic("button_click", false, false);  // the game goes on with sound
        // The backend is shared by the cases, so a count of 1 also shows that the world reset
        // ended the click of the case before.
        EXPECT_EQ(backend->AudibleCount("button_click"), 1u);
    }
}

TEST_F(MusicUtilTest, EarlierUnreadableRecordIsNotOverwrittenByALaterOne) {
    ASSERT_TRUE(Prefs().SetString(MusicUtil::UnreadableMusicKey, "first damage").ok());
    ASSERT_TRUE(Prefs().SetString(MusicUtil::MusicKey, "second damage").ok());
    MusicUtil::Instance();
    EXPECT_EQ(Prefs().GetString(MusicUtil::UnreadableMusicKey), "first damage");
    // With the first key taken, the copy goes to the same key with ".2" added, and both damaged
    // texts survive.
    EXPECT_EQ(Prefs().GetString(std::string(MusicUtil::UnreadableMusicKey) + ".2"),
              "second damage");
    EXPECT_EQ(Stored(), kDefaultRecord);
}

// The copy keeps the stored type and value, not a text made from it.
TEST_F(MusicUtilTest, NumberStoredUnderTheKeyIsKeptAsideAsItWasStored) {
    // Reading a number as a string would not give the record back, so it counts as unreadable; the
    // copy is then read with the getter of its own type.
    for (bool integer : {true, false}) {
        SCOPED_TRACE(integer ? "int" : "float");
        engine::World::Main().Reset();
        engine::Storage::InstallPrefs(engine::KeyValueStore::OpenInMemory());
        ASSERT_TRUE((integer ? Prefs().SetInt(MusicUtil::MusicKey, 7)
                             : Prefs().SetFloat(MusicUtil::MusicKey, 0.5f))
                        .ok());
        MusicUtil::Instance();
        if (integer) {
            EXPECT_EQ(Prefs().GetInt(MusicUtil::UnreadableMusicKey), 7);
        } else {
            EXPECT_EQ(Prefs().GetFloat(MusicUtil::UnreadableMusicKey), 0.5f);
        }
        // One damaged value must make one copy, not a second one under the numbered key.
        EXPECT_FALSE(Prefs().HasKey(std::string(MusicUtil::UnreadableMusicKey) + ".2"));
        EXPECT_EQ(Stored(), kDefaultRecord);
    }
}

// One effect is started before the switch goes off, so the test can tell a muted sound, which runs
// on, from a refused one, which never starts.
TEST_F(MusicUtilTest, EffectsOffPlaysNothingAndRegistersNothing) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayEffectMusic("chip_fall", false, false);
    m->SetEffectMusicSwitch(false);
    EXPECT_TRUE(LoggedLine(engine::LogLevel::Debug, "音效)switch:False"));
    EXPECT_EQ(LocalMusicInfo::FromJson(Stored()).value().IsEffectMusic, false);
    for (const auto& s : m->GetAllEffectSources())
        EXPECT_TRUE(s->mute());
    // Takes a copy of the map; holding a reference would compare the map with itself later.
    const auto before = m->GetCurrEffectPlayingSources();
    const size_t events = backend->Events().size();

    m->PlayEffectMusic("button_click", false, false);
    // The cover flag would normally stop the running chip_fall, but the switch is checked first
    // and the call ends there.
    m->PlayEffectMusic("chip_fall", true, false);  // not even the cover's stop happens
    EXPECT_EQ(m->GetCurrEffectPlayingSources(), before);
    EXPECT_EQ(backend->Events().size(), events);

    m->SetEffectMusicSwitch(true);  // dropped, not queued
    EXPECT_TRUE(LoggedLine(engine::LogLevel::Debug, "音效)switch:True"));
    EXPECT_EQ(backend->Count(Kind::Play, "button_click"), 0u);
    EXPECT_EQ(backend->AudibleCount("chip_fall"), 1u);  // the earlier one, unmuted again
}

// Switched-off music is started all the same, but muted. It keeps its place in the track, so
// switching it on is only an unmute.
TEST_F(MusicUtilTest, MusicSwitchedOffStartsMutedAndSwitchingOnUnmutesWithoutRestart) {
    MusicUtil* m = MusicUtil::Instance();
    m->SetBgMusicSwitch(false);
    EXPECT_TRUE(LoggedLine(engine::LogLevel::Debug, "BGMusic)switch:False"));
    EXPECT_FALSE(LocalMusicInfo::FromJson(Stored()).value().IsBgMusic);

    m->PlayBGMusic("casino_bgm_02");
    ASSERT_EQ(backend->Count(Kind::Play, "casino_bgm_02"), 1u);
    // Starting the music is the last thing that happened, so the newest event is its play event,
    // with the mute and loop state it began with.
    EXPECT_TRUE(backend->Events().back().mute);
    EXPECT_TRUE(backend->Events().back().loop);
    EXPECT_EQ(backend->AudibleCount("casino_bgm_02"), 0u);
    EXPECT_EQ(backend->PlayingCount("casino_bgm_02"), 1u);

    Frames(5);
    m->SetBgMusicSwitch(true);
    EXPECT_TRUE(LoggedLine(engine::LogLevel::Debug, "BGMusic)switch:True"));
    EXPECT_EQ(Stored(), kDefaultRecord);
    EXPECT_EQ(backend->AudibleCount("casino_bgm_02"), 1u);
    EXPECT_EQ(backend->Count(Kind::Play, "casino_bgm_02"), 1u);  // no restart
    // Five frames of 0.1 s passed while muted, and the same voice has counted them.
    EXPECT_NEAR(backend->Voice(m->GetBgSource()->voice())->elapsed, 0.5, 1e-6);
}

// The track is 30 s long. Still playing after 45 s shows the loop, and a second request for the
// same name starts it from zero instead of being ignored.
TEST_F(MusicUtilTest, MusicLoopsAndAskingForItAgainRestartsIt) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayBGMusic("flip_card_bgm");
    Seconds(45.0);  // longer than the track
    EXPECT_TRUE(m->GetBgSource()->isPlaying());
    m->PlayBGMusic("flip_card_bgm");
    EXPECT_EQ(backend->Count(Kind::Play, "flip_card_bgm"), 2u);
    EXPECT_EQ(backend->Voice(m->GetBgSource()->voice())->elapsed, 0.0);

    m->PlayBGMusic("casino_bgm_02");
    // There is one music source, so a new track replaces the old one and they never sound
    // together.
    EXPECT_EQ(backend->PlayingCount("flip_card_bgm"), 0u);
    EXPECT_EQ(backend->PlayingCount("casino_bgm_02"), 1u);
}

TEST_F(MusicUtilTest, MissingClipNamesChangeNothing) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayBGMusic("casino_bgm_02");
    m->PlayEffectMusic("coin_add_collect", false, false);
    // Used as a marker: an equal count later means that no play, stop or other backend event came
    // in between.
    const size_t events = backend->Events().size();
    m->PlayBGMusic("no_such_track");
    m->PlayEffectMusic("no_such_effect", true, false);  // not even its cover's stop
    EXPECT_EQ(backend->Events().size(), events);
    EXPECT_EQ(backend->PlayingCount("casino_bgm_02"), 1u);
    EXPECT_EQ(backend->PlayingCount("coin_add_collect"), 1u);
    // The name must not even get an empty list, so the clip is looked up before the effect is
    // entered in the map.
    EXPECT_EQ(m->GetCurrEffectPlayingSources().count("no_such_effect"), 0u);
}

// Fills the pool of ten, goes one past it, then lets everything run out. It fixes the order in
// which sources are taken, when the pool grows and when a finished source is disabled.
TEST_F(MusicUtilTest, ElevenEffectsInOneFrameGrowThePoolByOneAndAllEndDisabled) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayEffectMusic("button_click", false, false);
    // Taken from the end of the pool.
    EXPECT_TRUE(m->GetAllEffectSources()[9]->isPlaying());
    // The search starts at index 9 and works down, so 8 is still free after one effect.
    EXPECT_FALSE(m->GetAllEffectSources()[8]->isPlaying());
    // Nine more effects use up the other nine sources, and the pool has not grown yet.
    for (int i = 1; i < 10; ++i)
        m->PlayEffectMusic("chip_fall", false, false);
    EXPECT_EQ(PoolSize(m), 10u);
    // No source is free for the eleventh effect, so one is added at the end, at index 10, and
    // plays at once.
    m->PlayEffectMusic("coin_add_collect", false, false);
    ASSERT_EQ(PoolSize(m), 11u);
    AudioSource* grown = m->GetAllEffectSources()[10].Get();
    EXPECT_TRUE(grown->isPlaying());
    EXPECT_FALSE(grown->loop());
    EXPECT_EQ(Listed(m, "button_click"), 1u);
    EXPECT_EQ(Listed(m, "chip_fall"), 9u);
    EXPECT_EQ(Listed(m, "coin_add_collect"), 1u);

    // Three frames are 0.3 s, past the click's 0.25 s but short of the 0.45 s and 1.0 s of the
    // other clips.
    Frames(3);  // the click (0.25 s) is over and its source was let go
    EXPECT_EQ(Listed(m, "button_click"), 0u);
    EXPECT_EQ(m->GetCurrEffectPlayingSources().count("button_click"), 1u);  // empty list stays
    EXPECT_FALSE(m->GetAllEffectSources()[9]->enabled());
    // The added source plays the 1.0 s clip, so it has to stay enabled.
    EXPECT_TRUE(grown->enabled());

    // Now 1.3 s have passed in all, longer than the longest clip. The pool keeps its eleventh
    // source; it doesn't shrink back.
    Seconds(1.0);
    EXPECT_EQ(PoolSize(m), 11u);
    for (const auto& s : m->GetAllEffectSources()) {
        EXPECT_FALSE(s->enabled());
        EXPECT_FALSE(s->isPlaying());
    }
    for (const auto& [name, list] : m->GetCurrEffectPlayingSources())
        EXPECT_TRUE(list.empty()) << name;

    for (int i = 0; i < 11; ++i)  // eleven again: the pool is big enough now
        m->PlayEffectMusic("button_click", false, false);
    EXPECT_EQ(PoolSize(m), 11u);
}

// Starts an effect in each frame for 200 frames. Clips of 0.25 s and 0.45 s at 0.1 s per frame
// leave only a handful running together, so a pool that grows here is not getting its finished
// sources back.
TEST_F(MusicUtilTest, IdleSourcesAreReusedSoThePoolStaysAtTen) {
    MusicUtil* m = MusicUtil::Instance();
    for (int i = 0; i < 200; ++i) {
        m->PlayEffectMusic(i % 2 ? "button_click" : "chip_fall", false, false);
        Frames(1);
    }
    EXPECT_EQ(PoolSize(m), 10u);
    EXPECT_EQ(backend->Count(Kind::Play), 200u);
}

// The second argument is the cover flag: everything playing in the pool is stopped before the new
// effect starts, whatever its name.
TEST_F(MusicUtilTest, CoverStopsEveryEarlierEffectOfAnyName) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayEffectMusic("button_click", false, false);
    m->PlayEffectMusic("chip_fall", false, false);
    m->PlayEffectMusic("chip_fall", false, false);
    m->PlayEffectMusic("coin_add_collect", true, false);
    EXPECT_EQ(backend->PlayingCount("button_click"), 0u);
    EXPECT_EQ(backend->PlayingCount("chip_fall"), 0u);
    EXPECT_EQ(backend->PlayingCount("coin_add_collect"), 1u);
    // One stop for each of the three earlier effects, and none for the sources that were idle.
    EXPECT_EQ(backend->Count(Kind::Stop), 3u);
    EXPECT_EQ(PoolSize(m), 10u);  // the cover took a source the stop freed
    // After a frame the lists have caught up, with only the covering effect left.
    Frames(1);
    EXPECT_EQ(Listed(m, "coin_add_collect"), 1u);
    EXPECT_EQ(Listed(m, "chip_fall"), 0u);
}

// The first half stops a name that was never played and expects no trace of the call; the second
// half stops one name with two sources and leaves the other running.
TEST_F(MusicUtilTest, StopTargetStopsOnlyThatNameAndIgnoresUnplayedNames) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayEffectMusic("coin_add_collect", false, false);
    m->PlayEffectMusic("coin_add_collect", false, false);
    m->PlayEffectMusic("chip_fall", false, false);
    // A copy, so that a list added for the unplayed name would show as a difference.
    const auto before = m->GetCurrEffectPlayingSources();
    const size_t events = backend->Events().size();

    m->StopTargetEffectMusic("button_click");
    EXPECT_EQ(m->GetCurrEffectPlayingSources(), before);
    EXPECT_EQ(backend->Events().size(), events);

    m->StopTargetEffectMusic("coin_add_collect");
    EXPECT_EQ(backend->PlayingCount("coin_add_collect"), 0u);
    EXPECT_EQ(backend->Count(Kind::Stop, "coin_add_collect"), 2u);
    // No frame has passed, so stopping by name empties that name's list itself and doesn't leave
    // it to the next frame.
    EXPECT_EQ(Listed(m, "coin_add_collect"), 0u);
    EXPECT_EQ(backend->PlayingCount("chip_fall"), 1u);
    EXPECT_EQ(Listed(m, "chip_fall"), 1u);
}

// Stopping everything silences the sources but doesn't touch the lists, so code that reads them in
// the same frame still sees the stopped effects. The next frame clears them.
TEST_F(MusicUtilTest, StopAllEffectsLeavesTheListsUntilTheNextFrame) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayBGMusic("casino_bgm_02");
    m->PlayEffectMusic("coin_add_collect", false, false);
    m->PlayEffectMusic("chip_fall", false, true);
    m->StopAllEffectMusic();
    EXPECT_EQ(backend->PlayingCount("coin_add_collect"), 0u);
    EXPECT_EQ(backend->PlayingCount("chip_fall"), 0u);
    // The music source is not part of the effect pool and plays on.
    EXPECT_EQ(backend->PlayingCount("casino_bgm_02"), 1u);
    EXPECT_EQ(Listed(m, "coin_add_collect"), 1u);
    EXPECT_EQ(Listed(m, "chip_fall"), 1u);
    Frames(1);
    EXPECT_EQ(Listed(m, "coin_add_collect"), 0u);
    EXPECT_EQ(Listed(m, "chip_fall"), 0u);
}

// The third argument makes the effect loop. Such a source never finishes by itself, so it stays
// listed and enabled until it is stopped by name.
TEST_F(MusicUtilTest, LoopingEffectKeepsItsSourceUntilStopped) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayEffectMusic("chip_fall", false, true);
    // Many times the clip's 0.45 s; an effect that didn't loop would have been let go long before.
    Seconds(3.0);
    EXPECT_EQ(Listed(m, "chip_fall"), 1u);
    EXPECT_TRUE(m->GetAllEffectSources()[9]->enabled());
    m->StopTargetEffectMusic("chip_fall");
    // The source is disabled by the frame that follows the stop.
    Frames(1);
    EXPECT_FALSE(m->GetAllEffectSources()[9]->enabled());
    m->PlayEffectMusic("chip_fall", false, false);  // a reused source does not loop on
    EXPECT_FALSE(m->GetAllEffectSources()[9]->loop());
}

// The music volume acts on the playing source at once, while the effect volume is given to a
// source when it starts. The flag decides whether the change is also saved.
TEST_F(MusicUtilTest, VolumesApplyAsDescribedAndAreSavedOnlyWhenKept) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayBGMusic("casino_bgm_02");
    m->PlayEffectMusic("coin_add_collect", false, false);
    // The first effect takes the last source of the pool, so this is the one playing
    // coin_add_collect.
    AudioSource* running = m->GetAllEffectSources()[9].Get();

    m->SetBgMusicValue(0.3f, false);
    m->SetEffectMusicValue(0.6f, false);
    EXPECT_FLOAT_EQ(m->GetBgSource()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(running->volume(), 1.f);  // only later effects
    EXPECT_EQ(Stored(), kDefaultRecord);
    m->PlayEffectMusic("chip_fall", false, false);
    // The newest event is the start of chip_fall, and it carries the volume set just before.
    EXPECT_FLOAT_EQ(backend->Events().back().volume, 0.6f);

    m->SetBgMusicValue(0.25f, true);
    // Saving writes the whole record, so the effect volume of 0.6 that was set without saving is
    // stored along with the music volume.
    EXPECT_EQ(LocalMusicInfo::FromJson(Stored()).value(),
              (LocalMusicInfo{0.25f, 0.6f, true, true, true}));
    m->SetEffectMusicValue(0.5f, true);
    EXPECT_EQ(LocalMusicInfo::FromJson(Stored()).value(),
              (LocalMusicInfo{0.25f, 0.5f, true, true, true}));
}

// StopAllMusic mutes the sources but stops nothing and leaves the settings alone. CheckMusicInfo
// then sets each mute from the settings again, which is how the sound comes back.
TEST_F(MusicUtilTest, StopAllMusicMutesUntilTheSwitchesAreAppliedAgain) {
    MusicUtil* m = MusicUtil::Instance();
    m->SetEffectMusicSwitch(false);
    m->PlayBGMusic("casino_bgm_02");
    m->StopAllMusic();
    EXPECT_TRUE(m->GetBgSource()->mute());
    for (const auto& s : m->GetAllEffectSources())
        EXPECT_TRUE(s->mute());
    EXPECT_EQ(backend->AudibleCount("casino_bgm_02"), 0u);
    EXPECT_TRUE(m->GetBgSource()->isPlaying());
    // The music is muted but its switch is still stored as on; only the effect switch, turned off
    // earlier in the test, is false.
    EXPECT_EQ(LocalMusicInfo::FromJson(Stored()).value(),
              (LocalMusicInfo{1.f, 1.f, true, false, true}));

    m->CheckMusicInfo();
    EXPECT_FALSE(m->GetBgSource()->mute());
    for (const auto& s : m->GetAllEffectSources())
        EXPECT_TRUE(s->mute());  // effects are still switched off
    EXPECT_EQ(backend->AudibleCount("casino_bgm_02"), 1u);
}

// The shake setting shares the record with the sound settings, so saving it must leave the other
// four values alone.
TEST_F(MusicUtilTest, ShakeSwitchIsSavedAndChangesNoSound) {
    MusicUtil* m = MusicUtil::Instance();
    m->PlayBGMusic("casino_bgm_02");
    const size_t events = backend->Events().size();
    m->SetShakeSwitch(false);
    // Called with the switch off; it must add no audio event.
    m->PlayShake();
    EXPECT_EQ(LocalMusicInfo::FromJson(Stored()).value(),
              (LocalMusicInfo{1.f, 1.f, true, true, false}));
    EXPECT_EQ(backend->Events().size(), events);
}

TEST_F(MusicUtilTest, StandInClipsGiveEveryGameSoundAClip) {
    engine::AudioClipLibrary::Clear();
    arcade::GameAudioClips::RegisterStandIns();
    MusicUtil* m = MusicUtil::Instance();
    for (const auto& e : arcade::GameAudioClips::Table())
        EXPECT_TRUE(m->HasClip(e.name)) << e.name;
    m->PlayEffectMusic("prize_sorry", false, false);
    EXPECT_EQ(backend->PlayingCount("prize_sorry"), 1u);
}

}  // namespace
