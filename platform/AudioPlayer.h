// The audio library the music code calls: tracker-module playback over libopenmpt, output through SDL2
// audio, with looping, pause, resume and a packed channel level.
//
// Threads: every call below comes from the user-interface thread. A loaded module is rendered only on
// SDL's audio thread (a libopenmpt module is not thread-safe); the UI thread pauses, resumes and reads the
// level from an atomic the audio thread writes.
//
// Output: float32 stereo at the rate given to BASS_Init. One module at a time; loading another releases
// the one before and its handle stops working. Calls with a handle that is not the loaded module's
// (0 included) do nothing and report failure.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace openmpt { class module; }

namespace platform {

constexpr uint32_t kAudioInterfaceVersion = 2;
constexpr int32_t kDefaultAudioDevice = 1;  // the system's default output device
constexpr uint32_t kMusicLoop = 4;          // the module starts again from its beginning when it ends
constexpr int kLevelWindowMs = 20;          // the level covers the most recent 20 ms of output
constexpr uint32_t kFullScaleLevel = 128;   // a channel's level at full scale

// kAudioInterfaceVersion when the libopenmpt the program runs with offers the interface the player was
// built for (same major version, minor at least the one built against); 0 otherwise.
uint32_t BASS_GetVersion();

// Opens the output: device kDefaultAudioDevice at `rate` Hz, stereo. `flags` must be 0; `window` is the
// main window's native handle (SDL audio needs none, it is accepted for the interface's sake); `reserved`
// must be null. Nonzero on success; 0 when the audio subsystem or the device cannot be opened (no sound
// server, no card, a driver that fails), when a device other than kDefaultAudioDevice is asked for, or
// when the player is initialised already.
int32_t BASS_Init(int32_t device, uint32_t rate, uint32_t flags, void* window, const void* reserved);

// Lets the output run: a playing module is heard from now on. Nonzero when initialised.
int32_t BASS_Start();

// Loads a tracker module (any format libopenmpt plays: IT, XM, S3M, MOD, ...). With fromMemory 0, `file`
// is a null-terminated path and `offset`/`length` pick the bytes (length 0: to the end of the file); with
// fromMemory nonzero, `file` points to `length` bytes in memory, copied before the call returns.
// `flags` may hold kMusicLoop. `rate` is unused (0). The module's handle, or 0 when the player is not
// initialised, the file is no regular file (see ReadModuleFile), the bytes exceed kMaxModuleBytes or
// are not a module it can load. The module waits at its start until played. BASS_ErrorGetCode then says
// whether memory ran out.
uint32_t BASS_MusicLoad(int32_t fromMemory, const void* file, uint64_t offset, uint32_t length, uint32_t flags,
                        uint32_t rate);

constexpr int32_t kErrorNone = 0;      // the last load succeeded
constexpr int32_t kErrorMemory = 1;    // memory ran out while the module was read or loaded
constexpr int32_t kErrorUnknown = -1;  // any other failure: no such file, not a module, no device

// Why the last BASS_MusicLoad failed (kErrorMemory or kErrorUnknown); kErrorNone when it succeeded or
// none was made.
int32_t BASS_ErrorGetCode();

// Plays the module from where it is (its start after loading). Nonzero on success.
int32_t BASS_MusicPlay(uint32_t handle);

// Stops the output where it is; no audio callback runs while paused. Nonzero on success.
int32_t BASS_ChannelPause(uint32_t handle);

// Goes on from where the pause stopped; does nothing to a module that is playing. Nonzero on success.
int32_t BASS_ChannelResume(uint32_t handle);

// Each channel's peak absolute sample over the most recent kLevelWindowMs of output, 0 (silence) to
// kFullScaleLevel (full scale): left in the low 16 bits, right in the high 16 bits. 0 while no module is
// loaded, before it plays, while it is paused, and for any other handle.
uint32_t BASS_ChannelGetLevel(uint32_t handle);

// Stops all output and releases the module, the device and the audio subsystem. Safe to call at any
// time, also when nothing was initialised. Nonzero.
int32_t BASS_Free();

// Peak meter over the most recent `window` frames of stereo output.
class LevelMeter {
 public:
  explicit LevelMeter(size_t windowFrames);
  // Takes frames of interleaved stereo output, oldest first.
  void Add(const float* interleaved, size_t frames);
  // The packed level of the last `window` frames (fewer before that many were added).
  uint32_t Packed() const;

 private:
  std::vector<float> left_, right_;  // absolute values, a ring of window frames
  size_t next_ = 0;
};

// 0..kFullScaleLevel for an absolute sample value; beyond full scale counts as full scale.
uint32_t LevelFromPeak(float peak);

// Rendering options; the defaults are libopenmpt's, which the player uses.
struct RenderOptions {
  int InterpolationFilterLength = 0;  // 0: libopenmpt's default; 1: no interpolation
  int VolumeRampingStrength = -1;     // -1: libopenmpt's default; 0: no ramping
};

// The largest module loaded: real ones, samples and all, stay below about 100 MB; a module is read whole
// (and libopenmpt keeps its own copy of the samples), so a bigger file is refused before it is read.
constexpr uint64_t kMaxModuleBytes = 256ull << 20;

// Reads `length` bytes (0: to the end) of the file from `offset`, as BASS_MusicLoad does: only a regular
// file (after following links, never blocking on a FIFO or device), only within kMaxModuleBytes, and all
// of the bytes asked for. False with the reason otherwise; throws std::bad_alloc when there is no memory
// for the bytes.
bool ReadModuleFile(const std::string& path, uint64_t offset, uint32_t length, std::vector<uint8_t>& bytes,
                    std::string& reason);

// One loaded module and its rendering. The audio callback renders through Render; tests render the same
// way offline. Not thread-safe: one thread at a time.
class ModuleStream {
 public:
  // nullptr when the bytes are not a module libopenmpt can load; throws std::bad_alloc when memory runs
  // out while it loads.
  static std::unique_ptr<ModuleStream> Load(const std::vector<uint8_t>& bytes, bool loop, uint32_t rate,
                                            const RenderOptions& options = {});
  ~ModuleStream();
  ModuleStream(const ModuleStream&) = delete;
  ModuleStream& operator=(const ModuleStream&) = delete;

  // Fills `frames` frames of interleaved stereo and feeds them to the meter. After the module's end (never
  // with the loop flag) or a failure of the renderer the rest is silence. Returns the frames the module
  // gave; never throws.
  size_t Render(float* interleaved, size_t frames);

  uint32_t PackedLevel() const { return meter_.Packed(); }
  double PositionSeconds() const { return position_; }
  bool Ended() const { return ended_; }

 private:
  ModuleStream(std::unique_ptr<openmpt::module> module, uint32_t rate);

  std::unique_ptr<openmpt::module> module_;
  uint32_t rate_;
  LevelMeter meter_;
  double position_ = 0;
  bool ended_ = false;
};

// Frames the audio callback has rendered since BASS_Init, and the loaded module's position in seconds as
// of the last callback. For tests and diagnostics.
uint64_t AudioFramesRendered();
double AudioModulePositionSeconds();

}  // namespace platform
