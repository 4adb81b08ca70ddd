#include "record/Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <x264.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace record {
namespace {

// Thread counts are fixed, not taken from the machine, because libx264's and libvpx's output depends on
// them. libx264 works on slices of one picture at a time rather than on several pictures at once: each
// picture in flight costs it about 7 MB at 1920x1080, and frame threads, their look-ahead and B-frames
// would hold some 30 of them (about 290 MB); slices with a look-ahead of three and one B-frame hold about
// a third of that.
constexpr int kX264Threads = 6;
constexpr int kVideoThreads = 8;
// The picture conversion's threads (RGBA to the encoder's format); its result does not depend on them.
constexpr int kScaleThreads = 4;

struct ContainerCodecs {
  const char* muxer;
  const char* videoEncoder;
  AVPixelFormat pixelFormat;
  const char* audioEncoder;
  AVSampleFormat sampleFormat;
  int64_t audioBitRate;  // 0: lossless
};

ContainerCodecs CodecsFor(Container container) {
  switch (container) {
    case Container::Mp4: return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", AV_SAMPLE_FMT_FLTP, 192000};
    case Container::WebM: return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", AV_SAMPLE_FMT_FLT, 160000};
    case Container::Mkv: return {"matroska", "ffv1", AV_PIX_FMT_BGR0, "flac", AV_SAMPLE_FMT_S32, 0};
  }
  return {};
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FormatDeleter {
  void operator()(AVFormatContext* format) const {
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};
struct CodecDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleDeleter {
  void operator()(SwsContext* scale) const { sws_freeContext(scale); }
};
struct ResampleDeleter {
  void operator()(SwrContext* resample) const { swr_free(&resample); }
};
struct FifoDeleter {
  void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

void SetOption(AVCodecContext* codec, const char* name, const char* value) {
  av_opt_set(codec->priv_data, name, value, 0);
}

}  // namespace

// libx264's settings: slices (see kX264Threads), and the processor's instruction sets as libx264 detects
// them but without AVX-512. libx264's AVX-512 routines read memory that nothing has written (at small
// picture sizes, such as 192x108), so with them the stream depends on what the heap held before: two
// recordings of one request differ. Its other routines give the same stream every time.
std::string X264Params() {
  x264_param_t detected;
  x264_param_default(&detected);
  return "sliced-threads=1:rc-lookahead=3:bframes=1:asm=" + std::to_string(detected.cpu & ~X264_CPU_AVX512);
}

struct Encoder::State {
  std::string shownPath;
  int width = 0, height = 0;
  std::unique_ptr<AVFormatContext, FormatDeleter> format;
  std::unique_ptr<AVCodecContext, CodecDeleter> video, audio;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  std::unique_ptr<AVFrame, FrameDeleter> pictures[kPictureBuffers];  // converted, in the encoder's format
  std::unique_ptr<AVFrame, FrameDeleter> sound;
  std::unique_ptr<AVFrame, FrameDeleter> rgba;  // the caller's picture, described for the conversion
  std::unique_ptr<AVPacket, PacketDeleter> packet;
  std::unique_ptr<SwsContext, ScaleDeleter> scale;
  std::unique_ptr<SwrContext, ResampleDeleter> resample;
  std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
  int64_t picturesAdded = 0;
  int64_t samplesSent = 0;

  // Throws "cannot write FILE: what: the library's reason"; either part may be empty (code 0: none).
  [[noreturn]] void Fail(const std::string& what, int code) const {
    std::string message = "cannot write " + shownPath;
    if (!what.empty()) message += ": " + what;
    if (code < 0) message += ": " + ErrorText(code);
    throw RecordError(message);
  }

  AVCodecContext* OpenVideo(const ContainerCodecs& codecs, int fps, const std::optional<RateBudget>& rates);
  AVCodecContext* OpenAudio(const ContainerCodecs& codecs, const std::optional<RateBudget>& rates);
  void Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  void SendSoundFrames(bool flushAll);
};

namespace {
const AVCodec* FindEncoder(const char* name, const std::string& shownPath) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (!encoder)
    throw RecordError("cannot write " + shownPath + ": the FFmpeg libraries here have no " + name + " encoder");
  return encoder;
}
}  // namespace

AVCodecContext* Encoder::State::OpenVideo(const ContainerCodecs& codecs, int fps,
                                          const std::optional<RateBudget>& rates) {
  const AVCodec* encoder = FindEncoder(codecs.videoEncoder, shownPath);
  video.reset(avcodec_alloc_context3(encoder));
  if (!video) Fail("out of memory", 0);
  AVCodecContext* c = video.get();
  c->width = width;
  c->height = height;
  c->pix_fmt = codecs.pixelFormat;
  c->time_base = AVRational{1, fps};
  c->framerate = AVRational{fps, 1};
  c->sample_aspect_ratio = AVRational{1, 1};
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  if (codecs.pixelFormat == AV_PIX_FMT_YUV420P) {
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
  }
  if (std::string(codecs.videoEncoder) == "libx264") {
    c->thread_count = kX264Threads;
    c->gop_size = 4 * fps;  // a key frame at least every four seconds, for seeking
    // "veryfast" keeps up with the show's drawing at 1920x1080 and 60 frames per second; at CRF 18 its
    // pictures look clean on a 1080p screen.
    SetOption(c, "preset", "veryfast");
    SetOption(c, "crf", "18");
    SetOption(c, "x264-params", X264Params().c_str());
    if (rates) {
      c->rc_max_rate = rates->VideoBitRate;
      c->rc_buffer_size = int(std::min<int64_t>(rates->VideoBufferBits, INT32_MAX));
    }
  } else if (std::string(codecs.videoEncoder) == "libvpx-vp9") {
    c->thread_count = kVideoThreads;
    c->gop_size = 4 * fps;
    // libvpx's "good" deadline runs at a few frames per second at 1920x1080; the real-time mode at its
    // fastest setting keeps a recording within minutes.
    if (rates) {
      // Equal lowest, highest and mean rates make libvpx's constant-rate mode.
      c->bit_rate = c->rc_min_rate = c->rc_max_rate = rates->VideoBitRate;
      c->rc_buffer_size = int(std::min<int64_t>(rates->VideoBufferBits, INT32_MAX));
    } else {
      c->bit_rate = 0;  // constant quality
      SetOption(c, "crf", "30");
    }
    SetOption(c, "deadline", "realtime");
    SetOption(c, "cpu-used", "8");
    SetOption(c, "row-mt", "1");
    SetOption(c, "tile-columns", "2");
  } else {
    c->thread_count = kVideoThreads;
    c->gop_size = 1;  // every picture a key frame: an editor cuts anywhere
    SetOption(c, "level", "3");
    SetOption(c, "slicecrc", "1");
  }
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(c, encoder, nullptr); error < 0)
    Fail(std::string("the ") + codecs.videoEncoder + " encoder does not start", error);
  return c;
}

AVCodecContext* Encoder::State::OpenAudio(const ContainerCodecs& codecs, const std::optional<RateBudget>& rates) {
  const AVCodec* encoder = FindEncoder(codecs.audioEncoder, shownPath);
  audio.reset(avcodec_alloc_context3(encoder));
  if (!audio) Fail("out of memory", 0);
  AVCodecContext* c = audio.get();
  c->sample_fmt = codecs.sampleFormat;
  c->sample_rate = kAudioRate;
  c->time_base = AVRational{1, kAudioRate};
  av_channel_layout_default(&c->ch_layout, 2);
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  c->thread_count = 1;
  if (codecs.audioBitRate > 0) c->bit_rate = rates ? rates->AudioBitRate : codecs.audioBitRate;
  if (codecs.sampleFormat == AV_SAMPLE_FMT_S32) c->bits_per_raw_sample = 24;
  if (std::string(codecs.audioEncoder) == "aac") c->profile = FF_PROFILE_AAC_LOW;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int error = avcodec_open2(c, encoder, nullptr); error < 0)
    Fail(std::string("the ") + codecs.audioEncoder + " encoder does not start", error);
  return c;
}

