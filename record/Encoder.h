// A video file written through FFmpeg's libraries: pictures and sound in, encoded and muxed into the
// container the request chose.
//
//   .mp4   H.264 (libx264, preset veryfast) yuv420p with BT.709 tags, CRF 18; AAC-LC; the index at the front
//   .webm  VP9 (libvpx, real-time mode) yuv420p with BT.709 tags, CRF 30; Opus
//   Under a size (RateBudget): H.264 at CRF 18 within a rate buffer (VBV), VP9 at a constant rate; the
//   sound at the budget's rate.
//   .mkv   FFV1 in BGR0 (lossless to the 8-bit picture); FLAC in 24 bits
//
// Sound is 48 kHz stereo. Every encoder and the muxer run with bit-exact flags and fixed thread counts,
// so the same input gives the same file on every run.
//
// Threads: one thread makes all the calls but ConvertPicture, which another thread may make at the same
// time as the others (see there).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "record/RecordRequest.h"

namespace record {

// What went wrong while writing, as a sentence for the user (it names the file).
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The libx264 parameters every .mp4 recording is encoded with (as for x264's --x264-params): slices,
// look-ahead, B-frames and the processor's instruction sets. For measuring an encoder run on its own
// with the same work.
std::string X264Params();

class Encoder {
 public:
  // Creates (or replaces) the file at `path` and writes the container's header. `shownPath` is the name
  // messages give the file. Throws RecordError when an encoder is missing or the file cannot be written.
  // With `rates`, the picture's rate is capped by them (its quality as without them where the cap
  // allows) and the sound has their rate.
  Encoder(const std::string& path, const std::string& shownPath, Container container, int width, int height,
          int fps, const std::optional<RateBudget>& rates = std::nullopt);
  // Closes the file; unless Finish succeeded, what it holds is incomplete.
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // The next picture: width x height pixels as R, G, B, A bytes (A is not used), bottom row first, rows
  // without gaps. Its time is its index divided by the frame rate. Throws RecordError.
  void AddPicture(const uint8_t* rgba) {
    ConvertPicture(rgba, 0);
    AddConverted(0);
  }

  // AddPicture in two steps, so that converting one picture overlaps encoding the one before:
  // ConvertPicture converts `rgba` (as for AddPicture) into the encoder's format in picture buffer
  // `buffer` (0 to kPictureBuffers - 1); AddConverted(buffer) then adds it as the next picture. One
  // thread may convert into a buffer while another adds the other buffer, the calls on each buffer taking
  // turns. Both throw RecordError.
  static constexpr int kPictureBuffers = 2;
  void ConvertPicture(const uint8_t* rgba, int buffer);
  void AddConverted(int buffer);

  // The next stretch of sound: `frames` frames of interleaved stereo float samples at kAudioRate, nominally
  // -1..1. Throws RecordError.
  void AddSound(const float* interleaved, size_t frames);

  // Drains the encoders and writes the container's index. Throws RecordError.
  void Finish();

  int64_t PicturesAdded() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace record
