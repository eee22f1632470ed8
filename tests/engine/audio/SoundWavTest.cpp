/*
 * Tests the WAV reader and writer from both sides. Files written by WavFile are checked byte by
 * byte against the header layout, while files assembled here from single chunks let the parser
 * meet orders, sizes and formats that the writer is not asked for. The helpers build bottom up:
 * numbers and tags form chunks, and chunks are joined behind a RIFF header. The last test takes
 * the same data through the disk.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "engine/audio/WavFile.h"

namespace {

using engine::WavFile;

std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// Lowest byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void Append32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

void AppendAll(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) {
    for (uint8_t v : more)
        b.push_back(v);
}

// A hand-built file: RIFF header, the given chunks in order.
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    AppendTag(body, "WAVE");
    for (const auto& c : chunks)
        AppendAll(body, c);
    std::vector<uint8_t> out;
    AppendTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself but counts "WAVE", so a file
    // without chunks declares 4.
    Append32(out, static_cast<uint32_t>(body.size()));
    AppendAll(out, body);
    return out;
}

std::vector<uint8_t> Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> c;
    AppendTag(c, "fmt ");
    // Size of the fields that follow, without the tag and this number: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    Append32(c, 16);
    Append16(c, format);
    Append16(c, channels);
    Append32(c, rate);
    // Bytes per second: for 22050 Hz, 2 channels and 16 bits this is 22050 * 2 * 16 / 8 = 88200.
    Append32(c, rate * channels * bits / 8);
    Append16(c, static_cast<uint16_t>(channels * bits / 8));
    Append16(c, bits);
    return c;
}

// `declaredExtra` raises only the size in the header, not the bytes that follow, so a chunk can
// claim more than it holds.
std::vector<uint8_t> Data(const std::vector<int16_t>& samples, int declaredExtra = 0) {
    std::vector<uint8_t> c;
    AppendTag(c, "data");
    Append32(c, static_cast<uint32_t>(samples.size() * 2 + declaredExtra));
    for (int16_t s : samples)
        Append16(c, static_cast<uint16_t>(s));
    return c;
}

TEST(SoundWavTest, HeaderFieldsDescribeSixteenBitPcm) {
    const WavFile wav(22050, 2, {1, -1, 32767, -32768, 0, 5});
    const std::vector<uint8_t> b = wav.Bytes();
    // 44 bytes of header, then six samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1u);           // PCM
    EXPECT_EQ(Le16(b, 22), 2u);           // channels
    EXPECT_EQ(Le32(b, 24), 22050u);       // rate
    EXPECT_EQ(Le32(b, 28), 22050u * 4u);  // bytes per second
    EXPECT_EQ(Le16(b, 32), 4u);           // bytes per frame
    EXPECT_EQ(Le16(b, 34), 16u);          // bits
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(Le32(b, 40), 12u);
    // The fourth sample starts 6 bytes into the data. Its bytes 00 80 read as 0x8000, the bit
    // pattern of -32768.
    EXPECT_EQ(Le16(b, 44 + 6), 0x8000u);  // little-endian -32768
}

TEST(SoundWavTest, ParseReadsBackWhatBytesWrote) {
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    auto parsed = WavFile::Parse(WavFile(44100, 1, samples).Bytes());
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed.value().sampleRate(), 44100);
    EXPECT_EQ(parsed.value().channels(), 1);
    EXPECT_EQ(parsed.value().samples(), samples);
    EXPECT_EQ(parsed.value().frames(), samples.size());
}

TEST(SoundWavTest, ParseSkipsOtherChunksIncludingOddSizedOnes) {
    std::vector<uint8_t> list;
    AppendTag(list, "LIST");
    // The declared size is 3 although 4 bytes follow. A parser that steps by 3 alone lands on the
    // pad byte and misreads the next tag. The chunk is placed before and after the format to test
    // both gaps.
    Append32(list, 3);
    AppendAll(list, {'a', 'b', 'c', 0});  // odd size, one pad byte
    auto parsed = WavFile::Parse(Riff({list, Fmt(1, 1, 8000, 16), list, Data({7, -7, 9})}));
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed.value().samples(), (std::vector<int16_t>{7, -7, 9}));
    EXPECT_EQ(parsed.value().sampleRate(), 8000);
}

TEST(SoundWavTest, DamagedOrUnsupportedFilesAreRefusedSayingWhy) {
    const std::vector<uint8_t> good = WavFile(44100, 1, {1, 2, 3, 4}).Bytes();
    // Four samples make 8 data bytes. With 3 cut off, 5 remain while the header still declares 8.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each row must fail for its own reason, so the remaining parts are kept valid where possible.
    // "half a frame" has three samples for two channels, which is 6 bytes at 4 per frame. The last
    // row declares 4 + 2^30 bytes but holds 4, so the size has to be checked against the file
    // before it is used.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"no chunks", Riff({}), "no format chunk"},
        {"no data", Riff({Fmt(1, 1, 44100, 16)}), "no data chunk"},
        {"data first", Riff({Data({1, 2}), Fmt(1, 1, 44100, 16)}), "before the format"},
        {"8-bit", Riff({Fmt(1, 1, 44100, 8), Data({1})}), "16-bit"},
        {"float", Riff({Fmt(3, 1, 44100, 32), Data({1, 2})}), "uncompressed PCM"},
        {"3 channels", Riff({Fmt(1, 3, 44100, 16), Data({1, 2, 3})}), "mono or stereo"},
        {"rate 0", Riff({Fmt(1, 1, 0, 16), Data({1})}), "sample rate"},
        {"half a frame", Riff({Fmt(1, 2, 44100, 16), Data({1, 2, 3})}), "whole number of frames"},
        {"truncated", truncated, "truncated"},
        {"size beyond file", Riff({Fmt(1, 1, 44100, 16), Data({1, 2}, 1 << 30)}), "truncated"},
    };
    for (const Case& c : cases) {
        auto parsed = WavFile::Parse(c.bytes);
        ASSERT_FALSE(parsed) << c.what;
        EXPECT_NE(parsed.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << parsed.error().message;
    }
}

TEST(SoundWavTest, WriteReplacesTheFileWholeAndReadFindsIt) {
    TempFolder dir;
    const std::string path = dir.Path("clip.wav");
    // Old content of another length shows whether the write replaces the file or leaves bytes
    // behind.
    WriteBytes(path, {'o', 'l', 'd'});
    ASSERT_TRUE(WavFile(44100, 1, {5, 6, 7}).Write(path));
    // No temporary file may be left beside the target after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    auto read = WavFile::Read(path);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read.value().samples(), (std::vector<int16_t>{5, 6, 7}));

    // The parent folder does not exist, so the write has to report failure.
    EXPECT_FALSE(WavFile(44100, 1, {1}).Write(dir.Path("missing/clip.wav")));
    auto absent = WavFile::Read(dir.Path("absent.wav"));
    ASSERT_FALSE(absent);
    EXPECT_NE(absent.error().message.find("absent.wav"), std::string::npos);
}

}  // namespace
