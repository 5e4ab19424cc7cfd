#include "platform/movie.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace movie {
namespace {

constexpr int kSlots = 4;                       // decoded frames in flight, the shown one included
constexpr int kSoundRate = audio::kMixRate;     // resampled to the mixer's rate: no conversion there
constexpr int kSoundBlock = 4;                  // 16-bit stereo
constexpr uint32_t kRingBytes = kSoundRate * kSoundBlock;  // one second
constexpr uint32_t kRingGuard = 4096;           // never write right up to the play cursor
constexpr std::size_t kMaxQueuedPackets = 512;  // per stream, while the other stream is read
constexpr auto kIdleWait = std::chrono::milliseconds(5);
constexpr int64_t kMaxGapMs = 5000;            // a longer jump between frames is a broken timestamp
constexpr int64_t kMaxSoundTailMs = 3000;      // sound that claims to run on longer is cut there
constexpr int64_t kSaneTimestamp = int64_t{1} << 52;

// Milliseconds of `ts` after `start`; nothing when either is missing or absurd.
std::optional<int64_t> MsAfter(int64_t ts, int64_t start, AVRational timeBase) {
  if (ts == AV_NOPTS_VALUE || ts <= -kSaneTimestamp || ts >= kSaneTimestamp || start <= -kSaneTimestamp ||
      start >= kSaneTimestamp || timeBase.num <= 0 || timeBase.den <= 0)
    return std::nullopt;
  return av_rescale_q(ts - start, timeBase, AVRational{1, 1000});
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void QuietFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

class FfmpegDecoder final : public Decoder {
 public:
  ~FfmpegDecoder() override;

  bool Init(const std::string& path, const Options& options, OpenResult* result);

  const Info& GetInfo() const override { return info_; }
  const Frame* TakeDue(int64_t ms, uint32_t waitMs) override;
  void Recycle(const Frame* frame) override;
  bool VideoDone() const override;
  int64_t EndMs() const override;
  void PlaySound(bool play) override;

 private:
  struct Slot {
    std::vector<uint8_t> rows;
    Frame frame;
  };

  void Fail(OpenResult* result, OpenStatus status, int32_t code, const std::string& why);
  bool OpenSound(const Options& options);
  bool SetUpResampler(const AVChannelLayout& layout, int format, int rate);

  void Run();
  bool DemuxOne();
  bool StepVideo();
  bool StepSound();
  bool WriteSound(const uint8_t* bytes, uint32_t n);
  uint32_t RingSpace();
  void FinishVideo(int slot);

  // ---- set up by Init, read-only afterwards ----
  Info info_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  int videoIndex_ = -1;
  int soundIndex_ = -1;
  int64_t videoStart_ = 0;
  int64_t soundStart_ = 0;
  int64_t frameMs_ = 33;
  std::size_t frameBytes_ = 0;  // of one slot's rows
  std::unique_ptr<audio::Buffer> ring_;

  // ---- decoder thread only ----
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVChannelLayout swrLayout_{};  // what swr_ was made for
  int swrFormat_ = -1;
  int swrRate_ = 0;
  AVFrame* decoded_ = nullptr;
  std::deque<PacketPtr> videoPackets_;
  std::deque<PacketPtr> soundPackets_;
  bool demuxDone_ = false;
  bool videoFlushed_ = false;
  bool soundFlushed_ = false;
  bool soundDone_ = false;
  int64_t lastPtsMs_ = -1;
  std::vector<uint8_t> pending_;  // resampled sound not yet in the ring
  std::size_t pendingAt_ = 0;
  uint32_t ringWrite_ = 0;        // byte offset of the next write
  uint32_t ringAhead_ = 0;        // bytes written and not yet played
  uint32_t ringLastCursor_ = 0;
  std::vector<uint8_t> silence_;

  // ---- shared, under mutex_ ----
  mutable std::mutex mutex_;
  std::condition_variable decoderWake_;
  std::condition_variable frameReady_;
  std::array<Slot, kSlots> slots_;
  std::array<int, kSlots> ready_{};  // FIFO of slot indices, oldest first
  int readyCount_ = 0;
  std::array<int, kSlots> free_{};
  int freeCount_ = 0;
  bool videoEnded_ = false;          // the decoder will deliver no more frames
  int64_t videoEndMs_ = 0;
  int64_t soundEndMs_ = 0;

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

FfmpegDecoder::~FfmpegDecoder() {
  stop_.store(true);
  {
    std::lock_guard lock(mutex_);
    decoderWake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  if (ring_) ring_->Stop();
  ring_.reset();
  videoPackets_.clear();
  soundPackets_.clear();
  av_frame_free(&decoded_);
  sws_freeContext(sws_);
  swr_free(&swr_);
  av_channel_layout_uninit(&swrLayout_);
  avcodec_free_context(&video_);
  avcodec_free_context(&sound_);
  avformat_close_input(&format_);
}

void FfmpegDecoder::Fail(OpenResult* result, OpenStatus status, int32_t code, const std::string& why) {
  result->status = status;
  result->code = code;
  result->message = why;
}

bool FfmpegDecoder::Init(const std::string& path, const Options& options, OpenResult* result) {
  QuietFfmpeg();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    Fail(result, OpenStatus::kNotFound, kErrNotFound, "no such file");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(result, OpenStatus::kUnreadable, AVERROR(EISDIR), "not a file");
    return false;
  }

  // Only the local file, whatever the name looks like.
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  const std::string url = "file:" + path;
  int r = avformat_open_input(&format_, url.c_str(), nullptr, &opts);
  av_dict_free(&opts);
  if (r < 0) {
    format_ = nullptr;
    Fail(result, OpenStatus::kUnreadable, r, "cannot open: " + ErrorText(r));
    return false;
  }
  r = avformat_find_stream_info(format_, nullptr);
  if (r < 0) {
    Fail(result, OpenStatus::kUnreadable, r, "cannot read the streams: " + ErrorText(r));
    return false;
  }

  const AVCodec* codec = nullptr;
  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (videoIndex_ < 0 || !codec) {
    Fail(result, OpenStatus::kNoVideo, kErrCannotConnect, "no video stream with a decoder");
    return false;
  }
  AVStream* vs = format_->streams[videoIndex_];
  video_ = avcodec_alloc_context3(codec);
  if (!video_ || avcodec_parameters_to_context(video_, vs->codecpar) < 0) {
    Fail(result, OpenStatus::kNoVideo, kErrCannotConnect, "cannot set up the video decoder");
    return false;
  }
  video_->thread_count = 1;
  video_->pkt_timebase = vs->time_base;
  r = avcodec_open2(video_, codec, nullptr);
  if (r < 0) {
    Fail(result, OpenStatus::kNoVideo, kErrCannotConnect, "cannot open the video decoder: " + ErrorText(r));
    return false;
  }
  const int w = vs->codecpar->width, h = vs->codecpar->height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    Fail(result, OpenStatus::kNoVideo, kErrCannotConnect,
         "picture size " + std::to_string(w) + " x " + std::to_string(h) + " out of range");
    return false;
  }
  info_.width = w;
  info_.height = h;
  info_.pitch = (w * 3 + 3) & ~3;
  videoStart_ = vs->start_time == AV_NOPTS_VALUE || std::abs(vs->start_time) >= kSaneTimestamp ? 0 : vs->start_time;
  AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) frameMs_ = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    info_.durationMs = static_cast<int32_t>(std::min<int64_t>(format_->duration / 1000, INT32_MAX));
  } else if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0) {
    info_.durationMs = static_cast<int32_t>(
        std::min<int64_t>(av_rescale_q(vs->duration, vs->time_base, AVRational{1, 1000}), INT32_MAX));
  }

  decoded_ = av_frame_alloc();
  if (!decoded_) {
    Fail(result, OpenStatus::kNoVideo, AVERROR(ENOMEM), "out of memory");
    return false;
  }
  // The slots' pixels are made by the decoder thread as it first fills each: opening stays quick.
  frameBytes_ = static_cast<std::size_t>(info_.pitch) * h;
  for (int i = 0; i < kSlots; ++i) free_[freeCount_++] = i;

  if (options.withSound) info_.hasAudio = OpenSound(options);
  // Other streams are never decoded; the demuxer may drop their packets early.
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (static_cast<int>(i) != videoIndex_ && static_cast<int>(i) != soundIndex_)
      format_->streams[i]->discard = AVDISCARD_ALL;
  }

  thread_ = std::thread([this] { Run(); });
  return true;
}

