/*
 * Brings the audio library up in a fixed order: release, version check, initialisation, output
 * start, module load, play. The first step that fails shows a box and ends the start with
 * MusicHandle still 0. The handle in MusicState links the start to the later level, pause and
 * resume calls, which pass it on without testing for 0.
 */
#include "app/Music.h"

#include <cmath>

#include "platform/AudioPlayer.h"
#include "platform/MessageBox.h"

namespace app {
namespace {

constexpr uint32_t kOutputRate = 44100;
constexpr double kLevelDivisor = 205000.0;

constexpr const char* kNoSoundText = "No se puede cargar el sistema de sonido digital";
constexpr const char* kSpanishCaption = "Sonido";

void ErrorBox(const std::string& text, const char* caption) {
  platform::ShowMessageBox(text, caption, platform::MessageIcon::Error);
}

}  // namespace

// The escape \xF3 ends at the "n" only because that is no hex digit; a letter from a to f there
// would be read as part of it.
const MusicBox kWrongVersionBox{"La versi\xF3n del bass.dll no es correcta, se necesita la version 2.0", kSpanishCaption};
const MusicBox kNoModuleBox{"No puedo crear el Stream Digital, no se encuentra el fichero XM", "Sound"};

std::string NoMemoryForModuleText(const std::string& modulePath) {
  return "Not enough memory to load the music " + modulePath + "; the show goes on without it.";
}

void StartMusic(MusicState& music, const std::string& modulePath, void* mainWindow) {
  music.MusicHandle = 0;
  platform::BASS_Free();
  if (platform::BASS_GetVersion() != platform::kAudioInterfaceVersion) {
    ErrorBox(kWrongVersionBox.Text, kWrongVersionBox.Caption);
    return;
  }
  if (platform::BASS_Init(platform::kDefaultAudioDevice, kOutputRate, 0, mainWindow, nullptr) == 0) {
    ErrorBox(kNoSoundText, kSpanishCaption);
    return;
  }
  platform::BASS_Start();
  music.MusicHandle = platform::BASS_MusicLoad(0, modulePath.c_str(), 0, 0, platform::kMusicLoop, 0);
  if (music.MusicHandle == 0) {
    // The code is read right after the failed load, before another library call can replace it.
    if (platform::BASS_ErrorGetCode() == platform::kErrorMemory)
      ErrorBox(NoMemoryForModuleText(modulePath), kNoModuleBox.Caption);
    else
      ErrorBox(kNoModuleBox.Text, kNoModuleBox.Caption);
    // The library stays initialised on this path; ReleaseMusic frees it.
    return;
  }
  platform::BASS_MusicPlay(music.MusicHandle);
}

// The high half dominates: 32768 on the right alone gives 2147483648 / 205000 = 10475.5, so 10476,
// while 32768 on the left alone gives 0.16, so 0.
int32_t MusicLevelFromPacked(uint32_t packed) {
  return int32_t(std::nearbyint(double(packed) / kLevelDivisor));
}

void ReadMusicLevel(MusicState& music) {
  music.MusicLevel = MusicLevelFromPacked(platform::BASS_ChannelGetLevel(music.MusicHandle));
}

void PauseMusic(const MusicState& music) { platform::BASS_ChannelPause(music.MusicHandle); }

void ResumeMusic(const MusicState& music) { platform::BASS_ChannelResume(music.MusicHandle); }

void ReleaseMusic() { platform::BASS_Free(); }

}  // namespace app
