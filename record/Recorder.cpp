#include "record/Recorder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The slots the encoder works through: the one it encodes and the ones that wait for it. The drawing side
// takes one only when a picture is read back, so none waits empty while a picture is drawn; the picture
// being drawn and the one being read back wait in the context's own pixel buffers.
constexpr size_t kSlots = 3;
// How long a wait lasts before a termination request is looked for again.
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

// The fades of the recording's last seconds (Fade.h), applied to a slot just before it is encoded.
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

// Encodes the slots handed to it, in order, on a thread of its own, and hands each back when done.
class EncodeWorker {
 public:
  EncodeWorker(Encoder& encoder, const Ending& ending, size_t pixels, std::vector<Slot>& slots, SlotQueue& filled,
               SlotQueue& free)
      : encoder_(encoder), ending_(ending), pixels_(pixels), slots_(slots), filled_(filled), free_(free),
        thread_([this] { Run(); }) {}
  ~EncodeWorker() { Abandon(); }
  EncodeWorker(const EncodeWorker&) = delete;
  EncodeWorker& operator=(const EncodeWorker&) = delete;

  // Stops after the slot being encoded; what is still queued is dropped.
  void Abandon() {
    abandoned_ = true;
    Drain();
  }

  // Waits until every slot handed over is encoded; the error that stopped the encoding, or empty.
  std::string Drain() {
    filled_.Close();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

  bool Failed() const { return failed_; }

 private:
  void Run() {
    try {
      while (!abandoned_) {
        const std::optional<size_t> slot = filled_.Pop(kPoll);
        if (!slot) {
          if (filled_.ClosedAndEmpty()) return;
          continue;
        }
        if (abandoned_) return;
        Slot& s = slots_[*slot];
        ending_.Apply(s, pixels_);
        encoder_.AddSound(s.sound.data(), s.sound.size() / 2);
        if (s.hasPicture) encoder_.AddPicture(s.picture.data());
        free_.Push(*slot);
      }
    } catch (const std::exception& e) {
      error_ = e.what();
      failed_ = true;
      free_.Close();  // wakes the drawing side, which then sees Failed
    }
  }

  Encoder& encoder_;
  const Ending ending_;
  const size_t pixels_;  // in a picture
  std::vector<Slot>& slots_;
  SlotQueue& filled_;
  SlotQueue& free_;
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> failed_{false};
  std::string error_;  // written by the thread before it ends, read after the join
  std::thread thread_;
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