bool FfmpegDecoder::OpenSound(const Options& options) {
  // The loader always names the mixer: the module reaches nothing of the program's by name.
  if (!options.mixer) return false;
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, &codec, 0);
  if (index < 0 || !codec) return false;
  AVStream* as = format_->streams[index];
  sound_ = avcodec_alloc_context3(codec);
  if (!sound_ || avcodec_parameters_to_context(sound_, as->codecpar) < 0) return false;
  sound_->thread_count = 1;
  sound_->pkt_timebase = as->time_base;
  if (avcodec_open2(sound_, codec, nullptr) < 0 || sound_->sample_rate <= 0 || sound_->ch_layout.nb_channels <= 0) {
    avcodec_free_context(&sound_);
    return false;
  }
  if (!SetUpResampler(sound_->ch_layout, sound_->sample_fmt, sound_->sample_rate)) {
    avcodec_free_context(&sound_);
    return false;
  }
  audio::Mixer& mixer = *options.mixer;
  audio::PcmFormat pcm;
  pcm.channels = 2;
  pcm.sampleRate = kSoundRate;
  pcm.bitsPerSample = 16;
  ring_ = mixer.CreateBuffer(pcm, kRingBytes);
  if (!ring_ || ring_->Size() != kRingBytes) {
    ring_.reset();
    swr_free(&swr_);
    avcodec_free_context(&sound_);
    return false;
  }
  ring_->SetVolume(std::clamp(options.volume, audio::kVolumeSilent, audio::kVolumeMax));
  soundIndex_ = index;
  soundStart_ = as->start_time == AV_NOPTS_VALUE || std::abs(as->start_time) >= kSaneTimestamp ? 0 : as->start_time;
  silence_.assign(kRingBytes, 0);
  return true;
}

