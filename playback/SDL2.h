// SDL2, loaded at run time by its soname. Every entry point is a typed member of SDLProc.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <SDL.h>

class TLibraryOpener;
// SDL_syswm.h brings the X11 headers along: only SDL2.cpp includes it.
struct SDL_SysWMinfo;
// Declared here against the incomplete SDL_SysWMinfo so that decltype(&::SDL_GetWindowWMInfo) in
// TSDLProc compiles without SDL_syswm.h and the X11 headers it pulls in.
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// The exception type that LoadSDL raises for a missing library, a wrong version or a missing entry
// point.
VELMORA_EXCEPTION(ESDLAPI, Exception)

// The entry points, in resolving order; every one must be present.
#define SDL_ENTRY_POINTS(X)                                                                                            \
  X(SDL_AddTimer)                                                                                                      \
  X(SDL_AudioInit)                                                                                                     \
  X(SDL_ClearQueuedAudio)                                                                                              \
  X(SDL_CloseAudio)                                                                                                    \
  X(SDL_CloseAudioDevice)                                                                                              \
  X(SDL_CondSignal)                                                                                                    \
  X(SDL_CondWait)                                                                                                      \
  X(SDL_CondWaitTimeout)                                                                                               \
  X(SDL_CreateCond)                                                                                                    \
  X(SDL_CreateMutex)                                                                                                   \
  X(SDL_CreateRenderer)                                                                                                \
  X(SDL_CreateTexture)                                                                                                 \
  X(SDL_CreateWindow)                                                                                                  \
  X(SDL_CreateWindowFrom)                                                                                              \
  X(SDL_Delay)                                                                                                         \
  X(SDL_DestroyCond)                                                                                                   \
  X(SDL_DestroyMutex)                                                                                                  \
  X(SDL_DestroyRenderer)                                                                                               \
  X(SDL_DestroyTexture)                                                                                                \
  X(SDL_DestroyWindow)                                                                                                 \
  X(SDL_GetAudioDeviceStatus)                                                                                          \
  X(SDL_GetAudioDriver)                                                                                                \
  X(SDL_GetAudioStatus)                                                                                                \
  X(SDL_GetError)                                                                                                      \
  X(SDL_GetNumAudioDrivers)                                                                                            \
  X(SDL_GetQueuedAudioSize)                                                                                            \
  X(SDL_GetRendererInfo)                                                                                               \
  X(SDL_GetRendererOutputSize)                                                                                         \
  X(SDL_GetWindowFlags)                                                                                                \
  X(SDL_GetWindowSize)                                                                                                 \
  X(SDL_GetWindowWMInfo)                                                                                               \
  X(SDL_Init)                                                                                                          \
  X(SDL_LockMutex)                                                                                                     \
  X(SDL_LockTexture)                                                                                                   \
  X(SDL_OpenAudio)                                                                                                     \
  X(SDL_OpenAudioDevice)                                                                                               \
  X(SDL_PauseAudio)                                                                                                    \
  X(SDL_PauseAudioDevice)                                                                                              \
  X(SDL_PeepEvents)                                                                                                    \
  X(SDL_PollEvent)                                                                                                     \
  X(SDL_PushEvent)                                                                                                     \
  X(SDL_PumpEvents)                                                                                                    \
  X(SDL_Quit)                                                                                                          \
  X(SDL_QueryTexture)                                                                                                  \
  X(SDL_QueueAudio)                                                                                                    \
  X(SDL_RenderClear)                                                                                                   \
  X(SDL_RenderCopy)                                                                                                    \
  X(SDL_RenderCopyEx)                                                                                                  \
  X(SDL_RenderGetViewport)                                                                                             \
  X(SDL_RenderPresent)                                                                                                 \
  X(SDL_RenderSetViewport)                                                                                             \
  X(SDL_GetHint)                                                                                                       \
  X(SDL_SetHint)                                                                                                       \
  X(SDL_SetRenderDrawColor)                                                                                            \
  X(SDL_RenderDrawRect)                                                                                                \
  X(SDL_RenderFillRect)                                                                                                \
  X(SDL_SetTextureColorMod)                                                                                            \
  X(SDL_SetTextureBlendMode)                                                                                           \
  X(SDL_SetWindowSize)                                                                                                 \
  X(SDL_SetWindowResizable)                                                                                            \
  X(SDL_UnlockMutex)                                                                                                   \
  X(SDL_UnlockTexture)                                                                                                 \
  X(SDL_UpdateTexture)                                                                                                 \
  X(SDL_UpdateYUVTexture)                                                                                              \
  X(SDL_EnableScreenSaver)                                                                                             \
  X(SDL_DisableScreenSaver)                                                                                            \
  X(SDL_IsScreenSaverEnabled)                                                                                          \
  X(SDL_WaitEvent)

// The process-wide SDL2 record: the module handle and one typed pointer per entry point; all
// empty until LoadSDL runs and again after UnloadSDL.
struct TSDLProc {
  // Null means that SDL2 is not loaded: SDL2::SDL_Init tests it to load the library lazily, and
  // UnloadSDL closes it only when it is set.
  void* handle = nullptr;
// Each field takes the exact type of the global SDL function of the same name, so calls through
// SDLProc are checked against the SDL headers. The :: qualifier is needed because inside the
// struct the field's own name hides the global function.
#define VELMORA_SDL_ENTRY(name) decltype(&::name) name = nullptr;
  // Expands to one field per entry in SDL_ENTRY_POINTS; the same list drives resolution in
  // LoadSDL, so adding a name there adds both the field and its lookup.
  SDL_ENTRY_POINTS(VELMORA_SDL_ENTRY)
#undef VELMORA_SDL_ENTRY
};

// The single shared record defined in SDL2.cpp; the playback code calls SDL only through its
// fields, for example SDLProc.SDL_GetError.
extern TSDLProc SDLProc;

namespace SDL2 {

// Loads SDL2, checks its major version, resolves every entry point and initialises the audio
// and video subsystems. Raises ESDLAPI with the library's name and the reason, or with the name
// of the first missing entry point (the entry points resolved before it stay set).
void LoadSDL(TLibraryOpener& opener);
// The same load, done through the system library opener.
void LoadSDL();
// Loads SDL2 first when it is not loaded yet.
int SDL_Init(Uint32 flags);
// SDL_Quit, then the library is released and the record cleared.
void UnloadSDL();
// The X11 connection (an Xlib Display) SDL draws into the window through; nothing for another video driver.
void* WindowDisplay(SDL_Window* window);
// "SDL2:    " and the version text, e.g. "2.26.5.0".
QString GetSDLVersionInfo();

} // namespace SDL2
