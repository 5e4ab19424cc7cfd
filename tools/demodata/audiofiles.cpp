/*
 * Builds the demo's sound files in memory. WavFile writes PCM WAV bytes by hand: samples are
 * converted first, then a RIFF body is laid out with an optional LIST chunk before "fmt ", and
 * then "data". OggFile encodes the same kind of samples through vorbisenc and the Ogg stream
 * calls, gathering every page into one byte vector. It returns an empty vector when the encoder
 * cannot be set up.
 */
#include "audiofiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "platform/bytes.h"

namespace demo {
namespace {

using bytes::AppendLe16;
using bytes::AppendLe32;
// Copies exactly four characters, so a tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WavFile(int channels, int rate, const std::vector<float>& samples, int bits, bool listFirst) {
  std::vector<uint8_t> pcm;
  for (float v : samples) {
    // Samples are clamped to [-1, 1]. 8-bit output is unsigned around 128, so -1, 0 and 1 give 1,
    // 128 and 255; 16-bit output is signed, ±32767.
    double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    if (bits == 8) {
      pcm.push_back(static_cast<uint8_t>(std::lround(128 + c * 127)));
    } else {
      AppendLe16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
  }
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (listFirst) {
    static const char kName[] = "velkor demo";  // with its terminating NUL: 12 bytes, even
    PutTag(body, "LIST");
    // The LIST size counts "INFO" (4), the INAM chunk header (8) and the 12-byte name: 24.
    AppendLe32(body, 4 + 8 + sizeof kName);
    PutTag(body, "INFO");
    PutTag(body, "INAM");
    AppendLe32(body, sizeof kName);
    for (char c : kName) body.push_back(static_cast<uint8_t>(c));
  }
  // Bytes per sample frame, for example 2 channels × 16 bits / 8 = 4. The byte rate below is then
  // 4 × rate.
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  PutTag(body, "fmt ");
  AppendLe32(body, 16);
  // Format 1 is plain PCM.
  AppendLe16(body, 1);
  AppendLe16(body, static_cast<uint32_t>(channels));
  AppendLe32(body, static_cast<uint32_t>(rate));
  AppendLe32(body, block * static_cast<uint32_t>(rate));
  AppendLe16(body, block);
  AppendLe16(body, static_cast<uint32_t>(bits));
  PutTag(body, "data");
  AppendLe32(body, static_cast<uint32_t>(pcm.size()));
  body.insert(body.end(), pcm.begin(), pcm.end());
  // RIFF chunks have even lengths. The pad byte is left out of the data size but counted in the
  // RIFF size.
  if (pcm.size() % 2) body.push_back(0);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  AppendLe32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Ogg Vorbis through vorbisenc, with a fixed stream serial so every build makes the same file.
std::vector<uint8_t> OggFile(int channels, int rate, const std::vector<float>& samples, float quality, int serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // If the encoder rejects these settings, the empty vector is returned.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "velkor demo");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);  // fixed, so the file is the same on every build

  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  // The three header packets come first, and the flush puts them on their own pages before any
  // audio.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append(page);

  // Frames are whole sets of one sample per channel; samples left over past the last full frame
  // are dropped.
  const int frames = static_cast<int>(samples.size()) / channels;
  constexpr int kChunk = 4096;
  bool eos = false;
  for (int at = 0; !eos;) {
    // Samples go in 4096 frames at a time. Once all are written, n is zero or less and wrote(0)
    // marks the end, so the encoder emits its last blocks.
    int n = std::min(kChunk, frames - at);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<std::size_t>(at + i) * channels + c];
      }
      vorbis_analysis_wrote(&vd, n);
      at += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        // Pages are taken until the one flagged end of stream; after that the loop stops.
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // If the end-of-stream page did not come out as a full page, the flush forces out what is
    // left.
    if (n <= 0 && !eos) {
      while (ogg_stream_flush(&os, &page) != 0) append(page);
      eos = true;
    }
  }
  // Cleared in reverse order of their set-up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace demo
