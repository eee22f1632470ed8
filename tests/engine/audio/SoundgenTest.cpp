#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "engine/audio/WavFile.h"
#include "framework/GameAudioClips.h"
#include "tools/soundgen/OggVorbis.h"
#include "tools/soundgen/SoundRecipes.h"

#include <vorbis/vorbisfile.h>

namespace {

using arcade::GameAudioClips;

// Share of 10 ms windows whose loudest sample reaches 5 % of full scale.
double ActiveShare(const std::vector<int16_t>& s) {
    const size_t win = 441;
    size_t active = 0, windows = 0;
    // The last window may be shorter than 441 samples and still counts as a full one in the share.
    for (size_t i = 0; i < s.size(); i += win, ++windows) {
        int loudest = 0;
        for (size_t j = i; j < std::min(s.size(), i + win); ++j)
            loudest = std::max(loudest, std::abs(static_cast<int>(s[j])));
        // 5 % of 32767 is about 1638; the comparison adds 1 or 0.
        active += loudest > 1638;
    }
    // An empty clip has no windows and gives 0 instead of dividing by zero.
    return windows ? double(active) / double(windows) : 0.0;
}

// An Ogg Vorbis file decoded by libvorbisfile, a decoder of its own.
struct Decoded {
    bool ok = false;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

Decoded DecodeOgg(const std::vector<uint8_t>& bytes) {
    Decoded out;
    struct Reader {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&bytes};
    ov_callbacks io{};
    io.read_func = [](void* to, size_t size, size_t count, void* self) -> size_t {
        auto* r = static_cast<Reader*>(self);
        const size_t n = std::min(size * count, r->bytes->size() - r->at);
        std::memcpy(to, r->bytes->data() + r->at, n);
        r->at += n;
        return size ? n / size : 0;
    };
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, io) != 0)
        return out;
    const vorbis_info* info = ov_info(&vf, -1);
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    char buffer[8192];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        out.samples.insert(out.samples.end(), s, s + got / 2);
    }
    out.ok = got == 0;
    ov_clear(&vf);
    return out;
}

double Rms(const std::vector<int16_t>& s) {
    double sum = 0.0;
    for (int16_t v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

TEST(SoundgenTest, EveryClipOfTheTableIsAudibleMonoAtItsLength) {
    ASSERT_EQ(GameAudioClips::Table().size(), 44u);
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(SoundRecipes::Has(e.name));
        auto wav = SoundRecipes::Render(e.name, e.seconds, e.music);
        ASSERT_TRUE(wav) << wav.error().message;
        const auto& s = wav.value().samples();
        EXPECT_EQ(wav.value().sampleRate(), 44100);
        EXPECT_EQ(wav.value().channels(), 1);
        // Rounded to the nearest sample, so a length such as 0.3f, which is not exact in binary,
        // does not lose one to truncation.
        EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(e.seconds * 44100.0)));
        int peak = 0;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000);  // well above silence, below clipping
        EXPECT_LT(peak, 32767);
        if (e.music) {
            // A tune from start to end whose two ends meet without a jump.
            EXPECT_GT(ActiveShare(s), 0.95);
            EXPECT_LT(std::abs(s.front() - s.back()), 2000);
        } else {
            EXPECT_GT(ActiveShare(s), 0.15);
            EXPECT_EQ(s.back(), 0);  // ends without a click
        }
    }
}

TEST(SoundgenTest, RenderingIsDeterministicAndClipsDiffer) {
    for (const char* name : {"dropcoin", "coin_coinsdrop_02", "flip_card_bgm"}) {
        const bool music = std::string(name) == "flip_card_bgm";
        auto a = SoundRecipes::Render(name, 1.f, music);
        auto b = SoundRecipes::Render(name, 1.f, music);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a.value().Bytes(), b.value().Bytes()) << name;
    }
    // Length and music flag are the same for both, so only the name can make the samples differ.
    auto collect = SoundRecipes::Render("coin_collect", 0.4f, false);
    auto add = SoundRecipes::Render("coin_add", 0.4f, false);
    EXPECT_NE(collect.value().samples(), add.value().samples());
    EXPECT_NE(SoundRecipes::SeedOf("coin_collect"), SoundRecipes::SeedOf("coin_add"));
}

TEST(SoundgenTest, UnknownNamesAndBadLengthsAreRefused) {
    EXPECT_FALSE(SoundRecipes::Has("no_such_clip"));
    auto unknown = SoundRecipes::Render("no_such_clip", 1.f, false);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().message.find("no_such_clip"), std::string::npos);
    // NaN fails every ordered comparison, so a plain "seconds <= 0" test would let it through;
    // infinity would ask for an endless clip.
    for (float bad : {0.f, -1.f, NAN, INFINITY})
        EXPECT_FALSE(SoundRecipes::Render("dropcoin", bad, false)) << bad;
}

