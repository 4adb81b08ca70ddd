/*
 * Tests the application's main loop: idle handlers, timers, activation, closing and errors from
 * handlers. ScriptedEvents replaces both the event queue and the clock, so time moves only when a
 * test's wait moves it, and the expected times are exact. Each test logs or counts what its
 * handlers see and must close the application, from a handler or by a queued request, for Run to
 * return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "MessageBoxCapture.h"
#include "ScriptedEvents.h"
#include "platform/Application.h"

using platform::Application;
using platform::ApplicationEvents;
using platform::Event;
using platform::Timer;

TEST(Application, IdleHandlersRunFromLastCreatedToFirstWithTheSameDone) {
  Application app("Darorad");
  ScriptedEvents events;
  std::vector<std::string> log;
  ApplicationEvents first, second;
  first.OnIdle = [&](bool& done) {
    log.push_back("first:" + std::to_string(done));
    // `second` still logs 1 in the next pass, which shows that each pass starts with done set to
    // true again.
    done = false;
  };
  second.OnIdle = [&](bool& done) {
    log.push_back("second:" + std::to_string(done));
    // Two full passes log four entries; the fifth is from `second` in the third pass, so `first`
    // must not follow.
    if (log.size() >= 5) app.Close();  // no handler runs after the close
  };
  app.AddEvents(&first);
  app.AddEvents(&second);
  app.Run(events, [] {});
  // second was created last, so it runs first; Done=false from `first` keeps the loop from waiting.
  EXPECT_EQ(log, (std::vector<std::string>{"second:1", "first:1", "second:1", "first:1", "second:1"}));
  EXPECT_EQ(events.Waits, 0);
}

TEST(Application, DoneTrueBlocksUntilTheNextTimerAndTimersFireBetweenIdlePasses) {
  Application app("Darorad");
  ScriptedEvents events;
  std::vector<std::string> log;
  ApplicationEvents idle;
  int passes = 0;
  idle.OnIdle = [&](bool& done) {
    log.push_back("idle@" + std::to_string(events.Now));
    // Busy passes leave the clock at 1000, so the first wait is the timer's full 1000 ms. After it
    // fires at 2000 the next deadline is 3000.
    done = ++passes > 2;  // two busy passes, then waiting ones
  };
  app.AddEvents(&idle);
  Timer timer(app, 1000, true, [&] {
    log.push_back("timer@" + std::to_string(events.Now));
    if (events.Now >= 3000) app.Close();
  });
  events.OnWait = [&](uint32_t timeout) {
    log.push_back("wait " + std::to_string(timeout));
    events.Now += timeout;  // nothing arrives before the timer's deadline
  };
  app.Run(events, [] {});
  EXPECT_EQ(log, (std::vector<std::string>{"idle@1000", "idle@1000", "idle@1000", "wait 1000", "timer@2000",
                                           "idle@2000", "wait 1000", "timer@3000"}));
}

TEST(Application, TimerEnablingIsIdempotentAndADisabledTimerNeverFires) {
  Application app("Darorad");
  ScriptedEvents events;
  std::vector<uint32_t> firedAt;
  Timer* self = nullptr;
  Timer timer(app, 2000, false, [&] {
    firedAt.push_back(events.Now);
    // The timer switches itself off from within its own callback, so it must not be armed again
    // afterwards.
    self->SetEnabled(false);
  });
  self = &timer;
  ApplicationEvents idle;
  idle.OnIdle = [&](bool&) {
    if (events.Now == 1000) timer.SetEnabled(true);  // armed at 1000
    // Armed at 1000, the timer is due at 3000; a restart here would move that to 4500.
    if (events.Now == 2500) timer.SetEnabled(true);  // already armed: the 2000 ms are not restarted
    if (events.Now >= 8000) app.Close();
  };
  app.AddEvents(&idle);
  events.OnWait = [&](uint32_t timeout) {  // every wait ends after at most 500 ms with some event
    // The limit of 500 makes the clock stop at 2500, where the second enabling happens, and keeps
    // waits short once no timer is left. The clock then runs on to 8000, long enough to show a
    // second firing.
    events.Now += std::min<uint32_t>(500, timeout);
    events.Push(Event::Kind::Resize);
  };
  app.Run(events, [] {});
  EXPECT_EQ(firedAt, (std::vector<uint32_t>{3000}));
  EXPECT_FALSE(timer.Enabled());
}

TEST(Application, ActivationEventsAreDeliveredOnlyOnChangesAndInReverseCreationOrder) {
  Application app("Darorad");
  ScriptedEvents events;
  std::vector<std::string> log;
  ApplicationEvents a, b;
  a.OnActivate = [&] { log.push_back("a+"); };
  a.OnDeactivate = [&] { log.push_back("a-"); };
  // `b` has no OnDeactivate, so the loop must pass over an empty handler, and only a- is logged
  // for the deactivation.
  b.OnActivate = [&] { log.push_back("b+"); };
  app.AddEvents(&a);
  app.AddEvents(&b);
  // Each doubled event must be delivered once. The close request comes last and ends the loop.
  for (auto kind : {Event::Kind::Activate, Event::Kind::Activate, Event::Kind::Deactivate, Event::Kind::Deactivate,
                    Event::Kind::Activate, Event::Kind::CloseRequest})
    events.Push(kind);
  app.Run(events, [] {});
  EXPECT_EQ(log, (std::vector<std::string>{"b+", "a+", "a-", "b+", "a+"}));
}

TEST(Application, CloseRunsTheTeardownOnceAndNoHandlerAfterIt) {
  Application app("Darorad");
  ScriptedEvents events;
  int closes = 0, idlesAfterClose = 0, timersAfterClose = 0;
  app.Form.OnClose = [&] { ++closes; };
  app.Form.OnKeyDown = [&](int key) {
    if (key == 27) app.Close();
  };
  ApplicationEvents idle;
  idle.OnIdle = [&](bool& done) {
    done = false;
    if (closes) ++idlesAfterClose;
  };
  app.AddEvents(&idle);
  // An interval of 0 makes the timer due at once, so it would readily fire after the close if the
  // loop let it.
  Timer timer(app, 0, true, [&] {
    if (closes) ++timersAfterClose;
  });
  Event escape{Event::Kind::KeyDown};
  escape.key = 27;
  // Escape closes the application while a close request is still queued; OnClose must not run a
  // second time for it.
  events.Pending = {escape, Event{Event::Kind::CloseRequest}};
  app.Run(events, [] {});
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(idlesAfterClose, 0);
  EXPECT_EQ(timersAfterClose, 0);
}

TEST(Application, AnExceptionFromAHandlerIsShownCaptionedWithTheTitleAndTheLoopGoesOn) {
  MessageBoxCapture boxes;
  Application app("Darorad");
  ScriptedEvents events;
  int passes = 0;
  ApplicationEvents idle;
  idle.OnIdle = [&](bool& done) {
    done = false;
    // The first two passes throw and the third closes, so `passes` reaches 3 only if the loop
    // survives both exceptions.
    if (++passes == 1) throw std::runtime_error("List index out of bounds (0)");
    if (passes == 2) throw std::bad_alloc();  // shown in words, not as the type's name
    app.Close();
  };
  app.AddEvents(&idle);
  // The step given to Run throws as well. Its box comes first, before those of the idle passes,
  // which makes three in all.
  app.Run(events, [] { throw std::runtime_error("from the show step"); });
  ASSERT_EQ(boxes.Boxes.size(), 3u);
  EXPECT_EQ(boxes.Boxes[0].Text, "from the show step");
  EXPECT_EQ(boxes.Boxes[1].Text, "List index out of bounds (0)");
  EXPECT_EQ(boxes.Boxes[1].Caption, "Darorad");
  EXPECT_EQ(boxes.Boxes[1].Icon, platform::MessageIcon::Error);
  EXPECT_EQ(boxes.Boxes[2].Text, "Out of memory");
  EXPECT_EQ(passes, 3);
}