// (Re)builds the resampler for sound of this layout, sample format and rate.
bool FfmpegDecoder::SetUpResampler(const AVChannelLayout& layout, int format, int rate) {
  swr_free(&swr_);
  av_channel_layout_uninit(&swrLayout_);
  swrFormat_ = -1;
  swrRate_ = 0;
  if (rate <= 0 || rate > 768000 || layout.nb_channels <= 0 || layout.nb_channels > 64 || format < 0) return false;
  AVChannelLayout in{};
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, layout.nb_channels);
  else if (av_channel_layout_copy(&in, &layout) < 0) return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  const bool ok = swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &in,
                                      static_cast<AVSampleFormat>(format), rate, 0, nullptr) >= 0 &&
                  swr_init(swr_) >= 0;
  av_channel_layout_uninit(&in);
  if (!ok) {
    swr_free(&swr_);
    return false;
  }
  av_channel_layout_copy(&swrLayout_, &layout);
  swrFormat_ = format;
  swrRate_ = rate;
  return true;
}

// ---- main thread ----

const Frame* FfmpegDecoder::TakeDue(int64_t ms, uint32_t waitMs) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  int chosen = -1;
  for (;;) {
    bool dropped = false;
    while (readyCount_ > 0 && slots_[ready_[0]].frame.ptsMs <= ms) {
      if (chosen >= 0) {
        free_[freeCount_++] = chosen;
        dropped = true;
      }
      chosen = ready_[0];
      std::move(ready_.begin() + 1, ready_.begin() + readyCount_, ready_.begin());
      --readyCount_;
    }
    if (dropped || chosen >= 0) decoderWake_.notify_one();
    // A later frame is waiting, or there will be none: the choice is final.
    if (readyCount_ > 0 || videoEnded_ || waitMs == 0) break;
    if (frameReady_.wait_until(lock, deadline) == std::cv_status::timeout) break;
  }
  return chosen >= 0 ? &slots_[chosen].frame : nullptr;
}

void FfmpegDecoder::Recycle(const Frame* frame) {
  if (!frame) return;
  std::lock_guard lock(mutex_);
  for (int i = 0; i < kSlots; ++i) {
    if (&slots_[i].frame == frame) {
      free_[freeCount_++] = i;
      decoderWake_.notify_one();
      return;
    }
  }
}

bool FfmpegDecoder::VideoDone() const {
  std::lock_guard lock(mutex_);
  return videoEnded_ && readyCount_ == 0;
}

int64_t FfmpegDecoder::EndMs() const {
  std::lock_guard lock(mutex_);
  return std::max(videoEndMs_, std::min(soundEndMs_, videoEndMs_ + kMaxSoundTailMs));
}

void FfmpegDecoder::PlaySound(bool play) {
  if (!ring_) return;
  if (play) ring_->Play(true);
  else ring_->Stop();
}

// ---- decoder thread ----

void FfmpegDecoder::Run() {
  while (!stop_.load()) {
    bool progressed = StepVideo();
    if (StepSound()) progressed = true;
    if (!progressed) {
      std::unique_lock lock(mutex_);
      if (stop_.load() || (videoEnded_ && !ring_)) break;  // nothing left to do
      decoderWake_.wait_for(lock, kIdleWait);
    }
  }
}

