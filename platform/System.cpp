#include "platform/System.h"

#include <X11/Xlib.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "platform/SignalChain.h"

namespace platform {

bool ScreenSaverEnabled() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
  XCloseDisplay(display);
  return timeout != 0;
}

namespace {
// The signals whose default action ends the process and that someone sends to end it. Left out: SIGPIPE
// and SIGXFSZ (a failed write, see ReportFailedWrites), SIGPROF and SIGVTALRM (the timers of profilers in
// the process), and the ones that report a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT...).
sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) sigaddset(&set, sig);
  return set;
}

// The terminal that started the show went away: a termination request like any other.
void OnHangUp(int) { raise(SIGTERM); }
}  // namespace

void HoldTerminationRequests() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void AcceptTerminationRequests() {
  struct sigaction hangUp {};
  sigaction(SIGHUP, nullptr, &hangUp);
  if (hangUp.sa_handler == SIG_DFL) {  // one ignored from the start (nohup) stays ignored
    hangUp.sa_handler = OnHangUp;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
  }
  const sigset_t set = TerminationSignals();
  WatchTerminationSignals(set);  // long work hears of them too, not only the event loop
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int TakeTerminationRequest() {
  const sigset_t set = TerminationSignals();
  const timespec now{0, 0};
  const int signal = sigtimedwait(&set, nullptr, &now);
  return signal > 0 ? signal : 0;
}

void ReportFailedWrites() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

std::string SignalName(int sig) {
  const char* abbreviation = sigabbrev_np(sig);
  return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(sig);
}

unsigned UsableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
