/*
 * Encodes 16-bit mono samples into an Ogg Vorbis file held in memory. Samples pass through the
 * Vorbis analysis in chunks, come out as blocks, then packets, and are gathered into Ogg pages
 * that are appended to the result. The three header packets must enter the stream before any
 * audio.
 */
#include "tools/OggEncode.h"

#include <vorbis/vorbisenc.h>

namespace tools {

std::vector<std::uint8_t> OggVorbisBytes(const std::vector<std::int16_t>& samples, int rate, float quality) {
    std::vector<std::uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // The encoder refuses rates or qualities it has no mode for; the caller then gets an empty
    // vector.
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "School Run soundgen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5C4001); // fixed, so that a rebuild gives the same file

    // A page only points into the stream's own buffers, so its bytes are copied before the next
    // call on the stream.
    auto write = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The headers end a page of their own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) write(page);

    constexpr size_t Chunk = 4096;
    for (size_t at = 0;; at += Chunk) {
        // 10000 samples give chunks of 4096, 4096 and 1808, then a count of 0 that ends the loop.
        // Empty input goes straight to that last round.
        const size_t count = at < samples.size() ? std::min(Chunk, samples.size() - at) : 0;
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // the end of the stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // Scales to -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes 0.5.
            for (size_t i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(samples[at + i]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        }
        // Also runs after the end mark, which releases the blocks still held back by the analysis.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) write(page);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) write(page);

    // The block and the analysis state refer to the info, so the info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace tools
