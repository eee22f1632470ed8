#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundFolder.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "framework/GameAudioClips.h"
#include "tools/soundgen/SoundRecipes.h"

namespace {

using arcade::GameAudioClips;
using engine::AudioClipLibrary;
using engine::SoundFolder;

class SoundFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClipLibrary::Clear();
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Warning)
                warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        // The sink's lambda points at this fixture, so it has to be removed before the fixture is
        // destroyed.
        engine::Log::RemoveSink(sink);
        AudioClipLibrary::Clear();
    }
    // Looks for a piece of text in any collected warning, so tests do not depend on the full
    // wording.
    bool Warned(const std::string& part) const {
        for (const std::string& w : warnings)
            if (w.find(part) != std::string::npos)
                return true;
        return false;
    }

    int sink = 0;
    std::vector<std::string> warnings;
};

TEST_F(SoundFolderTest, GeneratedFolderFillsTheLibraryAndLeavesNoGapForStandIns) {
    const std::string dir = std::string(COIN_BINARY_DIR) + "/sounds";
    auto loaded = SoundFolder::Load(dir, "Audio");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded.value().registered, 44);
    EXPECT_TRUE(loaded.value().skipped.empty());
    for (const auto& e : GameAudioClips::Table()) {
        auto clip = AudioClipLibrary::Load("Audio", e.name);
        ASSERT_TRUE(clip) << e.name;
        EXPECT_TRUE(clip->hasSamples()) << e.name;
        EXPECT_EQ(clip->sampleRate(), 44100);
        // A clip holds whole frames, so its length can differ slightly from the table; one frame
        // at 44100 Hz is about 0.00002 s, well inside the tolerance.
        EXPECT_NEAR(clip->length(), e.seconds, 1e-3) << e.name;
    }
    // Zero shows that the folder covered every name the table needs.
    EXPECT_EQ(GameAudioClips::RegisterStandIns(), 0);
    EXPECT_TRUE(AudioClipLibrary::Load("Audio", "casino_bgm_02")->hasSamples());
}

TEST_F(SoundFolderTest, DamagedFilesAreSkippedAndStandInsFillOnlyTheirGaps) {
    TempFolder dir;
    for (const char* name : {"dropcoin", "button_click"}) {
        auto wav = SoundRecipes::Render(name, 0.2f, false);
        ASSERT_TRUE(wav.value().Write(dir.Path(std::string(name) + ".wav")));
    }
    std::vector<uint8_t> cut = SoundRecipes::Render("trade", 0.6f, false).value().Bytes();
    // The header at the start survives and still promises the full data, so the loader finds fewer
    // bytes than announced.
    cut.resize(cut.size() / 2);
    WriteBytes(dir.Path("trade.wav"), cut);
    WriteBytes(dir.Path("readme.txt"), {'h', 'i'});
    // A directory with a sound file's ending. Like the text file it is passed over silently, so
    // the skipped list holds trade.wav alone.
    std::filesystem::create_directories(dir.Path("nested.wav"));

    auto loaded = SoundFolder::Load(dir.Path(), "Audio");
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded.value().registered, 2);
    ASSERT_EQ(loaded.value().skipped.size(), 1u);
    EXPECT_NE(loaded.value().skipped[0].find("trade.wav"), std::string::npos);
    EXPECT_NE(loaded.value().skipped[0].find("truncated"), std::string::npos);

    // The table's 44 names less the two that loaded; the damaged "trade" is among those filled.
    EXPECT_EQ(GameAudioClips::RegisterStandIns(), 42);
    EXPECT_TRUE(AudioClipLibrary::Load("Audio", "dropcoin")->hasSamples());
    EXPECT_FALSE(AudioClipLibrary::Load("Audio", "trade")->hasSamples());  // a silent stand-in

    // Loading again replaces the clips already there and still counts them.
    EXPECT_EQ(SoundFolder::LoadOrWarn(dir.Path(), "Audio"), 2);
    EXPECT_TRUE(Warned("trade.wav"));
}

