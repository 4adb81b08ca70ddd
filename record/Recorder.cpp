#include "record/Recorder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Utf8Path.h"
#include "record/Encoder.h"
#include "record/Fade.h"
#include "record/PartialFile.h"
#include "record/Progress.h"
#include "record/SlotQueue.h"

namespace record {
namespace {

// The slots the drawing side fills and the converting stage empties: the one it converts and the one
// that waits for it. The drawing side takes one only when a picture is read back, so none waits empty
// while a picture is drawn; the picture being drawn and the one being read back wait in the context's
// own framebuffers. A third slot made no recording faster on 4 or 8 processors and costs a picture
// (8 MB at 1920x1080).
constexpr size_t kSlots = 2;
// How long a wait lasts before a termination request or a failure is looked for again.
constexpr std::chrono::milliseconds kPoll{50};

// One frame's worth: its picture and the sound from the previous frame's time to its own. The slot after
// the last frame carries only the sound up to the recording's end.
struct Slot {
  std::vector<uint8_t> picture;
  bool hasPicture = false;
  int64_t frame = 0;         // the picture's index
  std::vector<float> sound;  // interleaved stereo
  int64_t firstSample = 0;   // the sound's first sample, per channel from show time 0
};

// A frame converted to the encoder's format: its picture in the encoder's picture buffer of the same
// number, and its sound.
struct Converted {
  bool hasPicture = false;
  std::vector<float> sound;
};

// The fades of the recording's last seconds (Fade.h), applied to a slot just before it is converted.
struct Ending {
  bool fade = true;
  int64_t frames = 0;   // in the recording
  int64_t samples = 0;  // per channel, in the recording
  int fps = 0;

