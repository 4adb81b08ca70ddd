#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ScriptedEvents.h"
#include "platform/Application.h"
#include "platform/OwnBoxFocusFilter.h"

using platform::Event;
using platform::OwnBoxFocusFilter;

namespace {

// What arrives at a given millisecond: 'b' a box of ours was shown and dismissed (counted before the
// loop polls), '+' / '-' the main window's focus came / went, 'k' a key.
using Script = std::multimap<uint32_t, char>;

// Polls the filter every 10 ms from 0 to 4000 ms and logs what it passes on as "ms:+", "ms:-", "ms:k".
std::vector<std::string> Filtered(const Script& script) {
  ScriptedEvents raw;
  raw.Now = 0;
  unsigned boxes = 0;
  OwnBoxFocusFilter filter(raw, [&] { return boxes; });
  std::vector<std::string> log;
  for (uint32_t t = 0; t <= 4000; t += 10) {
    raw.Now = t;
    for (auto [it, end] = script.equal_range(t); it != end; ++it) {
      if (it->second == 'b') ++boxes;
      if (it->second == '+') raw.Push(Event::Kind::Activate);
      if (it->second == '-') raw.Push(Event::Kind::Deactivate);
      if (it->second == 'k') raw.Push(Event::Kind::KeyDown);
    }
    Event event;
    while (filter.Poll(event))
      log.push_back(std::to_string(t) + ":" +
                    (event.kind == Event::Kind::Activate ? "+" : event.kind == Event::Kind::Deactivate ? "-" : "k"));
  }
  return log;
}

using Log = std::vector<std::string>;

}  // namespace

TEST(OwnBoxFocusFilter, PassesRealFocusMovesAndDropsOnlyThoseOfOurBoxes) {
  struct Case {
    const char* what;
    Script script;
    Log expected;
  };
  const Case cases[] = {
      {"no box: every move passes", {{0, '+'}, {100, '-'}, {150, '+'}}, {"0:+", "100:-", "150:+"}},
      {"start-up box, then the window shown and later left",
       {{0, 'b'}, {0, '+'}, {3000, '-'}, {3100, '+'}},
       {"0:+", "3000:-", "3100:+"}},
      {"box during the show: its loss and regain queued together",
       {{0, '+'}, {1000, 'b'}, {1000, '-'}, {1000, '+'}, {3000, '-'}},
       {"0:+", "3000:-"}},
      {"box during the show: the regain comes a little after the box",
       {{0, '+'}, {1000, 'b'}, {1000, '-'}, {1100, '+'}, {3000, '-'}},
       {"0:+", "3000:-"}},
      {"the user moved elsewhere while the box was up", {{0, '+'}, {1000, 'b'}, {1000, '-'}}, {"0:+", "1500:-"}},
      {"left right after a start-up box", {{0, 'b'}, {0, '+'}, {200, '-'}}, {"0:+", "500:-"}},
      {"keys pass while the focus settles", {{0, '+'}, {1000, 'b'}, {1000, '-'}, {1000, 'k'}, {1010, '+'}},
       {"0:+", "1000:k"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.script), c.expected) << c.what;
}

// A box shown by a handler during the show takes the focus, and the user goes elsewhere meanwhile; the
// loop then blocks with nothing to do, and still gets the loss when the settling time ends.
TEST(OwnBoxFocusFilter, AWaitEndsWithTheSettlingTimeSoAStandingLossReachesTheLoop) {
  platform::Application app("Darorad");
  ScriptedEvents raw;
  unsigned boxes = 0;
  OwnBoxFocusFilter filter(raw, [&] { return boxes; });
  std::vector<std::string> log;
  platform::ApplicationEvents events;
  events.OnActivate = [&] { log.push_back("+" + std::to_string(raw.Now)); };
  events.OnDeactivate = [&] {
    log.push_back("-" + std::to_string(raw.Now));
    app.Close();
  };
  app.AddEvents(&events);
  platform::Timer box(app, 1000, true, [&] {
    box.SetEnabled(false);
    ++boxes;
    raw.Push(Event::Kind::Deactivate);
  });
  raw.OnWait = [&](uint32_t timeout) {
    if (timeout == platform::kWaitForever) {
      ADD_FAILURE() << "a wait without limit at " << raw.Now << " while the focus settles";
      app.Close();
      return;
    }
    raw.Now += timeout;
  };
  raw.Push(Event::Kind::Activate);
  app.Run(filter, [] {});
  EXPECT_EQ(log, (std::vector<std::string>{"+1000", "-2500"}));
}
