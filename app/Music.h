// The show's music: start-up of the audio library with the looping module, the level read in every idle
// pass, pause and resume with the show, and the release at the close. All calls come from the UI thread.
#pragma once
#include <cstdint>
#include <string>

namespace app {

struct MusicState {
  uint32_t MusicHandle = 0;  // the loaded module's handle; 0 while no module is loaded (silent show)
  int32_t MusicLevel = 0;    // loudness from the packed channel level, read by the show's pulse
};

// A box the music's start-up shows: Windows-1252 text and caption, error icon.
struct MusicBox {
  const char* Text;
  const char* Caption;
};
// The audio library is not the version the show needs (libopenmpt's interface differs).
extern const MusicBox kWrongVersionBox;
// The module cannot be loaded (missing, unreadable, not a module).
extern const MusicBox kNoModuleBox;
// The text of the box, captioned as kNoModuleBox, for a module that is there but for which memory ran
// out: "Not enough memory to load the music PATH; the show goes on without it."
std::string NoMemoryForModuleText(const std::string& modulePath);

// Initialises the audio library, loads the module at `modulePath` (relative to the working directory)
// with looping on and plays it. A failure shows its error box (NoMemoryForModuleText's when memory ran
// out while the module loaded), waits for it to be dismissed and returns;
// the show then goes on silent with MusicHandle 0. `mainWindow` is the main window's native handle, handed
// to the library's initialisation.
void StartMusic(MusicState& music, const std::string& modulePath, void* mainWindow = nullptr);

// The packed level (left in the low 16 bits, right in the high 16 bits) as an unsigned number divided by
// 205000, rounded to the nearest integer with ties to even: 0 .. 20951.
int32_t MusicLevelFromPacked(uint32_t packed);

// MusicLevel from the library's level of MusicHandle; run first in every idle pass, paused or not.
void ReadMusicLevel(MusicState& music);

// Pauses the music where it is; called in every idle pass while the show is paused.
void PauseMusic(const MusicState& music);

// Goes on from where the music was paused.
void ResumeMusic(const MusicState& music);

// Stops all output and releases the library; safe when nothing was initialised.
void ReleaseMusic();

}  // namespace app
