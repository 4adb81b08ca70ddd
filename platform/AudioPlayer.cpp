/*
 * Plays one tracker module at a time: libopenmpt renders it inside SDL's audio callback, while the
 * UI thread steers through handle-based calls. The normal order is BASS_Init, BASS_Start,
 * BASS_MusicLoad, BASS_MusicPlay, though the output may also be started after the module is
 * playing. All calls share the one PlayerState; its stream is replaced only under the device lock,
 * and level and position come back from the callback through atomics. BASS_Free returns the state
 * to a point where BASS_Init works again.
 */
#include "platform/AudioPlayer.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_version.h>

#include "platform/QuietAlsa.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>

namespace platform {
namespace {

constexpr int kChannels = 2;
constexpr Uint16 kDeviceBufferFrames = 1024;

// The player's state. The UI thread owns it; the audio callback reads `stream` and writes the atomics,
// and the UI thread changes `stream` only while it holds the device's lock.
struct PlayerState {
  bool audioSubsystemUp = false;
  SDL_AudioDeviceID device = 0;
  uint32_t rate = 0;
  bool started = false;
  bool playing = false;  // played and not paused
  std::unique_ptr<ModuleStream> stream;
  uint32_t handle = 0;  // the loaded module's handle; 0 when none is loaded
  // Kept across BASS_Free, so a handle from before a restart does not match the first module
  // loaded after it.
  uint32_t lastHandle = 0;
  int32_t lastError = kErrorNone;  // why the last load failed
  std::atomic<uint32_t> level{0};
  std::atomic<uint64_t> framesRendered{0};
  std::atomic<double> position{0};
};

PlayerState& Player() {
  static PlayerState state;
  return state;
}

void AudioCallback(void* user, Uint8* bytes, int length) {
  auto& s = *static_cast<PlayerState*>(user);
  auto* out = reinterpret_cast<float*>(bytes);
  // A frame is two floats, 8 bytes, so a buffer of 1024 frames arrives as 8192 bytes.
  const size_t frames = size_t(length) / (kChannels * sizeof(float));
  if (s.stream) {
    s.stream->Render(out, frames);
    s.level.store(s.stream->PackedLevel());
    s.position.store(s.stream->PositionSeconds());
  } else {
    std::memset(bytes, 0, size_t(length));
    s.level.store(0);
  }
  // Silent frames count too, so this measures output time and not how much of a module was played.
  s.framesRendered.fetch_add(frames);
}

// The device runs only while a started output has a playing module, so no callback runs while paused.
void UpdateDevicePause(PlayerState& s) {
  if (s.device != 0) SDL_PauseAudioDevice(s.device, s.started && s.playing && s.stream ? 0 : 1);
}

}  // namespace

bool ReadModuleFile(const std::string& path, uint64_t offset, uint32_t length, std::vector<uint8_t>& bytes,
                    std::string& reason) {
  RegularFile file = OpenRegularFile(path);
  if (file.Fd < 0) {
    reason = file.Reason;
    return false;
  }
  // Guards the unsigned subtraction, which would wrap to a huge size for an offset past the end.
  const uint64_t available = offset < file.Size ? file.Size - offset : 0;
  const uint64_t wanted = length == 0 ? available : length;
  bool ok = false;
  // The offset needs its own test: with a 100-byte file, offset 120 and length 0, both wanted and
  // available are 0 and the second test would let it through.
  if (offset > file.Size || wanted > available) {
    reason = "the file is shorter than the bytes asked for";
  } else if (wanted > kMaxModuleBytes) {
    reason = "larger than any module (" + std::to_string(wanted >> 20) + " MB; at most " +
             std::to_string(kMaxModuleBytes >> 20) + " MB are loaded)";
  } else {
    try {
      bytes.resize(size_t(wanted));
    } catch (const std::bad_alloc&) {
      // The rethrow skips the close at the end of the function, so the descriptor is closed here
      // first.
      CloseRegularFile(file.Fd);
      throw;
    }
    std::string error;
    ok = ReadAt(file.Fd, offset, bytes.data(), size_t(wanted), error) == wanted;
    if (!ok) reason = !error.empty() ? error : "the file ended early";
  }
  CloseRegularFile(file.Fd);
  return ok;
}

uint32_t LevelFromPeak(float peak) {
  // Written as a negation so that NaN, for which every comparison is false, also gives 0 and never
  // reaches lrint.
  if (!(peak > 0.0f)) return 0;
  if (peak >= 1.0f) return kFullScaleLevel;
  // Rounds to the nearest step: a peak of 0.5 gives 64, and 0.3 gives 38.4, stored as 38.
  return uint32_t(std::lrint(double(peak) * kFullScaleLevel));
}

LevelMeter::LevelMeter(size_t windowFrames) : left_(windowFrames, 0.0f), right_(windowFrames, 0.0f) {}

void LevelMeter::Add(const float* interleaved, size_t frames) {
  const size_t window = left_.size();
  // Only the newest window frames can affect the level. At 44100 Hz the window is 882 frames, so a
  // 1024-frame buffer skips its first 142 and replaces the whole ring.
  if (frames > window) {
    interleaved += kChannels * (frames - window);
    frames = window;
  }
  for (size_t i = 0; i < frames; ++i) {
    left_[next_] = std::fabs(interleaved[kChannels * i]);
    right_[next_] = std::fabs(interleaved[kChannels * i + 1]);
    next_ = next_ + 1 == window ? 0 : next_ + 1;
  }
}

uint32_t LevelMeter::Packed() const {
  float left = 0.0f, right = 0.0f;
  for (float v : left_) left = std::max(left, v);
  for (float v : right_) right = std::max(right, v);
  // Each level is at most 128 and fits its 16 bits: left at full scale and right at half give
  // 0x00400080.
  return LevelFromPeak(left) | (LevelFromPeak(right) << 16);
}

ModuleStream::ModuleStream(std::unique_ptr<openmpt::module> module, uint32_t rate)
    : module_(std::move(module)), rate_(rate), meter_(size_t(rate) * kLevelWindowMs / 1000) {}

ModuleStream::~ModuleStream() = default;

std::unique_ptr<ModuleStream> ModuleStream::Load(const std::vector<uint8_t>& bytes, bool loop, uint32_t rate,
                                                 const RenderOptions& options) {
  if (rate == 0) return nullptr;
  try {
    std::ostringstream log;  // libopenmpt's warnings about the file; the player reports only success
    auto module = std::make_unique<openmpt::module>(bytes, log);
    // -1 repeats without end; 0 plays the module once.
    module->set_repeat_count(loop ? -1 : 0);
    if (options.InterpolationFilterLength > 0)
      module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, options.InterpolationFilterLength);
    if (options.VolumeRampingStrength >= 0)
      module->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, options.VolumeRampingStrength);
    return std::unique_ptr<ModuleStream>(new ModuleStream(std::move(module), rate));
  } catch (const std::bad_alloc&) {
    // Passed on separately from other failures so that BASS_MusicLoad can report kErrorMemory
    // instead of kErrorUnknown.
    throw;
  } catch (...) {
    return nullptr;
  }
}

