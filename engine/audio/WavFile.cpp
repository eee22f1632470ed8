/*
 * Converts between interleaved 16-bit samples and RIFF/WAVE bytes, in memory or on disk. Going
 * out, Write takes the complete image from Bytes, stores it under a temporary name and renames it
 * over the target. Coming in, Read checks the size, loads the file and hands it to Parse, which
 * walks the chunks until it meets the sample data. The Get helpers and TagIs do no bounds checks,
 * so Parse must prove that the bytes exist before it calls them.
 */
#include "engine/audio/WavFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
// With this code the real encoding stands in a sub-format field further into the format chunk, so
// Parse has to look there as well.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Files larger than this are not sound clips.
constexpr uint64_t kMaxFileBytes = 512ull << 20;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// Precondition: at + 2 <= b.size(). The low byte comes first, so the bytes 0x34 0x12 give 0x1234.
uint16_t Get16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t Get32(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened to unsigned before shifting; as a promoted int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Compares exactly four bytes, so the tag must have four characters and at + 4 must lie within the
// buffer.
bool TagIs(std::span<const uint8_t> b, size_t at, std::string_view tag) {
    return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

}  // namespace

WavFile::WavFile(int sampleRate, int channels, std::vector<int16_t> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

// Every size field is derived from the sample count. 100 stereo frames are 200 samples, so
// dataBytes is 400, blockAlign is 4 and the result is 444 bytes long.
std::vector<uint8_t> WavFile::Bytes() const {
    const auto dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    const auto blockAlign = static_cast<uint16_t>(channels_ * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, the first 8 bytes: 44 - 8 = 36 header
    // bytes plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<uint16_t>(channels_));
    Put32(out, static_cast<uint32_t>(sampleRate_));
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    Put32(out, static_cast<uint32_t>(sampleRate_) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    // Two bytes per sample make the data length even, so no padding byte has to follow.
    for (int16_t s : samples_)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

Status WavFile::Write(const std::string& path) const {
    const std::vector<uint8_t> bytes = Bytes();
    // The temporary file sits beside the target so that the rename stays within one folder and
    // needs no copy between file systems.
    const std::string temp = path + ".part";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            return Error{"cannot write " + temp};
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        // Write errors may surface only when buffered bytes leave the stream, so flush is checked
        // before the old file is replaced.
        if (!f.flush())
            return Error{"cannot write " + temp};
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Error{"cannot replace " + path};
    }
    return Status::Ok();
}

// Walks the chunks from offset 12, remembering the format until the data chunk arrives, and
// returns at the first data chunk. The overall size stored at offset 4 is not consulted; the
// bounds come from the span itself.
Result<WavFile> WavFile::Parse(std::span<const uint8_t> b) {
    if (b.size() < 12 || !TagIs(b, 0, "RIFF") || !TagIs(b, 8, "WAVE"))
        return Error{"not a RIFF/WAVE file"};
    bool haveFormat = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // A chunk header takes 8 bytes, so a shorter tail ends the walk.
    while (at + 8 <= b.size()) {
        const uint32_t size = Get32(b, at + 4);
        const size_t body = at + 8;
        if (TagIs(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size())
                return Error{"format chunk is too short"};
            const uint16_t format = Get16(b, body);
            channels = Get16(b, body + 2);
            rate = Get32(b, body + 4);
            const uint16_t bits = Get16(b, body + 14);
            // The sub-format code occupies body + 24 and body + 25, hence the separate check up to
            // body + 26; the check above covers just the first 16 bytes.
            if (format == kFormatExtensible && size >= 40 && body + 26 <= b.size())
                // The sub-format GUID starts with the plain format code.
                if (Get16(b, body + 24) == kFormatPcm)
                    haveFormat = true;
            if (format == kFormatPcm)
                haveFormat = true;
            if (!haveFormat)
                return Error{"only uncompressed PCM is supported (format " +
                             std::to_string(format) + ")"};
            if (bits != 16)
                return Error{"only 16-bit samples are supported (got " + std::to_string(bits) +
                             ")"};
            // This also keeps frameBytes below from being zero, which the modulo relies on.
            if (channels != 1 && channels != 2)
                return Error{"only mono or stereo is supported (got " + std::to_string(channels) +
                             " channels)"};
            if (rate == 0 || rate > 384000)
                return Error{"implausible sample rate " + std::to_string(rate)};
        } else if (TagIs(b, at, "data")) {
            // The channel count is needed to check for whole frames, so the format chunk has to
            // come first.
            if (!haveFormat)
                return Error{"data chunk before the format chunk"};
            // The sum is made in 64 bits so that a huge declared size cannot wrap round and pass
            // the test.
            if (body + static_cast<uint64_t>(size) > b.size())
                return Error{"file is truncated: the data chunk needs " + std::to_string(size) +
                             " bytes, " + std::to_string(b.size() - body) + " remain"};
            const size_t frameBytes = 2u * channels;
            // A stereo chunk of 6 bytes fails, as 6 % 4 is 2; an empty chunk passes and gives a
            // clip with no frames.
            if (size % frameBytes != 0)
                return Error{"data chunk is not a whole number of frames"};
            std::vector<int16_t> samples(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(Get16(b, body + 2 * i));
            return WavFile(static_cast<int>(rate), channels, std::move(samples));
        }
        // Chunks are padded to an even size.
        at = body + static_cast<size_t>(size) + (size & 1u);
    }
    // Reaching the end means no data chunk was met; the message tells whether a format was at
    // least found.
    return Error{haveFormat ? "no data chunk" : "no format chunk"};
}

Result<WavFile> WavFile::Read(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Error{"cannot read " + path + ": " + ec.message()};
    // The size is tested before loading, so an oversized file never fills memory.
    if (size > kMaxFileBytes)
        return Error{path + " is too large for a sound clip"};
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return Error{"cannot open " + path};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    auto parsed = Parse(bytes);
    if (!parsed)
        return Error{path + ": " + parsed.error().message};
    return parsed;
}

}  // namespace engine