// Reads one packet into its stream's queue. False at the end of the file.
bool FfmpegDecoder::DemuxOne() {
  if (demuxDone_) return false;
  PacketPtr packet(av_packet_alloc());
  if (!packet) {
    demuxDone_ = true;
    return false;
  }
  const int r = av_read_frame(format_, packet.get());
  if (r < 0) {
    // A read error ends the movie where it stands, like the end of the file.
    demuxDone_ = true;
    return false;
  }
  if (packet->stream_index == videoIndex_) {
    if (videoPackets_.size() >= kMaxQueuedPackets) videoPackets_.pop_front();
    videoPackets_.push_back(std::move(packet));
  } else if (packet->stream_index == soundIndex_) {
    const AVStream* as = format_->streams[soundIndex_];
    const auto start = MsAfter(packet->pts, soundStart_, as->time_base);
    const auto length = MsAfter(std::clamp<int64_t>(packet->duration, 0, 1 << 30), 0, as->time_base);
    if (start && length) {
      std::lock_guard lock(mutex_);
      soundEndMs_ = std::max(soundEndMs_, *start + *length);
    }
    // The sound cannot fall further behind than this while the pictures are read.
    if (soundPackets_.size() >= kMaxQueuedPackets) soundPackets_.pop_front();
    soundPackets_.push_back(std::move(packet));
  }
  return true;
}

void FfmpegDecoder::FinishVideo(int slot) {
  std::lock_guard lock(mutex_);
  if (slot >= 0) free_[freeCount_++] = slot;
  videoEnded_ = true;
  videoEndMs_ = lastPtsMs_ < 0 ? 0 : lastPtsMs_ + frameMs_;
  frameReady_.notify_all();
}

