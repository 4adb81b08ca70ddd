/*
 * Reads media files back through FFmpeg so that tests can check what was recorded. Probing opens
 * the container and copies the stream parameters without decoding. Decoding sends the packets of
 * the best video and audio streams to their decoders, empties each decoder after every packet, and
 * converts what comes out to plain RGB and stereo float. The box listing does without FFmpeg and
 * walks the file's own length fields.
 */
#include "VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// avformat_close_input wants the address of the pointer, so it gets that of the local copy, which
// it sets to null.
struct InputDeleter {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;

Input OpenInput(const std::string& path) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    throw std::runtime_error("cannot open " + path);
  // Ownership starts only here: avformat_open_input frees the context itself when it fails. From
  // now on a throw closes the file.
  Input input(format);
  if (avformat_find_stream_info(format, nullptr) < 0) throw std::runtime_error("no stream information in " + path);
  return input;
}

// FFmpeg's name functions return null for values they do not know, and a std::string must not be
// made from null.
std::string OrEmpty(const char* text) { return text ? text : ""; }

struct CodecDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;

Codec OpenDecoder(const AVStream* stream) {
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!decoder) throw std::runtime_error("no decoder");
  Codec codec(avcodec_alloc_context3(decoder));
  avcodec_parameters_to_context(codec.get(), stream->codecpar);
  // Tells the decoder the unit of the packets' timestamps.
  codec->pkt_timebase = stream->time_base;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) throw std::runtime_error("decoder does not open");
  return codec;
}

}  // namespace

VideoFileInfo ProbeVideoFile(const std::string& path) {
  Input input = OpenInput(path);
  VideoFileInfo info;
  info.Container = input->iformat->name;
  // The duration is in microseconds, so 2500000 gives 2.5; an unknown one is negative and becomes
  // 0.
  info.DurationSeconds = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* stream = input->streams[i];
    const AVCodecParameters* p = stream->codecpar;
    // With several video streams the count grows, but the other fields keep the last stream's
    // values. Audio works the same way.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++info.VideoStreams;
      info.VideoCodec = avcodec_get_name(p->codec_id);
      info.PixelFormat = OrEmpty(av_get_pix_fmt_name(AVPixelFormat(p->format)));
      info.Width = p->width;
      info.Height = p->height;
      // A zero numerator means that the average rate is unknown; the stream's base rate then
      // stands in.
      info.FrameRate = av_q2d(stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate);
      info.ColourPrimaries = OrEmpty(av_color_primaries_name(p->color_primaries));
      info.ColourTransfer = OrEmpty(av_color_transfer_name(p->color_trc));
      info.ColourSpace = OrEmpty(av_color_space_name(p->color_space));
      info.ColourRange = OrEmpty(av_color_range_name(p->color_range));
      info.VideoProfile = OrEmpty(avcodec_profile_name(p->codec_id, p->profile));
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      ++info.AudioStreams;
      info.AudioCodec = avcodec_get_name(p->codec_id);
      info.AudioProfile = OrEmpty(avcodec_profile_name(p->codec_id, p->profile));
      info.SampleRate = p->sample_rate;
      info.Channels = p->ch_layout.nb_channels;
    }
  }
  return info;
}