  void Apply(Slot& s, size_t pixels) const {
    if (!fade) return;
    FadeSound(s.sound.data(), s.sound.size() / 2, s.firstSample, samples, kAudioRate);
    if (s.hasPicture) {
      const float gain = PictureFadeGain(s.frame, frames, fps);
      if (gain < 1) FadePicture(s.picture.data(), pixels, gain);
    }
  }
};

// A thread that takes the numbers handed to it in order and hands each to `work`, until the queue is
// closed and empty or it is abandoned. An exception from `work` ends it; Failed then says so.
class Stage {
 public:
  Stage(SlotQueue& in, std::function<void(size_t)> work) : in_(in), work_(std::move(work)), thread_([this] { Run(); }) {}
  ~Stage() { Abandon(); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Stops after the number being worked on; what is still queued is dropped.
  void Abandon() {
    abandoned_ = true;
    Drain();
  }

  // Waits until every number handed over is done; the error that stopped the stage, or empty.
  std::string Drain() {
    in_.Close();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

  bool Failed() const { return failed_; }

 private:
  void Run() {
    try {
      while (!abandoned_) {
        const std::optional<size_t> next = in_.Pop(kPoll);
        if (!next) {
          if (in_.ClosedAndEmpty()) return;
          continue;
        }
        if (abandoned_) return;
        work_(*next);
      }
    } catch (const std::exception& e) {
      error_ = e.what();
      failed_ = true;
    }
  }

  SlotQueue& in_;
  const std::function<void(size_t)> work_;
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> failed_{false};
  std::string error_;  // written by the thread before it ends, read after the join
  std::thread thread_;
};

// Converts the slots handed to it on one thread and encodes them on another, in order, so that the
// conversion of one picture overlaps the encoding of the one before; each slot is handed back once its
// picture is converted.
class EncodeWorker {
 public:
  EncodeWorker(Encoder& encoder, const Ending& ending, size_t pixels, std::vector<Slot>& slots, SlotQueue& filled,
               SlotQueue& free)
      : encoder_(encoder), ending_(ending), pixels_(pixels), slots_(slots), free_(free) {
    for (size_t i = 0; i < size_t(Encoder::kPictureBuffers); ++i) freeConverted_.Push(i);
    encode_.emplace(filledConverted_, [this](size_t buffer) { Encode(buffer); });
    convert_.emplace(filled, [this](size_t slot) { Convert(slot); });
  }
  ~EncodeWorker() { Abandon(); }
  EncodeWorker(const EncodeWorker&) = delete;
  EncodeWorker& operator=(const EncodeWorker&) = delete;

  // Stops after the slots being converted and encoded; what is still queued is dropped.
  void Abandon() {
    abandoned_ = true;
    convert_->Abandon();
    encode_->Abandon();
  }

  // Waits until every slot handed over is encoded; the error that stopped the encoding, or empty.
  std::string Drain() {
    std::string error = convert_->Drain();
    const std::string encodeError = encode_->Drain();
    return encodeError.empty() ? error : encodeError;
  }

  bool Failed() const { return convert_->Failed() || encode_->Failed(); }

 private:
  void Convert(size_t slot) {
    Slot& s = slots_[slot];
    ending_.Apply(s, pixels_);
    std::optional<size_t> buffer;
    while (!(buffer = freeConverted_.Pop(kPoll)))
      if (encode_->Failed() || abandoned_) throw std::runtime_error("no picture buffer: the encoding stopped");
    if (s.hasPicture) encoder_.ConvertPicture(s.picture.data(), int(*buffer));
    Converted& c = converted_[*buffer];
    c.hasPicture = s.hasPicture;
    c.sound.swap(s.sound);
    free_.Push(slot);
    filledConverted_.Push(*buffer);
  }

  void Encode(size_t buffer) {
    Converted& c = converted_[buffer];
    encoder_.AddSound(c.sound.data(), c.sound.size() / 2);
    if (c.hasPicture) encoder_.AddConverted(int(buffer));
    freeConverted_.Push(buffer);
  }

  Encoder& encoder_;
  const Ending ending_;
  const size_t pixels_;  // in a picture
  std::vector<Slot>& slots_;
  SlotQueue& free_;
  Converted converted_[Encoder::kPictureBuffers];
  SlotQueue freeConverted_, filledConverted_;
  std::atomic<bool> abandoned_{false};
  // Made last and ended first, as they use the rest; the encoding first, as the conversion feeds it.
  std::optional<Stage> encode_, convert_;
};

}  // namespace

RecordOutcome Record(const RecordRequest& request, platform::OffscreenContext& gl, OfflineMusic* music,
                     const DrawFrame& draw, const StopRequest& stop, std::FILE* progress) {
  RecordOutcome outcome;
  const int64_t total = FrameCount(request);
  const int fps = request.Fps;
  try {
    PartialFile file(request.Path);
    Encoder encoder(file.Path(), request.Path, *ContainerFor(request.Path), request.Width, request.Height, fps,
                    request.Rates);
    std::vector<Slot> slots(kSlots);
    SlotQueue free, filled;
    for (size_t i = 0; i < kSlots; ++i) {
      slots[i].picture.resize(gl.FrameBytes());
      free.Push(i);
    }
    const Ending ending{request.Fade, total, SamplesBeforeFrame(total, fps), fps};
    EncodeWorker worker(encoder, ending, size_t(request.Width) * size_t(request.Height), slots, filled, free);
    ProgressReport report(progress, total);

    int signal = 0;
    auto takeSlot = [&]() -> std::optional<size_t> {
      for (;;) {
        if ((signal = stop()) != 0 || worker.Failed()) return std::nullopt;
        if (const std::optional<size_t> slot = free.Pop(kPoll)) return slot;
      }
    };

    // The frame whose picture the context is reading back (-1: none), with its sound; the sound of the
    // frame being drawn. Each goes into a slot with its picture.
    int64_t readingBack = -1;
    std::vector<float> readingBackSound, sound;
    int64_t readingBackFirstSample = 0, soundEnd = 0;
    // Hands the slot of `frame` to the encoder: its sound (taken from `frameSound`) and, when it has one,
    // the picture read back last. False when the recording stops.
    auto handOver = [&](int64_t frame, std::vector<float>& frameSound, int64_t firstSample, bool hasPicture) {
      const std::optional<size_t> slot = takeSlot();
      if (!slot) return false;
      Slot& s = slots[*slot];
      s.sound.swap(frameSound);
      s.firstSample = firstSample;
      s.frame = frame;
      s.hasPicture = hasPicture;
      if (hasPicture && !gl.FinishReadBack(s.picture.data()))
        throw RecordError("cannot record: the OpenGL driver lost a picture while it was read back");
      filled.Push(*slot);
      return true;
    };
    for (int64_t frame = 0; frame <= total; ++frame) {
      if ((signal = stop()) != 0 || worker.Failed()) break;
      const int64_t end = SamplesBeforeFrame(frame, fps);
      const int64_t firstSample = soundEnd;
      if (music)
        music->RenderUntil(end, sound);
      else
        sound.assign(size_t(end - soundEnd) * 2, 0.0f);
      soundEnd = end;
      const bool hasPicture = frame < total;
      if (hasPicture) {
        draw(frame, FrameShowMs(frame, fps), music ? music->PackedLevel() : 0);
        gl.BeginReadBack();
      }
      if (readingBack >= 0) {
        if (!handOver(readingBack, readingBackSound, readingBackFirstSample, true)) break;
        report.Update(frame);
      }
      readingBack = -1;
      if (hasPicture) {
        readingBack = frame;
        readingBackSound.swap(sound);
        readingBackFirstSample = firstSample;
      } else {
        handOver(frame, sound, firstSample, false);  // the last: whether it stopped is looked at below
      }
    }

    if (signal != 0) {
      worker.Abandon();
      report.End();
      outcome.Result = RecordOutcome::End::Interrupted;
      outcome.Signal = signal;
      outcome.Frames = encoder.PicturesAdded();
      return outcome;
    }
    if (const std::string error = worker.Drain(); !error.empty()) throw RecordError(error);
    encoder.Finish();
    file.Commit();
    report.End();
    outcome.Result = RecordOutcome::End::Finished;
    outcome.Frames = encoder.PicturesAdded();
    std::error_code error;
    outcome.Bytes = std::filesystem::file_size(platform::PathFromUtf8(request.Path), error);
    if (progress) std::fprintf(progress, "%s\n", SummaryLine(request.Path, outcome.Frames, fps, outcome.Bytes).c_str());
  } catch (const RecordError& e) {
    outcome.Result = RecordOutcome::End::Failed;
    outcome.Message = e.what();
  }
  return outcome;
}

}  // namespace record