bool FfmpegDecoder::StepVideo() {
  int slot = -1;
  {
    std::lock_guard lock(mutex_);
    if (videoEnded_ || freeCount_ == 0) return false;
    slot = free_[--freeCount_];
  }
  for (;;) {
    if (stop_.load()) {
      std::lock_guard lock(mutex_);
      free_[freeCount_++] = slot;
      return false;
    }
    const int r = avcodec_receive_frame(video_, decoded_);
    if (r == 0) break;
    if (r != AVERROR(EAGAIN)) {
      FinishVideo(slot);  // the end, or a decoder that cannot go on
      return true;
    }
    if (videoPackets_.empty() && !DemuxOne()) {
      if (videoFlushed_) {
        FinishVideo(slot);
        return true;
      }
      videoFlushed_ = true;
      avcodec_send_packet(video_, nullptr);
      continue;
    }
    if (videoPackets_.empty()) continue;
    PacketPtr packet = std::move(videoPackets_.front());
    videoPackets_.pop_front();
    // A damaged packet is skipped; the decoder resynchronises on the next picture.
    avcodec_send_packet(video_, packet.get());
  }

  const AVStream* vs = format_->streams[videoIndex_];
  const auto t = MsAfter(decoded_->best_effort_timestamp, videoStart_, vs->time_base);
  int64_t ms;
  if (lastPtsMs_ < 0) ms = t && *t >= 0 && *t <= kMaxGapMs ? *t : 0;
  else if (!t) ms = lastPtsMs_ + frameMs_;               // no usable time: the next in line
  else if (*t < lastPtsMs_) ms = lastPtsMs_;              // never backwards
  else if (*t > lastPtsMs_ + kMaxGapMs) ms = lastPtsMs_ + frameMs_;  // a broken time must not hold the movie
  else ms = *t;
  lastPtsMs_ = ms;

  const int w = info_.width, h = info_.height;
  sws_ = sws_getCachedContext(sws_, decoded_->width, decoded_->height, static_cast<AVPixelFormat>(decoded_->format), w,
                              h, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  Slot& s = slots_[slot];
  if (s.rows.empty()) {
    s.rows.resize(frameBytes_);
    s.frame.rows = s.rows.data();
  }
  bool converted = false;
  if (sws_ && decoded_->width > 0 && decoded_->height > 0) {
    // Bottom-up rows: start at the last row and step backwards.
    uint8_t* dst[4] = {s.rows.data() + static_cast<std::size_t>(h - 1) * info_.pitch, nullptr, nullptr, nullptr};
    const int dstStride[4] = {-info_.pitch, 0, 0, 0};
    converted = sws_scale(sws_, decoded_->data, decoded_->linesize, 0, decoded_->height, dst, dstStride) == h;
  }
  av_frame_unref(decoded_);

  std::lock_guard lock(mutex_);
  if (!converted) {
    free_[freeCount_++] = slot;  // a frame that cannot be converted is dropped
    return true;
  }
  s.frame.ptsMs = ms;
  ready_[readyCount_++] = slot;
  frameReady_.notify_all();
  return true;
}

uint32_t FfmpegDecoder::RingSpace() {
  const uint32_t cursor = ring_->Position() % kRingBytes;
  const uint32_t played = (cursor + kRingBytes - ringLastCursor_) % kRingBytes;
  ringLastCursor_ = cursor;
  if (played > ringAhead_) {
    // The cursor ran past what was written: carry on from where it is.
    ringAhead_ = 0;
    ringWrite_ = cursor;
  } else {
    ringAhead_ -= played;
  }
  const uint32_t room = kRingBytes - ringAhead_;
  return room > kRingGuard ? (room - kRingGuard) / kSoundBlock * kSoundBlock : 0;
}

bool FfmpegDecoder::WriteSound(const uint8_t* bytes, uint32_t n) {
  if (n == 0 || !ring_->Write(ringWrite_, bytes, n)) return false;
  ringWrite_ = (ringWrite_ + n) % kRingBytes;
  ringAhead_ += n;
  return true;
}

bool FfmpegDecoder::StepSound() {
  if (!ring_) return false;
  if (pendingAt_ < pending_.size()) {
    const uint32_t n = std::min<uint32_t>(RingSpace(), static_cast<uint32_t>(pending_.size() - pendingAt_));
    if (!WriteSound(pending_.data() + pendingAt_, n)) return false;
    pendingAt_ += n;
    return true;
  }
  if (soundDone_) {
    // Silence after the end, so the ring never plays old sound again.
    const uint32_t n = RingSpace();
    return n >= kRingBytes / 8 && WriteSound(silence_.data(), n);
  }
  for (;;) {
    if (stop_.load()) return false;
    const int r = avcodec_receive_frame(sound_, decoded_);
    if (r == 0) break;
    if (r != AVERROR(EAGAIN)) {
      soundDone_ = true;
      return true;
    }
    if (soundPackets_.empty()) {
      // Read on only while the pictures are not too far behind; they then wait for the sound.
      if (videoPackets_.size() >= kMaxQueuedPackets) return false;
      if (!DemuxOne()) {
        if (soundFlushed_) {
          soundDone_ = true;
          return true;
        }
        soundFlushed_ = true;
        avcodec_send_packet(sound_, nullptr);
      }
      continue;
    }
    PacketPtr packet = std::move(soundPackets_.front());
    soundPackets_.pop_front();
    avcodec_send_packet(sound_, packet.get());
  }

  // A stream may change its layout or rate midway; frames the resampler cannot take are dropped.
  if ((!swr_ || decoded_->format != swrFormat_ || decoded_->sample_rate != swrRate_ ||
       av_channel_layout_compare(&decoded_->ch_layout, &swrLayout_) != 0) &&
      !SetUpResampler(decoded_->ch_layout, decoded_->format, decoded_->sample_rate)) {
    av_frame_unref(decoded_);
    return true;
  }
  const int outSamples = swr_get_out_samples(swr_, decoded_->nb_samples);
  if (outSamples > 0) {
    const std::size_t need = static_cast<std::size_t>(outSamples) * kSoundBlock;
    if (pending_.size() < need) pending_.resize(need);
    uint8_t* out[1] = {pending_.data()};
    const int got = swr_convert(swr_, out, outSamples, const_cast<const uint8_t**>(decoded_->extended_data),
                                decoded_->nb_samples);
    pendingAt_ = 0;
    pending_.resize(got > 0 ? static_cast<std::size_t>(got) * kSoundBlock : 0);
  }
  av_frame_unref(decoded_);
  return true;
}

}  // namespace

}  // namespace movie

// The module's one entry: the program loads it when it first needs a movie (see movie_module.cpp).
extern "C" __attribute__((visibility("default"))) movie::Decoder* VelkorOpenMovie(const std::string& nativePath,
                                                                                const movie::Options& options,
                                                                                movie::OpenResult* result) {
  auto decoder = std::make_unique<movie::FfmpegDecoder>();
  if (!decoder->Init(nativePath, options, result)) return nullptr;
  return decoder.release();
}
