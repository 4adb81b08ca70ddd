// Pausing the threads that do long work (decoding) while the UI thread shows a message box.
//
// SDL shows a box from a forked process. A child forked while another thread holds the allocator's lock
// (AddressSanitizer's, for one) waits for that lock for ever, so no registered thread may allocate while
// a box is being shown; pausing them also spares the processor while the user reads the box.
#pragma once

namespace platform {

// Registers the calling thread, for its lifetime, as one that a WorkPause waits for.
class PausableThread {
 public:
  PausableThread();
  ~PausableThread();
  PausableThread(const PausableThread&) = delete;
  PausableThread& operator=(const PausableThread&) = delete;
};

// Waits here while a WorkPause is held. Long work calls it often (between rows, scans, files). Does
// nothing on a thread that is not registered.
void PausePoint();

// A stretch in which a registered thread waits on something else and allocates nothing; it counts as
// paused. Leaving it does not wait: the thread must reach a PausePoint before it allocates again.
class IdleStretch {
 public:
  IdleStretch();
  ~IdleStretch();
  IdleStretch(const IdleStretch&) = delete;
  IdleStretch& operator=(const IdleStretch&) = delete;
};

// While held, registered threads stop at their next PausePoint. The constructor returns once every one of
// them is paused or idle, or after two seconds at most (a thread inside one long system call).
class WorkPause {
 public:
  WorkPause();
  ~WorkPause();
  WorkPause(const WorkPause&) = delete;
  WorkPause& operator=(const WorkPause&) = delete;
};

}  // namespace platform
