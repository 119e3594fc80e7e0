// The FFmpeg and SDL2 loaders: an injected opener stands in missing libraries and entry points.
#include "playback/FFMpegApi.h"
#include "playback/LibraryOpener.h"
#include "playback/SDL2.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>
#include <string>

namespace {

unsigned oldAvcodecVersion() { return (58u << 16) | (134u << 8) | 100u; }

// Delegates to the system's loader but hides the libraries and entry points it is told to.
class TFakeOpener : public TLibraryOpener {
public:
  // Matched by exact string: a soname here makes Open fail, an entry point here makes Symbol
  // return null, and every other name goes to the system loader.
  std::set<std::string> missingLibraries, missingSymbols;
  bool oldAvcodec = false;

  void* Open(const char* soname, QString& error) override {
    if (missingLibraries.count(soname) != 0) {
      error = QStringLiteral("cannot open shared object file: No such file or directory");
      return nullptr;
    }
    return SystemLibraryOpener().Open(soname, error);
  }
  void* Symbol(void* handle, const char* name) override {
    if (missingSymbols.count(name) != 0) return nullptr;
    // Checked after missingSymbols, so hiding avcodec_version wins over handing out the old
    // version.
    if (oldAvcodec && std::string(name) == "avcodec_version") return reinterpret_cast<void*>(&oldAvcodecVersion);
    return SystemLibraryOpener().Symbol(handle, name);
  }
  // Each handle Open returned came from the system loader, so it closes them all.
  void Close(void* handle) override { SystemLibraryOpener().Close(handle); }
};

// Empty when LoadFFMpeg returns normally; exceptions other than EFFMpegAPI pass through.
QString loadError(TFakeOpener& opener) {
  try {
    FFMpegApi::LoadFFMpeg(opener);
  } catch (const EFFMpegAPI& e) {
    return e.Message();
  }
  return QString();
}

} // namespace

TEST(FFMpegLoader, LoadsFFmpeg51AndReportsEveryLibrary) {
  FFMpegApi::av_register_all();
  ASSERT_TRUE(FFMpegApi::FFMpegLoaded());
  ASSERT_NE(AVProc.avcodec_send_packet, nullptr);
  ASSERT_NE(AVProc.swr_convert_frame, nullptr);
  QStringList lines = FFMpegApi::GetFFMpegVersionInfo().split("\r\n");
  // Splitting eight CR LF–ended lines gives nine parts, the last one empty.
  ASSERT_EQ(lines.size(), 9); // eight lines, each ended by CR LF
  EXPECT_TRUE(lines[0].startsWith("avcodec:    59.")) << lines[0].toStdString();
  EXPECT_TRUE(lines[5].startsWith("postproc:   56.")) << lines[5].toStdString();
  EXPECT_TRUE(lines[7].startsWith("swresample: 4.")) << lines[7].toStdString();
  // Three dots: the version is given in four parts.
  EXPECT_EQ(lines[0].count('.'), 3);
  EXPECT_EQ(FFMpegApi::FFMpegVersionInfo(), FFMpegApi::GetFFMpegVersionInfo());
}