// The browser game's folder holds Ogg Vorbis, which the open device's mixer
// decodes; a WAV of the same name wins, a damaged file is skipped, and with no
// device open there is nothing to decode them with.
TEST_F(SoundFolderTest, OggClipsAreDecodedByTheOpenDevice) {
    TempFolder dir;
    ASSERT_TRUE(SoundRecipes::WriteAll(dir.Path(), SoundRecipes::Format::kOgg));
    ASSERT_TRUE(
        SoundRecipes::Render("dropcoin", 0.25f, false).value().Write(dir.Path("dropcoin.wav")));
    std::vector<uint8_t> cut = ReadBytes(dir.Path("trade.ogg"));
    cut.resize(60);
    WriteBytes(dir.Path("trade.ogg"), cut);

    auto closed = SoundFolder::Load(dir.Path(), "Audio");
    ASSERT_TRUE(closed) << closed.error().message;
    EXPECT_EQ(closed.value().registered, 1);  // the WAV alone
    ASSERT_EQ(closed.value().skipped.size(), 43u);
    EXPECT_NE(closed.value().skipped[0].find("no audio device"), std::string::npos);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        auto opened = engine::SdlMixerBackend::Open();
        ASSERT_TRUE(opened) << opened.error().message;
        const int rate = opened.value()->deviceRate();
        AudioClipLibrary::Clear();
        auto loaded = SoundFolder::Load(dir.Path(), "Audio");
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(loaded.value().registered, 43);
        ASSERT_EQ(loaded.value().skipped.size(), 1u);
        EXPECT_NE(loaded.value().skipped[0].find("trade.ogg"), std::string::npos);
        for (const auto& e : GameAudioClips::Table()) {
            SCOPED_TRACE(e.name);
            auto clip = AudioClipLibrary::Load("Audio", e.name);
            if (std::string(e.name) == "trade") {
                EXPECT_FALSE(clip);
                continue;
            }
            ASSERT_TRUE(clip);
            ASSERT_TRUE(clip->hasSamples());
            if (std::string(e.name) == "dropcoin") {
                EXPECT_EQ(clip->sampleRate(), 44100);
                EXPECT_NEAR(clip->length(), 0.25f, 1e-3);
                continue;
            }
            EXPECT_EQ(clip->sampleRate(), rate);
            EXPECT_NEAR(clip->length(), e.seconds, 2e-3);
            int peak = 0;
            for (int16_t v : clip->samples())
                peak = std::max(peak, std::abs(static_cast<int>(v)));
            EXPECT_GT(peak, 8000);
        }
        EXPECT_EQ(GameAudioClips::RegisterStandIns(), 1);
    }
    engine::Audio::Reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SoundFolderTest, MissingFolderWarnsAndKeepsWhatIsRegistered) {
    ASSERT_TRUE(
        AudioClipLibrary::Register("Audio", engine::AudioClip::Silent("keep", 1.f).value()));
    TempFolder dir;
    EXPECT_EQ(SoundFolder::LoadOrWarn(dir.Path("absent"), "Audio"), 0);
    EXPECT_TRUE(Warned("does not exist"));
    EXPECT_TRUE(Warned("silent stand-ins"));
    EXPECT_TRUE(AudioClipLibrary::Load("Audio", "keep"));

    // Dropped so that the next check cannot be met by a message from the first call.
    warnings.clear();
    EXPECT_EQ(SoundFolder::LoadOrWarn(dir.Path(), "Audio"), 0);  // a folder without sounds
    EXPECT_TRUE(Warned("no usable sound files"));
    EXPECT_FALSE(SoundFolder::Load("", "Audio"));
}

TEST_F(SoundFolderTest, ASoundsPathThatIsNoFolderSaysWhatItIs) {
    TempFolder dir;
    WriteBytes(dir.Path("sounds.wav"), {'R', 'I', 'F', 'F'});
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {dir.Path("absent"), "sound folder " + dir.Path("absent") + " does not exist"},
        {dir.Path("sounds.wav"),
         "sound folder " + dir.Path("sounds.wav") + " is a file, not a folder"},
        {dir.Path("sounds.wav") + "/inner", " does not exist"},
        {"/dev/null", "sound folder /dev/null is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto loaded = SoundFolder::Load(c.path, "Audio");
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().message.find(c.said), std::string::npos) << loaded.error().message;
        warnings.clear();
        EXPECT_EQ(SoundFolder::LoadOrWarn(c.path, "Audio"), 0);
        EXPECT_TRUE(Warned(c.said));
    }
}

TEST_F(SoundFolderTest, DefaultPathIsTheSoundsFolderBesideBin) {
    // Test executables live in <build>/bin like the game.
    const std::filesystem::path expected = std::filesystem::path(COIN_BINARY_DIR) / "sounds";
    // Both sides are normalised because the same folder can be spelled differently, such as
    // through "bin/.."; the weak form also accepts a path that does not exist.
    EXPECT_EQ(std::filesystem::weakly_canonical(SoundFolder::DefaultPath()),
              std::filesystem::weakly_canonical(expected));
    EXPECT_EQ(SoundFolder::LoadOrWarn("", "Audio"), 44);
}

}  // namespace