size_t ModuleStream::Render(float* interleaved, size_t frames) {
  size_t done = 0;
  if (!ended_) {
    try {
      // One read may give fewer frames than asked for, so only a read of 0 frames counts as the
      // end.
      while (done < frames) {
        const size_t got = module_->read_interleaved_stereo(int32_t(rate_), frames - done,
                                                            interleaved + kChannels * done);
        if (got == 0) {
          ended_ = true;
          break;
        }
        done += got;
      }
      position_ = module_->get_position_seconds();
    } catch (...) {
      // No exception may leave through SDL's C callback. Frames already counted in done are kept,
      // and later calls give silence without touching the module.
      ended_ = true;
    }
  }
  std::fill(interleaved + kChannels * done, interleaved + kChannels * frames, 0.0f);
  // The meter also takes the padding, so the level falls to 0 once the module has ended.
  meter_.Add(interleaved, frames);
  return done;
}

uint32_t BASS_GetVersion() {
  const uint32_t version = openmpt::get_library_version();
  const uint32_t major = version >> 24, minor = (version >> 16) & 0xFF;
  // The major version sits in the top 8 bits and the minor in the next 8; the lower 16 do not
  // matter here.
  const bool compatible = major == OPENMPT_API_VERSION_MAJOR && minor >= OPENMPT_API_VERSION_MINOR;
  return compatible ? kAudioInterfaceVersion : 0;
}

