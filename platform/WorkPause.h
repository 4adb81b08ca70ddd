// Pausing the threads that do long work (decoding) while the UI thread shows a message box: the show
// cannot go on until the box is dismissed, so the work waits too and leaves the processor to the rest of
// the desktop. (The box itself runs in a separate process: see MessageBox.cpp.)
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
