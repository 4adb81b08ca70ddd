/*
 * Adds up the time start-up spends in each phase, in whole microseconds, and prints the totals
 * once. A StartupPhaseTimer measures its own scope and passes the result to AddStartupSeconds,
 * which other code can also call directly. The totals are atomic, so threads can add to them
 * without a lock. Every entry point asks StartupTimingsOn first.
 */
#include "app/StartupTimings.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Read while the program loads, before main: the start of "since the program started".
const double kProgramStart = Now();

// Indexed by the value of StartupPhase. The assertion below compares only the counts, so
// reordering the enumerators means reordering these names too.
constexpr const char* kPhaseNames[] = {"search", "decode", "chains", "uploads", "font", "music", "window"};
static_assert(sizeof kPhaseNames / sizeof *kPhaseNames == size_t(StartupPhase::Count));

// Microseconds per phase.
std::atomic<long long> phaseMicroseconds[size_t(StartupPhase::Count)];
std::atomic<bool> printed{false};

}  // namespace

bool StartupTimingsOn() {
  static const bool on = [] {
    const char* value = std::getenv("DARORAD_TIMINGS");
    return value && std::strcmp(value, "1") == 0;
  }();
  return on;
}

void AddStartupSeconds(StartupPhase phase, double seconds) {
  // The cast drops fractions of a microsecond: 0.0000019 s adds 1.
  if (StartupTimingsOn()) phaseMicroseconds[size_t(phase)] += (long long)(seconds * 1e6);
}

StartupPhaseTimer::StartupPhaseTimer(StartupPhase phase) : phase_(phase), start_(StartupTimingsOn() ? Now() : 0) {}

StartupPhaseTimer::~StartupPhaseTimer() {
  if (StartupTimingsOn()) AddStartupSeconds(phase_, Now() - start_);
}

void PrintStartupTimings() {
  if (!StartupTimingsOn() || printed.exchange(true)) return;
  std::fprintf(stderr, "darorad: start-up seconds:");
  for (size_t phase = 0; phase < size_t(StartupPhase::Count); ++phase)
    std::fprintf(stderr, " %s %.3f", kPhaseNames[phase], double(phaseMicroseconds[phase]) / 1e6);
  std::fprintf(stderr, "; %.3f since the program started\n", Now() - kProgramStart);
}

}  // namespace app