// The build ran the generator in a process of its own; a second run here must
// give the same bytes for every file.
TEST(SoundgenTest, WriteAllMatchesTheBuildsFolderByteForByte) {
    TempFolder here;
    ASSERT_TRUE(SoundRecipes::WriteAll(here.Path()));
    const std::string built = std::string(COIN_BINARY_DIR) + "/sounds/";
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        const std::string file = std::string(e.name) + ".wav";
        const std::vector<uint8_t> bytes = ReadBytes(here.Path(file));
        // A missing file reads as empty, and two empty vectors compare equal. Asking for more than
        // a bare 44-byte header first keeps the next check meaningful.
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(bytes, ReadBytes(built + file));
        auto parsed = engine::WavFile::Parse(bytes);
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(parsed.value().frames(), static_cast<size_t>(std::lround(e.seconds * 44100.0)));
    }
}

// The browser game's folder: every clip as Ogg Vorbis, which a decoder turns
// back into the clip, frame for frame in length and close in sound.
TEST(SoundgenTest, OggFolderDecodesToEveryClipAtItsLength) {
    TempFolder here;
    ASSERT_TRUE(SoundRecipes::WriteAll(here.Path(), SoundRecipes::Format::kOgg));
    size_t oggBytes = 0, wavBytes = 0;
    for (const auto& e : GameAudioClips::Table()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(std::filesystem::exists(here.Path(std::string(e.name) + ".wav")));
        const std::vector<uint8_t> bytes = ReadBytes(here.Path(std::string(e.name) + ".ogg"));
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
        const Decoded d = DecodeOgg(bytes);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 1);
        const std::vector<int16_t> original =
            SoundRecipes::Render(e.name, e.seconds, e.music).value().samples();
        ASSERT_EQ(d.samples.size(), original.size());
        // Lossy, and noise comes back as other noise; but as loud, and loud
        // where the clip is.
        EXPECT_NEAR(Rms(d.samples) / Rms(original), 1.0, 0.2);
        EXPECT_NEAR(ActiveShare(d.samples), ActiveShare(original), 0.05);
        oggBytes += bytes.size();
        wavBytes += 44 + original.size() * 2;
    }
    EXPECT_LT(oggBytes * 5, wavBytes);
    std::printf("ogg %zu bytes against wav %zu bytes\n", oggBytes, wavBytes);
}

TEST(SoundgenTest, OggEncodingIsDeterministicAndRefusesWhatItCannotEncode) {
    const engine::WavFile clip = SoundRecipes::Render("dropcoin", 0.5f, false).value();
    auto a = OggVorbis::Encode(clip, SoundRecipes::kOggQuality, 7);
    auto b = OggVorbis::Encode(clip, SoundRecipes::kOggQuality, 7);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value(), b.value());
    // Stereo keeps its channels and its length.
    std::vector<int16_t> stereo;
    for (int16_t v : clip.samples())
        stereo.insert(stereo.end(), {v, static_cast<int16_t>(-v / 2)});
    auto two = OggVorbis::Encode(engine::WavFile(44100, 2, stereo), 0.4f, 1);
    ASSERT_TRUE(two) << two.error().message;
    const Decoded d = DecodeOgg(two.value());
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.samples.size(), stereo.size());

    EXPECT_FALSE(OggVorbis::Encode(engine::WavFile(44100, 1, {}), 0.2f, 1));
    auto badQuality = OggVorbis::Encode(clip, -1.f, 1);
    ASSERT_FALSE(badQuality);
    EXPECT_NE(badQuality.error().message.find("refuses"), std::string::npos);
}

TEST(SoundgenTest, FormatNamesAreWavAndOggOnly) {
    const struct {
        const char* name;
        std::optional<SoundRecipes::Format> format;
    } cases[] = {{"wav", SoundRecipes::Format::kWav},
                 {"ogg", SoundRecipes::Format::kOgg},
                 {"OGG", std::nullopt},
                 {"mp3", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(SoundRecipes::ParseFormat(c.name), c.format) << c.name;
}

TEST(SoundgenTest, WriteAllIntoAnUnwritablePlaceFails) {
    TempFolder dir;
    // A regular file stands where a parent folder is needed, so "file/sub" cannot be created
    // whatever the user's permissions are.
    WriteBytes(dir.Path("file"), {'x'});
    EXPECT_FALSE(SoundRecipes::WriteAll(dir.Path("file/sub")));
}

}  // namespace