TEST(FFMpegLoader, FailuresNameTheLibraryOrTheEntryPoint) {
  struct Case {
    const char* missingLibrary;
    const char* missingSymbol;
    bool oldAvcodec;
    const char* expected; // a line of the report, or the whole message
  };
  const Case cases[] = {
      // A library no routine of ours calls is still required.
      {"libavdevice.so.59", nullptr, false,
       "Error: AVDevice-nn.dll:libavdevice.so.59 Error cannot open shared object file: No such file or directory\r\n"},
      {nullptr, nullptr, true, "Error: AVCodec-nn.dll:libavcodec.so.59 Error version 58.134.100.0, expected 59.x\r\n"},
      {nullptr, "avfilter_version", false, "Error: AVFilter-n.dll:libavfilter.so.8 Error no avfilter_version\r\n"},
      {nullptr, "avio_context_free", false, "avio_context_free"},
      {nullptr, "swr_init", false, "swr_init"},
  };
  for (const Case& c : cases) {
    TFakeOpener opener;
    if (c.missingLibrary) opener.missingLibraries.insert(c.missingLibrary);
    if (c.missingSymbol) opener.missingSymbols.insert(c.missingSymbol);
    opener.oldAvcodec = c.oldAvcodec;
    QString message = loadError(opener);
    // Texts ending in CR LF are single lines looked for within the whole report; the others must
    // be the whole message, which for a missing entry point is just its name.
    if (QString(c.expected).endsWith("\r\n")) {
      EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
      // The other libraries still get their lines, with their versions.
      EXPECT_TRUE(message.contains(QRegularExpression("\nAVUtil-nn.dll:57\\.\\d+\\.\\d+\\.0\r\n")) ||
                  message.startsWith("AVCodec"))
          << message.toStdString();
      // One line per library in every such report, whichever library failed.
      EXPECT_EQ(message.count("\r\n"), 8);
    } else {
      EXPECT_EQ(message, c.expected);
    }
  }
  // A failed load leaves the libraries already in use alone.
  FFMpegApi::av_register_all();
  // Entry points from the earlier successful load are still set after every failed load above.
  EXPECT_NE(AVProc.av_read_frame, nullptr);
}

TEST(FFMpegLoader, WrappersOfRemovedEntryPoints) {
  FFMpegApi::av_register_all();
  // Full-size luma plus two chroma planes of 88×66, each half size rounded up from 175×131.
  EXPECT_EQ(FFMpegApi::avpicture_get_size(AV_PIX_FMT_YUV420P, 175, 131), 175 * 131 + 2 * (88 * 66));
  EXPECT_EQ(FFMpegApi::av_lockmgr_register(nullptr), 0);
  AVPacket* p = AVProc.av_packet_alloc();
  ASSERT_EQ(AVProc.av_new_packet(p, 16), 0);
  EXPECT_EQ(FFMpegApi::av_dup_packet(p), 0);
  FFMpegApi::av_free_packet(p);
  // The packet is emptied but stays allocated, for av_packet_free.
  EXPECT_EQ(p->size, 0);
  AVProc.av_packet_free(&p);
}

TEST(SDLLoader, LoadsSDL226AndFailsWithClearTexts) {
  SDL2::LoadSDL();
  ASSERT_NE(SDLProc.SDL_CreateRenderer, nullptr);
  ASSERT_NE(SDLProc.SDL_WaitEvent, nullptr);
  EXPECT_TRUE(SDL2::GetSDLVersionInfo().startsWith("SDL2:    2.26.")) << SDL2::GetSDLVersionInfo().toStdString();
  SDL2::UnloadSDL();
  EXPECT_EQ(SDLProc.handle, nullptr);
  EXPECT_EQ(SDLProc.SDL_Init, nullptr);

  TFakeOpener missing;
  missing.missingLibraries.insert("libSDL2-2.0.so.0");
  try {
    SDL2::LoadSDL(missing);
    // Reached only if LoadSDL returns without throwing.
    FAIL() << "loaded without the library";
  } catch (const ESDLAPI& e) {
    EXPECT_EQ(e.Message(), "libSDL2-2.0.so.0: Load error cannot open shared object file: No such file or directory");
  }

  TFakeOpener incomplete;
  incomplete.missingSymbols.insert("SDL_RenderCopyEx");
  try {
    SDL2::LoadSDL(incomplete);
    FAIL() << "loaded without an entry point";
  } catch (const ESDLAPI& e) {
    EXPECT_EQ(e.Message(), "SDL_RenderCopyEx");
  }
  // The entry points before the missing one stay set; unloading clears them all.
  EXPECT_NE(SDLProc.SDL_RenderCopy, nullptr);
  // Stays null, as the load stopped at the missing entry point before reaching it.
  EXPECT_EQ(SDLProc.SDL_RenderGetViewport, nullptr);
  SDL2::UnloadSDL();
  EXPECT_EQ(SDLProc.SDL_RenderCopy, nullptr);
  // SDL_Init loads the library first.
  EXPECT_EQ(SDL2::SDL_Init(0), 0);
  // The handle was null after the unload above, so SDL_Init opened the library itself.
  EXPECT_NE(SDLProc.handle, nullptr);
  SDL2::UnloadSDL();
}
