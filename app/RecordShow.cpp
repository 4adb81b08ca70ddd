/*
 * Carries a recording from request to exit code. RunRecording turns refusals and escaping
 * exceptions into messages and codes, while RecordAccepted creates the off-screen context, builds
 * a RecordedShow in it, loads the music and hands record::Record a callback that draws each frame.
 * Boxes from scene start-up and from music loading gather in the same list, and a single entry
 * stops the run before recording. The context has to come first, because the show's constructor
 * already issues GL calls.
 */
#include "app/RecordShow.h"

#include <GL/gl.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/Form1.h"
#include "app/MediaTable.h"
#include "app/Music.h"
#include "app/ShowFrame.h"
#include "glcontext/UglContext.h"
#include "platform/AudioPlayer.h"
#include "platform/OffscreenContext.h"
#include "platform/System.h"
#include "record/OfflineMusic.h"
#include "record/Recorder.h"

using glcontext::ApplyBaseGLState;
using glcontext::SetupViewport;

namespace app {

// The handler captures this, so the object must stay at one address while installed. Boxes is
// declared before previousBoxes_ and so already exists when the handler can first be called.
RecordedShow::RecordedShow(const ShowInputs& inputs, int width, int height)
    : previousBoxes_(platform::SetMessageBoxHandler(
          [this](const platform::MessageBoxRequest& request) { Boxes.push_back(request); })),
      desktop_{0, 0, width, height} {
  ShowInputs atSize = inputs;
  atSize.Desktop = desktop_;
  ApplyBaseGLState();
  SetupViewport(width, height);
  InitScene(show_, atSize);
  SetupViewport(width, height);
}

RecordedShow::~RecordedShow() {
  // Freed while the collecting handler is still installed; the earlier handler comes back last.
  FreeShow(show_);
  platform::SetMessageBoxHandler(previousBoxes_);
}

void RecordedShow::DrawFrame(uint32_t showMs, uint32_t packedLevel) {
  if (!resumed_ && showMs >= kResumeDelayMs) {
    show_.Resume();
    resumed_ = true;
  }
  const int32_t musicLevel = MusicLevelFromPacked(packedLevel);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clock's ElapsedMs: whole milliseconds as a 32-bit float.
  DrawShowFrame(show_, float(showMs), musicLevel, desktop_);
  glFlush();
}

namespace {

// The module as the live start-up loads it; its boxes when the live show would show them.
std::unique_ptr<record::OfflineMusic> LoadMusic(const std::string& mediaRoot,
                                                std::vector<platform::MessageBoxRequest>& boxes) {
  auto box = [&](const MusicBox& b) { boxes.push_back({b.Text, b.Caption, platform::MessageIcon::Error}); };
  if (platform::BASS_GetVersion() != platform::kAudioInterfaceVersion) {
    box(kWrongVersionBox);
    return nullptr;
  }
  const std::string path = MediaPath(mediaRoot, kModulePath);
  std::unique_ptr<record::OfflineMusic> music;
  try {
    std::vector<uint8_t> bytes;
    std::string reason;
    // A failed read leaves music null just as a failed Load can, so both end in the one box below;
    // the text in reason is not shown.
    if (platform::ReadModuleFile(path, 0, 0, bytes, reason)) music = record::OfflineMusic::Load(bytes);
  } catch (const std::bad_alloc&) {
    boxes.push_back({NoMemoryForModuleText(path), kNoModuleBox.Caption, platform::MessageIcon::Error});
    return nullptr;
  }
  if (!music) box(kNoModuleBox);
  return music;
}

int RecordAccepted(const record::RecordRequest& request, const ShowInputs& inputs) {
  std::string error;
  // Declared before show, so it is destroyed after it: the show's GL-related members are released
  // while the context object still exists.
  const std::unique_ptr<platform::OffscreenContext> gl =
      platform::OffscreenContext::Create(request.Width, request.Height, error);
  if (!gl) {
    std::fprintf(stderr, "darorad: cannot record: %s\n", error.c_str());
    return 1;
  }

  RecordedShow show(inputs, request.Width, request.Height);
  const std::unique_ptr<record::OfflineMusic> music = LoadMusic(inputs.MediaRoot, show.Boxes);
  // Checked only after both loading steps, so that one run reports every box. LoadMusic adds a box
  // whenever it returns null, so past this point music is not null.
  if (!show.Boxes.empty()) {
    for (const platform::MessageBoxRequest& box : show.Boxes)
      std::fprintf(stderr, "darorad: %s: %s\n", platform::ToDisplayText(box.Caption).c_str(),
                   platform::ToDisplayText(box.Text).c_str());
    std::fprintf(stderr, "darorad: nothing was recorded: the show would have shown %s\n",
                 show.Boxes.size() == 1 ? "this message" : "these messages");
    return 1;
  }
  // Catches a termination request that came during start-up, before Record begins polling for one.
  // Signal 2, for example, gives exit code 130.
  if (const int signal = platform::TakeTerminationRequest(); signal != 0) return 128 + signal;

  const record::RecordOutcome outcome = record::Record(
      request, *gl, music.get(),
      [&show](int64_t, uint32_t showMs, uint32_t packedLevel) { show.DrawFrame(showMs, packedLevel); },
      platform::TakeTerminationRequest, stderr);
  switch (outcome.Result) {
    case record::RecordOutcome::End::Finished:
      return 0;
    case record::RecordOutcome::End::Interrupted:
      std::fprintf(stderr, "darorad: recording stopped (%s); %s was not written\n",
                   platform::SignalName(outcome.Signal).c_str(), request.Path.c_str());
      return 128 + outcome.Signal;
    case record::RecordOutcome::End::Failed:
      break;
  }
  std::fprintf(stderr, "darorad: %s\n", outcome.Message.c_str());
  return 1;
}

}  // namespace

int RunRecording(const record::RecordRequest& request, ShowInputs inputs) {
  if (const std::string refusal = record::RefusalOf(request); !refusal.empty()) {
    std::fprintf(stderr, "darorad: %s\n", refusal.c_str());
    return 2;
  }
  // What the steps do not turn into a message of their own ends the recording here, its partial file
  // removed on the way.
  try {
    return RecordAccepted(request, inputs);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "darorad: cannot record: the memory ran out; %s was not written\n", request.Path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "darorad: cannot record: %s; %s was not written\n", e.what(), request.Path.c_str());
  }
  return 1;
}

}  // namespace app
