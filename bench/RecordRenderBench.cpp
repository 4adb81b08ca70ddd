// The frames of a recording drawn and read back exactly as `darorad --record` draws them (the same show
// start-up, sound, levels and read-back), with no encoding. Prints the wall time of the
// frames. With RAW_DIR it also writes them, for encoding on their own: RAW_DIR/frames.rgba (RGBA, bottom
// row first, one picture after another) and RAW_DIR/sound.f32 (interleaved stereo float at 48 kHz).
//
// usage: record_render_bench MEDIA_ROOT WIDTHxHEIGHT FPS SECONDS [RAW_DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MediaTable.h"
#include "app/RecordShow.h"
#include "platform/AudioPlayer.h"
#include "platform/OffscreenContext.h"
#include "record/OfflineMusic.h"
#include "record/RecordRequest.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s MEDIA_ROOT WIDTHxHEIGHT FPS SECONDS [RAW_DIR]\n", argv[0]);
    return 2;
  }
  record::RecordRequest request;
  request.Path = "bench.mkv";
  if (std::sscanf(argv[2], "%dx%d", &request.Width, &request.Height) != 2) return 2;
  request.Fps = std::atoi(argv[3]);
  request.LengthSeconds = std::atof(argv[4]);
  const std::string raw = argc > 5 ? argv[5] : "";

  std::string error;
  auto gl = platform::OffscreenContext::Create(request.Width, request.Height, error);
  if (!gl) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  app::ShowInputs inputs;
  inputs.MediaRoot = argv[1];
  app::RecordedShow show(inputs, request.Width, request.Height);
  std::vector<uint8_t> bytes;
  std::string reason;
  platform::ReadModuleFile(app::MediaPath(inputs.MediaRoot, app::kModulePath), 0, 0, bytes, reason);
  auto music = record::OfflineMusic::Load(bytes);
  if (!music || !show.Boxes.empty()) {
    std::fprintf(stderr, "the media are not complete\n");
    return 1;
  }
  std::FILE* frames = raw.empty() ? nullptr : std::fopen((raw + "/frames.rgba").c_str(), "wb");
  std::FILE* sound = raw.empty() ? nullptr : std::fopen((raw + "/sound.f32").c_str(), "wb");

  const int64_t total = record::FrameCount(request);
  std::vector<uint8_t> picture(gl->FrameBytes());
  std::vector<float> samples;
  const auto start = std::chrono::steady_clock::now();
  for (int64_t frame = 0; frame <= total; ++frame) {
    music->RenderUntil(record::SamplesBeforeFrame(frame, request.Fps), samples);
    if (sound) std::fwrite(samples.data(), sizeof(float), samples.size(), sound);
    if (frame < total) {
      show.DrawFrame(record::FrameShowMs(frame, request.Fps), music->PackedLevel());
      gl->BeginReadBack();
    }
    if (gl->OpenReadBacks() == 2 || (frame == total && gl->OpenReadBacks() == 1)) {
      gl->FinishReadBack(picture.data());
      if (frames) std::fwrite(picture.data(), 1, picture.size(), frames);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (frames) std::fclose(frames);
  if (sound) std::fclose(sound);
  std::printf("%lld frames drawn and read back in %.2f s (%.1f frames/s)\n", static_cast<long long>(total), seconds,
              double(total) / seconds);
  return 0;
}