DecodedVideo DecodeVideoFile(const std::string& path) {
  Input input = OpenInput(path);
  const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (videoIndex < 0) throw std::runtime_error("no video stream in " + path);
  Codec video = OpenDecoder(input->streams[videoIndex]);
  // Sound is optional: without an audio stream the decoder stays null and `Sound` empty.
  Codec audio = audioIndex >= 0 ? OpenDecoder(input->streams[audioIndex]) : nullptr;
  const AVRational videoTimeBase = input->streams[videoIndex]->time_base;

  DecodedVideo decoded;
  SwsContext* scale = nullptr;
  SwrContext* resample = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();

  // Converts the current frame to RGB at its own size, so only the pixel format changes.
  auto takePicture = [&] {
    const int w = frame->width, h = frame->height;
    // Exact integer arithmetic, and the stream's own colour matrix and range.
    scale = sws_getCachedContext(scale, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB24,
                                 SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    // The output is full range (the 1). Brightness 0 and contrast and saturation 1 << 16, which is
    // 1.0 in 16.16 fixed point, leave the picture as it is.
    sws_setColorspaceDetails(scale, sws_getCoefficients(space), frame->color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    uint8_t* planes[1] = {rgb.data()};
    // Rows have no padding: a 320 x 240 picture takes 960 bytes a row and 230400 in all.
    const int strides[1] = {w * 3};
    sws_scale(scale, frame->data, frame->linesize, 0, h, planes, strides);
    decoded.Pictures.push_back(std::move(rgb));
    // Timestamps count in time base units: 512 at 1/15360 is about 0.033 seconds.
    decoded.PictureSeconds.push_back(double(frame->best_effort_timestamp) * av_q2d(videoTimeBase));
  };
  auto takeSound = [&] {
    // Made from the first decoded frame, which tells the real sample format and layout, then kept
    // for the later ones.
    if (!resample) {
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_FLT, frame->sample_rate, &frame->ch_layout,
                          AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
      swr_init(resample);
    }
    const size_t start = decoded.Sound.size();
    // Room for two floats per sample, so 1024 samples need 2048. The rate does not change, so this
    // is enough; the second resize cuts off what was not filled.
    decoded.Sound.resize(start + size_t(frame->nb_samples) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(decoded.Sound.data() + start)};
    const int got = swr_convert(resample, out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    decoded.Sound.resize(start + size_t(std::max(got, 0)) * 2);
  };
  auto drain = [&](AVCodecContext* codec, bool isVideo) {
    // A packet may yield no frame or several, so the loop runs until the decoder wants more input
    // or has ended.
    while (avcodec_receive_frame(codec, frame) == 0) {
      if (isVideo)
        takePicture();
      else
        takeSound();
      av_frame_unref(frame);
    }
  };

  while (av_read_frame(input.get(), packet) >= 0) {
    if (packet->stream_index == videoIndex) {
      avcodec_send_packet(video.get(), packet);
      drain(video.get(), true);
    } else if (audio && packet->stream_index == audioIndex) {
      avcodec_send_packet(audio.get(), packet);
      drain(audio.get(), false);
    }
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input is over. It then gives out the frames it held
  // back for reordering, without which the last pictures would be missing.
  avcodec_send_packet(video.get(), nullptr);
  drain(video.get(), true);
  if (audio) {
    avcodec_send_packet(audio.get(), nullptr);
    drain(audio.get(), false);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  sws_freeContext(scale);
  swr_free(&resample);
  return decoded;
}

std::vector<std::string> Mp4TopLevelBoxes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> boxes;
  in.seekg(0, std::ios::end);
  const uint64_t size = uint64_t(in.tellg());
  uint64_t at = 0;
  // A box starts with a 4-byte big-endian length, which counts the header too, and a 4-byte type.
  // Fewer than 8 remaining bytes cannot hold one.
  while (at + 8 <= size) {
    in.seekg(std::streamoff(at));
    unsigned char header[16] = {};
    in.read(reinterpret_cast<char*>(header), 16);
    uint64_t length = (uint64_t(header[0]) << 24) | (uint64_t(header[1]) << 16) | (uint64_t(header[2]) << 8) | header[3];
    // Length 1 means that the real length is in the 8 bytes after the type; 0 means that the box
    // reaches to the end of the file.
    if (length == 1) {
      length = 0;
      for (int i = 8; i < 16; ++i) length = (length << 8) | header[i];
    } else if (length == 0) {
      length = size - at;
    }
    boxes.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
    // A length below 8 would not even cover the header, and 0 would keep the loop in place. The
    // type has been recorded by then.
    if (length < 8) break;
    at += length;
  }
  return boxes;
}