Encoder::Encoder(const std::string& path, const std::string& shownPath, Container container, int width, int height,
                 int fps, const std::optional<RateBudget>& rates)
    : state_(std::make_unique<State>()) {
  // The libraries' own reports (encoder statistics, warnings) would mix with the progress line; errors
  // come back as results and become this class's messages.
  av_log_set_level(AV_LOG_ERROR);
  State& s = *state_;
  s.shownPath = shownPath;
  s.width = width;
  s.height = height;
  const ContainerCodecs codecs = CodecsFor(container);

  AVFormatContext* format = nullptr;
  if (const int error = avformat_alloc_output_context2(&format, nullptr, codecs.muxer, path.c_str()); error < 0)
    s.Fail(std::string("no ") + codecs.muxer + " muxer", error);
  s.format.reset(format);
  format->flags |= AVFMT_FLAG_BITEXACT;

  AVCodecContext* video = s.OpenVideo(codecs, fps, rates);
  AVCodecContext* audio = s.OpenAudio(codecs, rates);
  s.videoStream = avformat_new_stream(format, nullptr);
  s.audioStream = avformat_new_stream(format, nullptr);
  if (!s.videoStream || !s.audioStream) s.Fail("out of memory", 0);
  avcodec_parameters_from_context(s.videoStream->codecpar, video);
  s.videoStream->time_base = video->time_base;
  s.videoStream->avg_frame_rate = video->framerate;
  avcodec_parameters_from_context(s.audioStream->codecpar, audio);
  s.audioStream->time_base = audio->time_base;

  for (auto& picture : s.pictures) {
    picture.reset(av_frame_alloc());
    if (!picture) s.Fail("out of memory", 0);
    picture->format = video->pix_fmt;
    picture->width = width;
    picture->height = height;
    if (const int error = av_frame_get_buffer(picture.get(), 0); error < 0) s.Fail("no memory for a picture", error);
  }
  s.sound.reset(av_frame_alloc());
  s.packet.reset(av_packet_alloc());
  if (!s.sound || !s.packet) s.Fail("out of memory", 0);

  // Accurate rounding and bit-exact arithmetic: the same conversion on every processor. Full-range RGB in,
  // BT.709 limited-range YUV out (the tags above say so); BGR0 for FFV1 is a plain reordering. The
  // conversion runs on kScaleThreads threads, each on a band of rows, so it takes less of the time in
  // which the video encoder waits for its next picture; each row comes out as from one thread.
  s.scale.reset(sws_alloc_context());
  if (!s.scale) s.Fail("out of memory", 0);
  SwsContext* scale = s.scale.get();
  av_opt_set_int(scale, "srcw", width, 0);
  av_opt_set_int(scale, "srch", height, 0);
  av_opt_set_int(scale, "src_format", AV_PIX_FMT_RGBA, 0);
  av_opt_set_int(scale, "dstw", width, 0);
  av_opt_set_int(scale, "dsth", height, 0);
  av_opt_set_int(scale, "dst_format", video->pix_fmt, 0);
  av_opt_set_int(scale, "sws_flags", SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP, 0);
  av_opt_set_int(scale, "threads", kScaleThreads, 0);
  if (sws_init_context(scale, nullptr, nullptr) < 0) s.Fail("no picture conversion to the encoder's format", 0);
  if (video->pix_fmt == AV_PIX_FMT_YUV420P)
    sws_setColorspaceDetails(scale, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
  s.rgba.reset(av_frame_alloc());
  if (!s.rgba) s.Fail("out of memory", 0);
  s.rgba->format = AV_PIX_FMT_RGBA;
  s.rgba->width = width;
  s.rgba->height = height;

  SwrContext* resample = nullptr;
  if (swr_alloc_set_opts2(&resample, &audio->ch_layout, audio->sample_fmt, kAudioRate, &audio->ch_layout,
                          AV_SAMPLE_FMT_FLT, kAudioRate, 0, nullptr) < 0 ||
      swr_init(resample) < 0) {
    swr_free(&resample);
    s.Fail("no sound conversion to the encoder's format", 0);
  }
  s.resample.reset(resample);
  s.fifo.reset(av_audio_fifo_alloc(audio->sample_fmt, 2, std::max(audio->frame_size, 1024)));
  if (!s.fifo) s.Fail("out of memory", 0);

  if (const int error = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE); error < 0)
    s.Fail("cannot create the file", error);
  AVDictionary* options = nullptr;
  if (container == Container::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  const int error = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (error < 0) s.Fail("cannot write the header", error);
}

Encoder::~Encoder() = default;

int64_t Encoder::PicturesAdded() const { return state_->picturesAdded; }

void Encoder::State::Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  if (const int error = avcodec_send_frame(codec, frame); error < 0) Fail("the encoder refused a frame", error);
  for (;;) {
    const int received = avcodec_receive_packet(codec, packet.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    if (received < 0) Fail("the encoder failed", received);
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (const int error = av_interleaved_write_frame(format.get(), packet.get()); error < 0) Fail("", error);
  }
}

// Only the converting thread uses the conversion and its description of the caller's picture.
void Encoder::ConvertPicture(const uint8_t* rgba, int buffer) {
  State& s = *state_;
  AVFrame* picture = s.pictures[buffer].get();
  if (const int error = av_frame_make_writable(picture); error < 0) s.Fail("no memory for a picture", error);
  // The rows come bottom first: start at the last and step backwards, so the picture is upright.
  const int stride = s.width * 4;
  // The caller's bytes are lent to the conversion as a buffer that frees nothing, so it reads them in place.
  uint8_t* bytes = const_cast<uint8_t*>(rgba);
  s.rgba->buf[0] = av_buffer_create(bytes, s.height * stride, [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
  if (!s.rgba->buf[0]) s.Fail("no memory for a picture", 0);
  s.rgba->data[0] = bytes + size_t(s.height - 1) * size_t(stride);
  s.rgba->linesize[0] = -stride;
  const int converted = sws_scale_frame(s.scale.get(), picture, s.rgba.get());
  av_buffer_unref(&s.rgba->buf[0]);
  if (converted < 0) s.Fail("the picture conversion failed", converted);
}

void Encoder::AddConverted(int buffer) {
  State& s = *state_;
  AVFrame* picture = s.pictures[buffer].get();
  picture->pts = s.picturesAdded++;
  s.Send(s.video.get(), s.videoStream, picture);
}

void Encoder::State::SendSoundFrames(bool flushAll) {
  const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
  while (av_audio_fifo_size(fifo.get()) >= frameSize || (flushAll && av_audio_fifo_size(fifo.get()) > 0)) {
    const int samples = std::min(frameSize, av_audio_fifo_size(fifo.get()));
    av_frame_unref(sound.get());
    sound->format = audio->sample_fmt;
    sound->sample_rate = kAudioRate;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    sound->nb_samples = samples;
    if (const int error = av_frame_get_buffer(sound.get(), 0); error < 0) Fail("no memory for sound", error);
    av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(sound->data), samples);
    sound->pts = samplesSent;
    samplesSent += samples;
    Send(audio.get(), audioStream, sound.get());
  }
}

void Encoder::AddSound(const float* interleaved, size_t frames) {
  State& s = *state_;
  if (frames == 0) return;
  uint8_t** planes = nullptr;
  int lineSize = 0;
  if (av_samples_alloc_array_and_samples(&planes, &lineSize, 2, int(frames), s.audio->sample_fmt, 0) < 0)
    s.Fail("no memory for sound", 0);
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(interleaved)};
  const int converted = swr_convert(s.resample.get(), planes, int(frames), in, int(frames));
  const int written = converted < 0 ? converted : av_audio_fifo_write(s.fifo.get(), reinterpret_cast<void**>(planes), converted);
  av_freep(&planes[0]);
  av_freep(&planes);
  if (converted < 0) s.Fail("the sound conversion failed", converted);
  if (written < converted) s.Fail("no memory for sound", written < 0 ? written : 0);
  s.SendSoundFrames(false);
}

void Encoder::Finish() {
  State& s = *state_;
  s.SendSoundFrames(true);
  s.Send(s.audio.get(), s.audioStream, nullptr);
  s.Send(s.video.get(), s.videoStream, nullptr);
  if (const int error = av_interleaved_write_frame(s.format.get(), nullptr); error < 0) s.Fail("", error);
  if (const int error = av_write_trailer(s.format.get()); error < 0) s.Fail("cannot write the index", error);
  AVIOContext* io = s.format->pb;
  s.format->pb = nullptr;
  if (const int error = avio_closep(&io); error < 0) s.Fail("", error);
}

}  // namespace record
