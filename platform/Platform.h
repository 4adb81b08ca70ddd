// The platform seam on one page: everything the rest of the program gets from the system, and the only
// place that includes SDL, X11, libopenmpt or the system clock (in the .cpp files named below). Including
// this header gives the whole seam; each facility's own header holds its full contract. Where Windows
// differs, Name.cpp (Linux) has a twin Name_win32.cpp that the build takes instead; marked (+w) below.
//
// Facility              What it is for                                   Implemented in      Test hook
// --------------------  -----------------------------------------------  ------------------  --------------------------
// Application, Timer,   the message loop with idle passes and Done,      Application.cpp     ScriptedEvents (tests/
//   ApplicationEvents   timers fired by the loop, activation events                          support): an EventSource
// Event, EventSource    what the loop receives from the window system    SdlWindow.cpp       ScriptedEvents
// OwnBoxFocusFilter     keeps the focus moves of our own boxes from the  OwnBoxFocusFilter   ScriptedEvents and a
//                       loop (SdlEventSource applies it)                 .cpp                box counter
// Window                the main window: caption, size, covering the     SdlWindow.cpp,      FakeWindow (tests/support)
//                       screen, the GL context and buffer swap           WindowBackground    over a headless context
//                                                                        .cpp (+w),
//                                                                        WindowManager.cpp
//                                                                        (+w)
// StartVideo, StopVideo the video subsystem; refuses running without a   SdlWindow.cpp       -
//   LastVideoError      real display
// GetTickCount          the 32-bit millisecond tick counter (monotonic)  Clock.cpp           SetTickSource
// GetDesktopRect        the desktop rectangle the text is projected on   Desktop.cpp         SetDesktopRectSource
// ShowMessageBox        modal boxes (Windows-1252 texts shown as UTF-8,  MessageBox.cpp      SetMessageBoxHandler
//   BreakLongLines      long lines broken to fit)                        (+w), MessageBox    (MessageBoxCapture)
//                                                                        Text.cpp
// RunBoxHelper,         the program darorad-box that shows each box for  BoxHelper.cpp       the helper run by itself
//   EncodeBoxRequest    the show (Linux; Windows shows its boxes in      (Linux)             in Xvfb (e2e)
//                       process), and the request it reads
// FindFiles,            the photo search: mask, attributes, byte order   FileSearch.cpp      real temporary folders
//   MatchesMask
// IdentifyFolder        which folder a name leads to (a link's target    FolderIdentity.cpp  -
//                       searched once)                                   (+w)
// ShowCursor,           the cursor, the screen saver, held termination   System.cpp          -
//   SetScreenSaverActive, requests, the processors this process may use, (+w)
//   UsableProcessorCount, whether a quit is pending (start-up's checks)
//   QuitPending
// RequestQuit,          the process-wide quit request, set from signal   QuitRequest.cpp     -
//   QuitRequested        handlers, read by decoders on any thread         (+w)
// OpenRegularFile,      reading only regular files, never blocking on    RegularFile.cpp     FIFOs in temporary
//   ReadAt               a FIFO or device; positioned reads               (+w)                folders
// PathFromUtf8,         std::filesystem paths from and to UTF-8          Utf8Path.h          -
//   Utf8FromPath
// CurrentMemoryRoom     what this process can still take: available     AvailableMemory.cpp -
//   MemoryRoomFrom      memory, its cgroups' room, RLIMIT_AS less VmSize (+w), MemoryRoom.cpp (texts as strings)
// WorkPause, PausePoint decoding threads wait while a box is up         WorkPause.cpp       -
// ExecutableDirectory   the running program's folder, for data installed ExecutablePath.cpp  -
//                       beside it                                        (+w)
// LoadSharedModuleSymbol a library of the program's own loaded while it  SharedModule.cpp    the recorder's e2e
//   SharedModuleFileName runs (the recorder's encoder module)            (+w)                cases
// BASS_*                the audio library: tracker module over           AudioPlayer.cpp     SDL_AUDIODRIVER=dummy
//                       libopenmpt, SDL audio, pause/resume, level
// ModuleStream,         a module rendered offline and its level meter    AudioPlayer.cpp     -
//   ReadModuleFile      (a recording's sound)
// OffscreenContext      OpenGL without a window or display: EGL, a       OffscreenContext.cpp GlTestContext (tests/
//                       framebuffer object, pixel-buffer read-back       (+w: WGL)            support) over it
// TakeTerminationRequest termination signals polled while held          System.cpp          -
//   ReportFailedWrites  (recording); SIGPIPE, SIGXFSZ ignored            (+w)
//
// Every call comes from the user-interface thread, except QuitRequested, PausePoint, OpenRegularFile and
// CurrentMemoryRoom, which decoding threads call too; the audio rendering runs on SDL's audio thread.
#pragma once

#include "platform/Application.h"
#include "platform/AudioPlayer.h"
#include "platform/AvailableMemory.h"
#include "platform/BoxHelper.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Events.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/OffscreenContext.h"
#include "platform/OwnBoxFocusFilter.h"
#include "platform/QuitRequest.h"
#include "platform/RegularFile.h"
#include "platform/SdlWindow.h"
#include "platform/SharedModule.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "platform/WorkPause.h"