int32_t BASS_Init(int32_t device, uint32_t rate, uint32_t flags, void* window, const void* reserved) {
  (void)window;
  PlayerState& s = Player();
  if (device != kDefaultAudioDevice || flags != 0 || reserved != nullptr || rate == 0 || rate > 384000) return 0;
  if (s.audioSubsystemUp) return 0;
  KeepAlsaQuiet();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = int(rate);
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceBufferFrames;
  want.callback = AudioCallback;
  want.userdata = &s;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to whatever the hardware uses, so the callback can rely
  // on float stereo at the requested rate. The device opens paused.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  s.audioSubsystemUp = true;
  s.device = id;
  s.rate = rate;
  s.framesRendered.store(0);
  s.position.store(0);
  s.level.store(0);
  return 1;
}

int32_t BASS_Start() {
  PlayerState& s = Player();
  if (s.device == 0) return 0;
  s.started = true;
  UpdateDevicePause(s);
  return 1;
}

uint32_t BASS_MusicLoad(int32_t fromMemory, const void* file, uint64_t offset, uint32_t length, uint32_t flags,
                        uint32_t rate) {
  (void)rate;
  PlayerState& s = Player();
  // Set first so that every early return below reports a failure; only a lack of memory or success
  // overwrites it.
  s.lastError = kErrorUnknown;
  if (s.device == 0 || file == nullptr) return 0;
  std::unique_ptr<ModuleStream> stream;
  try {
    std::vector<uint8_t> bytes;
    if (fromMemory) {
      const auto* data = static_cast<const uint8_t*>(file);
      if (length > kMaxModuleBytes) return 0;
      bytes.assign(data, data + length);
    } else {
      std::string reason;
      if (!ReadModuleFile(static_cast<const char*>(file), offset, length, bytes, reason)) return 0;
    }
    stream = ModuleStream::Load(bytes, (flags & kMusicLoop) != 0, s.rate);
  } catch (const std::bad_alloc&) {
    s.lastError = kErrorMemory;
    return 0;
  }
  // Up to this point the previous module and its handle are untouched, so a failed load leaves it
  // playing.
  if (!stream) return 0;
  s.lastError = kErrorNone;
  SDL_LockAudioDevice(s.device);
  // The old module moves into the local pointer and is destroyed when the function returns, after
  // the lock is released, so the audio thread does not wait for that.
  s.stream.swap(stream);
  s.playing = false;
  SDL_UnlockAudioDevice(s.device);
  UpdateDevicePause(s);
  s.level.store(0);
  s.position.store(0);
  // 0 means no module, so the count goes from UINT32_MAX to 1.
  s.lastHandle = s.lastHandle == UINT32_MAX ? 1 : s.lastHandle + 1;
  s.handle = s.lastHandle;
  return s.handle;
}

int32_t BASS_ErrorGetCode() { return Player().lastError; }

int32_t BASS_MusicPlay(uint32_t handle) {
  PlayerState& s = Player();
  if (handle == 0 || handle != s.handle) return 0;
  s.playing = true;
  UpdateDevicePause(s);
  return 1;
}

int32_t BASS_ChannelPause(uint32_t handle) {
  PlayerState& s = Player();
  if (handle == 0 || handle != s.handle) return 0;
  s.playing = false;
  UpdateDevicePause(s);
  // Cleared after the pause, so that a resumed module does not show the old level before its first
  // callback.
  s.level.store(0);
  return 1;
}

int32_t BASS_ChannelResume(uint32_t handle) {
  PlayerState& s = Player();
  if (handle == 0 || handle != s.handle) return 0;
  s.playing = true;
  UpdateDevicePause(s);
  return 1;
}

uint32_t BASS_ChannelGetLevel(uint32_t handle) {
  const PlayerState& s = Player();
  if (handle == 0 || handle != s.handle || !s.playing || !s.started) return 0;
  return s.level.load();
}

int32_t BASS_Free() {
  PlayerState& s = Player();
  if (s.device != 0) SDL_CloseAudioDevice(s.device);  // returns once no callback runs
  s.device = 0;
  // Must follow the closing of the device, because the callback uses the stream through a plain
  // pointer.
  s.stream.reset();
  if (s.audioSubsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.audioSubsystemUp = false;
  s.started = false;
  s.playing = false;
  s.handle = 0;
  s.rate = 0;
  s.level.store(0);
  return 1;
}

uint64_t AudioFramesRendered() { return Player().framesRendered.load(); }
double AudioModulePositionSeconds() { return Player().position.load(); }

}  // namespace platform
