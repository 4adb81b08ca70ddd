// The main window's handlers in the real message loop, with a driven clock and a headless context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "FakeWindow.h"
#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "ScriptedEvents.h"
#include "app/Form1.h"
#include "glcontext/UglContext.h"

using glcontext::WindowDC;

using platform::Event;

namespace {

// Runs the show's loop from tick 1000 to `untilMs`: every idle pass takes 10 ms of driven time, and a
// paused loop's wait lets 10 ms pass. `script` acts at the first pass at or after its tick.
class ShellRun {
 public:
  ShellRun() : gl(64, 48), window(64, 48), app("Darorad") {}

  struct Sample {
    uint32_t now;
    int swaps;
    bool running;
  };
  std::vector<Sample> Samples;  // one per idle pass, before the frame of that pass

  void Run(uint32_t untilMs, std::map<uint32_t, std::function<void()>> script) {
    script_ = std::move(script);
    until_ = untilMs;
    app::TForm1 form(app, window);
    live = &form.Live;
    // Created after the form's components, so it runs first in every idle pass.
    platform::ApplicationEvents probe;
    probe.OnIdle = [&](bool&) {
      events.Now += 10;
      Act();
      Samples.push_back({events.Now, window.Swaps, live->Clock.Running});
    };
    app.AddEvents(&probe);
    events.OnWait = [&](uint32_t timeout) {
      events.Now += std::min<uint32_t>(10, timeout);
      Act();
    };
    app.Run(events, [&] { form.ShowWindow(); });
    live = nullptr;
  }

  // Frames presented during (from, to].
  int FramesBetween(uint32_t from, uint32_t to) const { return SwapsAt(to) - SwapsAt(from); }

  MessageBoxCapture boxes;  // start-up's own boxes, where media is missing
  GlTestContext gl;
  FakeWindow window;
  platform::Application app;
  ScriptedEvents events;
  app::LiveShow* live = nullptr;  // the running form's show, during Run

 private:
  int SwapsAt(uint32_t t) const {
    int swaps = 0;
    for (const Sample& s : Samples)
      if (s.now <= t) swaps = s.swaps;
    return swaps;
  }
  void Act() {
    while (!script_.empty() && script_.begin()->first <= events.Now) {
      auto action = std::move(script_.begin()->second);
      script_.erase(script_.begin());
      action();
    }
    if (events.Now >= until_ && !app.Closed()) events.Push(Event::Kind::CloseRequest);
  }
  std::map<uint32_t, std::function<void()>> script_;
  uint32_t until_ = 0;
};

}  // namespace

TEST(Form1, FramesBackToBackCaptionEveryFrameAndFramesPerSecondFromTimer1) {
  ShellRun run;
  run.Run(2500, {});
  EXPECT_EQ(run.window.Shows, 1);
  ASSERT_EQ(run.window.Captions.size(), size_t(run.window.Swaps));
  const auto& captions = run.window.Captions;
  // Until Timer1's first tick (at 2000, a second after creation) the caption shows 0.
  EXPECT_EQ(captions.front().rfind("Pub Zafiro, Trevelia ||| FPS=0 ||| Tiempo=", 0), 0u);
  EXPECT_EQ(captions[98].rfind("Pub Zafiro, Trevelia ||| FPS=0 ||| Tiempo=", 0), 0u);
  // 100 frames of 10 ms were drawn in that second.
  EXPECT_EQ(captions.back().rfind("Pub Zafiro, Trevelia ||| FPS=100 ||| Tiempo=", 0), 0u) << captions.back();
  EXPECT_EQ(run.events.Waits, 0);  // a running show never waits
}

TEST(Form1, PauseAndResumeFollowTheFocus) {
  ShellRun run;
  auto push = [&](Event::Kind kind) { return [&run, kind] { run.events.Push(kind); }; };
  bool resetSeen = false;
  run.Run(10000, {
                     {1000, push(Event::Kind::Activate)},    // the first activation arms Timer2 (resume at 3000)
                     {3500, push(Event::Kind::Deactivate)},  // paused
                     {4000, push(Event::Kind::Activate)},    // resume due at 6000
                     {4500, push(Event::Kind::Deactivate)},  // does not cancel it
                     {5900,
                      [&] {
                        run.live->Show.FadeIn = 0.5f;
                        run.live->Show.Pulse = 0.7f;
                      }},
                     {6005,
                      [&] {
                        const app::LiveShow& live = *run.live;
                        resetSeen = live.Show.FadeIn == 0.0f && live.Show.Pulse == 0.0f && live.Clock.Running;
                      }},
                     {7000, push(Event::Kind::Activate)},
                     {7200, push(Event::Kind::Deactivate)},
                     {7500, push(Event::Kind::Activate)},  // Timer2 already armed: resume stays at 9000
                 });
  EXPECT_GT(run.FramesBetween(1000, 3490), 200);
  EXPECT_EQ(run.FramesBetween(3510, 5990), 0);  // paused: no frame
  EXPECT_TRUE(resetSeen);                      // the resume reset FadeIn and Pulse and set Running
  EXPECT_GT(run.FramesBetween(6010, 7190), 100);  // running although the application is inactive
  EXPECT_EQ(run.FramesBetween(7210, 8990), 0);
  EXPECT_GT(run.FramesBetween(9010, 10000), 90);
  EXPECT_GT(run.events.Waits, 100);  // the paused loop blocked instead of spinning
}

TEST(Form1, EscapeClosesAndTearsDownOtherKeysDoNothing) {
  ShellRun run;
  auto key = [&run](int code) {
    return [&run, code] {
      Event e{Event::Kind::KeyDown};
      e.key = code;
      run.events.Pending.push_back(e);
    };
  };
  run.Run(5000, {{1100, key('a')}, {1200, key(13)}, {1300, key(27)}});
  EXPECT_TRUE(run.app.Closed());
  EXPECT_EQ(run.Samples.back().now, 1300u);  // no idle pass after the close
  EXPECT_EQ(WindowDC, nullptr);              // the context is gone
  EXPECT_FALSE(run.window.ContextCurrent);
}
