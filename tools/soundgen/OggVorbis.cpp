#include "tools/soundgen/OggVorbis.h"

#include <algorithm>
#include <string>

#include <vorbis/vorbisenc.h>

namespace OggVorbis {
namespace {

// libvorbis's state, released in reverse order whatever path leaves Encode.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool analysing = false;
    bool streaming = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streaming)
            ogg_stream_clear(&stream);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

engine::Result<std::vector<uint8_t>> Encode(const engine::WavFile& clip, float quality,
                                            uint32_t serial) {
    const int channels = clip.channels();
    if (clip.frames() == 0)
        return engine::Error{"an empty clip has no Ogg Vorbis form"};
    Encoder e;
    if (const int rc = vorbis_encode_init_vbr(&e.info, channels, clip.sampleRate(), quality);
        rc != 0)
        return engine::Error{"the Vorbis encoder refuses " + std::to_string(channels) +
                             " channel(s) at " + std::to_string(clip.sampleRate()) +
                             " Hz, quality " + std::to_string(quality) + " (" + std::to_string(rc) +
                             ")"};
    vorbis_comment_add_tag(&e.comment, "ENCODER", "coinpusher-soundgen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.analysing = true;
    ogg_stream_init(&e.stream, static_cast<int>(serial));
    e.streaming = true;

    std::vector<uint8_t> out;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, as decoders expect.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Append(out, page);

    const std::vector<int16_t>& samples = clip.samples();
    const size_t frames = clip.frames();
    constexpr size_t kBlock = 4096;
    ogg_packet packet;
    for (size_t at = 0;; at += kBlock) {
        const size_t n = at < frames ? std::min(kBlock, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] =
                        samples[(at + f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
                        32768.f;
        }
        // A write of no frames marks the end of the stream.
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0)
                    Append(out, page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&e.stream, &page) != 0)
        Append(out, page);
    return out;
}

}  // namespace OggVorbis
