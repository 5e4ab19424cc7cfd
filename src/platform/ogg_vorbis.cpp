/*
 * Decodes Ogg Vorbis with vorbisfile, which reads from an fs::File through read, seek and tell
 * callbacks working on the position held in State. Open checks the file, hands State to
 * ov_open_callbacks and records the current stream's channels and rate. Read then returns 16-bit
 * samples and refuses any chained link whose format differs. No close callback is given, so the
 * file is closed by Close.
 */
#include "platform/ogg.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "platform/file.h"

namespace audio {

struct OggDecoder::State {
  fs::File file;
  int64_t size = 0;
  // Reads advance this offset and seeks only move it, so it may pass size; reads from there return
  // 0.
  int64_t pos = 0;
  OggVorbis_File vf{};
  bool open = false;
  int link = -1;  // logical stream of the last read
};

namespace {

// vorbisfile reads through these, so every read is bounded by the file's size.
size_t ReadCallback(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* s = static_cast<OggDecoder::State*>(source);
  if (size == 0 || nmemb == 0) return 0;
  // Caps the item count so size × nmemb cannot overflow before it is trimmed to what is left of
  // the file.
  if (nmemb > static_cast<size_t>(INT64_MAX) / size) nmemb = static_cast<size_t>(INT64_MAX) / size;
  int64_t want = static_cast<int64_t>(size * nmemb);
  int64_t left = s->size - s->pos;
  if (left <= 0) return 0;
  if (want > left) want = left;
  int64_t got = s->file.ReadAt(s->pos, ptr, want);
  if (got <= 0) return 0;
  s->pos += got;
  // Partial items: vorbisfile asks with size 1, so this only trims a foreign caller's tail.
  return static_cast<size_t>(got) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggDecoder::State*>(source);
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = s->pos; break;
    case SEEK_END: base = s->size; break;
    default: return -1;
  }
  // Refuses a target that overflows int64 or falls before the start: SEEK_CUR −10 at pos 4 fails
  // and pos stays 4.
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
  s->pos = base + offset;
  return 0;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<OggDecoder::State*>(source)->pos); }

const char* OpenErrorText(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "Vorbis version mismatch";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "not an Ogg Vorbis stream";
  }
}

}  // namespace

OggDecoder::OggDecoder() : state_(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() { Close(); }

bool OggDecoder::Open(const std::string& nativePath) {
  // Reopening releases the previous stream and file first and sets channels and rate back to 0.
  Close();
  error_.clear();
  if (!state_->file.Open(nativePath)) {
    error_ = "cannot open the file";
    return false;
  }
  state_->size = state_->file.Size();
  state_->pos = 0;
  if (state_->size <= 0) {
    state_->file.Close();
    error_ = "empty file";
    return false;
  }
  ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
  int rc = ov_open_callbacks(state_.get(), &state_->vf, nullptr, 0, callbacks);
  if (rc < 0) {
    // On failure vorbisfile has already cleared its state.
    state_->file.Close();
    error_ = OpenErrorText(rc);
    return false;
  }
  state_->open = true;
  // −1 matches no link, so the first read that returns samples checks its link's format.
  state_->link = -1;
  // Index −1 asks for the current link; when it gives nothing, channels and rate stay 0 as Close
  // left them.
  if (const vorbis_info* info = ov_info(&state_->vf, -1)) {
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
  }
  return true;
}

void OggDecoder::Close() {
  if (state_->open) ov_clear(&state_->vf);
  state_->open = false;
  state_->file.Close();
  state_->size = state_->pos = 0;
  channels_ = rate_ = 0;
}

bool OggDecoder::IsOpen() const { return state_->open; }

int OggDecoder::Read(void* out, int n) {
  if (!state_->open) return -1;
  // Whole frames only: with 2 channels a frame is 4 bytes, so n = 1023 becomes 1020; 0 reported
  // channels counts as 2.
  int frameBytes = (channels_ > 0 ? channels_ : 2) * 2;
  n -= n % frameBytes;
  if (n <= 0) return 0;
  int link = 0;
  // Asks for little-endian, 2-byte, signed samples; link receives the logical stream these bytes
  // came from.
  long got = ov_read(&state_->vf, static_cast<char*>(out), n, 0, 2, 1, &link);
  if (got == OV_HOLE) {
    error_ = "gap in the stream";
    return -1;
  }
  if (got < 0) {
    error_ = "damaged stream";
    return -1;
  }
  if (got > 0 && link != state_->link) {
    // A chained file may switch format; samples in another layout would be noise.
    const vorbis_info* info = ov_info(&state_->vf, link);
    if (!info || info->channels != channels_ || info->rate != rate_) {
      error_ = "the stream changes format";
      return -1;
    }
    state_->link = link;
  }
  return static_cast<int>(got);
}

bool OggDecoder::SeekToStart() {
  if (!state_->open) return false;
  if (ov_pcm_seek(&state_->vf, 0) != 0) {
    error_ = "cannot seek";
    return false;
  }
  return true;
}

}  // namespace audio
