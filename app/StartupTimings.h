// Where start-up's time goes, printed on standard error when the environment variable DARORAD_TIMINGS is
// "1", so that a slow start can be explained. Without it nothing is measured or printed. Phases are
// timed on the user-interface thread, except decode and chains, which the decoding threads report per
// file (their sum can exceed the wall time they overlap).
#pragma once

namespace app {

enum class StartupPhase { Search, Decode, Chains, Uploads, Font, Music, Window, Count };

// Whether DARORAD_TIMINGS=1 was set when the program started.
bool StartupTimingsOn();

// Adds seconds to a phase (any thread).
void AddStartupSeconds(StartupPhase phase, double seconds);

// Adds the time from its construction to its destruction to a phase.
class StartupPhaseTimer {
 public:
  explicit StartupPhaseTimer(StartupPhase phase);
  ~StartupPhaseTimer();
  StartupPhaseTimer(const StartupPhaseTimer&) = delete;
  StartupPhaseTimer& operator=(const StartupPhaseTimer&) = delete;

 private:
  StartupPhase phase_;
  double start_;
};

// One line on standard error: each phase's seconds and the time since the program started. The first
// call prints; later calls do nothing.
void PrintStartupTimings();

}  // namespace app
