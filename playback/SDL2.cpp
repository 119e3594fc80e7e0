/*
 * Loads SDL2 at run time, checks its major version and fills SDLProc through one table of entry
 * points. UnloadSDL returns the record to its empty state, so LoadSDL can be called again.
 */
#include "playback/SDL2.h"

#include "playback/LibraryOpener.h"

#include <SDL_syswm.h>

TSDLProc SDLProc;

namespace SDL2 {
namespace {

const char* const SDLSoname = "libSDL2-2.0.so.0";

QString versionText;
TLibraryOpener* loadedBy = nullptr;

} // namespace

void LoadSDL(TLibraryOpener& opener) {
  // A second load first quits and releases the library loaded before.
  UnloadSDL();
  const QString name = QString::fromLatin1(SDLSoname);
  QString error;
  void* h = opener.Open(SDLSoname, error);
  if (h == nullptr) throw ESDLAPI(name + ": Load error " + error);
  // Only SDL_GetVersion is resolved before the version check, so a wrong major version is reported
  // before any other symbol is looked up.
  auto getVersion = reinterpret_cast<decltype(&::SDL_GetVersion)>(opener.Symbol(h, "SDL_GetVersion"));
  if (getVersion == nullptr) {
    opener.Close(h);
    throw ESDLAPI(QStringLiteral("SDL_GetVersion"));
  }
  SDL_version v{};
  getVersion(&v);
  QString text = QStringLiteral("%1.%2.%3.0").arg(v.major).arg(v.minor).arg(v.patch);
  if (v.major != SDL_MAJOR_VERSION) {
    opener.Close(h);
    throw ESDLAPI(QStringLiteral("%1: version %2, expected %3.x").arg(name, text).arg(SDL_MAJOR_VERSION));
  }
  // Recorded before resolving, so a missing entry point still leaves a handle and opener for
  // UnloadSDL to close.
  versionText = text;
  SDLProc.handle = h;
  loadedBy = &opener;
#define VELMORA_SDL_RESOLVE(n)                                                                                         \
  SDLProc.n = reinterpret_cast<decltype(SDLProc.n)>(opener.Symbol(h, #n));                                             \
  if (SDLProc.n == nullptr) throw ESDLAPI(QStringLiteral(#n));
  SDL_ENTRY_POINTS(VELMORA_SDL_RESOLVE)
#undef VELMORA_SDL_RESOLVE
  SDLProc.SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO);
}

void LoadSDL() { LoadSDL(SystemLibraryOpener()); }

int SDL_Init(Uint32 flags) {
  // Loads the library on the first call, so callers need not call LoadSDL first.
  if (SDLProc.handle == nullptr) LoadSDL();
  return SDLProc.SDL_Init(flags);
}

void UnloadSDL() {
  // SDL_Quit is called only when it was resolved, which makes unloading an empty record harmless.
  if (SDLProc.SDL_Quit != nullptr) SDLProc.SDL_Quit();
  if (SDLProc.handle != nullptr && loadedBy != nullptr) loadedBy->Close(SDLProc.handle);
  SDLProc = TSDLProc();
  loadedBy = nullptr;
}

void* WindowDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo requires info.version to be filled in with the compiled SDL version before
  // the call.
  SDL_VERSION(&info.version);
  if (SDLProc.SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

QString GetSDLVersionInfo() { return "SDL2:    " + versionText; }

} // namespace SDL2
