// The movie object on its decode thread, and with a video thread: opened from streams, played
// to its end, seeked and stepped, and the error texts of bad input.
#include "movie_helper.h"
#include "playback/DecodeThread.h"

#include "foundation/files/QVFImageFile.h"
#include "foundation/trace/StackTrace.h"
#include "platform/rtl/Streams.h"
#include "tools/qvnwriter/QVNWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace {

using namespace std::chrono_literals;

int cachedPictures(TFFMpegMovie& m) {
  return m.PictureDict.Count();
}

// The decoder gives its last pictures after it reported the end of the container.
int cachedPicturesWhenComplete(TFFMpegMovie& m, int expected) {
  m.PictureDict.WaitForCount(expected, 20s);
  return cachedPictures(m);
}

// The decoder may be between adding pictures and pruning those behind: the count once the cache keeps to its
// room, else the count after a bound of 20 seconds.
int cachedPicturesOncePruned(TFFMpegMovie& m, int room) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (cachedPictures(m) > room && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  return cachedPictures(m);
}

int cachedPackets(TFFMpegMovie& m) {
  return m.AudioDict.Count();
}

QString openError(TFFMpegMovie& m, const QByteArray& bytes) {
  try {
    m.OpenMovie(new TMemoryStream(bytes), "stream");
  } catch (const EFFMPeg& e) {
    return e.Message();
  }
  return QString();
}

} // namespace

TEST(Movie, OpensEveryFixtureAndDecodesItIntoTheCaches) {
  struct Case {
    const char* file;
    const char* videoCodec;
    const char* audioCodec;
    int width, height;
    int64_t frames;
    int32_t step;
    float rate;
    int64_t start;
  };
  const Case cases[] = {
      {"h264_aac_25fps.mp4", "h264", "aac", 320, 240, 50, 512, 25, 0},
      {"mpeg4_silent_30fps.mp4", "mpeg4", "no audio codec loaded", 320, 240, 60, 512, 30, 0},
      {"mpeg4_odd_175x131.mp4", "mpeg4", "no audio codec loaded", 175, 131, 48, 512, 24, 0},
      {"h264_late_start.mp4", "h264", "no audio codec loaded", 320, 240, 50, 512, 25, 5120},
  };
  TStatusLog log;
  TFFMpegMovie movie;             // one movie object serves every clip, as in the player
  movie.pictureWindowSeconds = 8; // reads ahead over the whole of each two-second clip
  log.Attach(movie);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    log.Clear();
    movie.OpenMovie(new TMemoryStream(FixtureBytes(c.file)), c.file);
    EXPECT_EQ(movie.Filename, c.file);
    EXPECT_EQ(movie.VideoCodecName(), c.videoCodec);
    EXPECT_EQ(movie.AudioCodecName(), c.audioCodec);
    EXPECT_EQ(movie.PixelFormatName(), "yuv420p");
    EXPECT_EQ(movie.videoCodecContext->width, c.width);
    EXPECT_EQ(movie.videoCodecContext->height, c.height);
    EXPECT_EQ(movie.FrameCount(), c.frames);
    EXPECT_EQ(movie.ptsVideoFrameStep, c.step);
    EXPECT_FLOAT_EQ(movie.FrameRate(), c.rate);
    EXPECT_EQ(movie.VideoStartTS(), c.start);
    EXPECT_EQ(movie.Duration(), c.frames * c.step);
    ASSERT_TRUE(log.WaitFor(ffsReadComplete));
    // A short movie stays decoded whole: every picture, and every sound packet plus the end marker.
    EXPECT_EQ(cachedPicturesWhenComplete(movie, int(c.frames)), c.frames);
    if (movie.audioStream != nullptr) {
      EXPECT_EQ(movie.AudioChannels(), 1);
      EXPECT_EQ(movie.AudioBitsPerSample(), 32);
      EXPECT_EQ(cachedPackets(movie), movie.audioStream->nb_frames + 1);
    }
    movie.CloseMovie();
    EXPECT_EQ(cachedPictures(movie), 0);
    EXPECT_EQ(cachedPackets(movie), 0);
    EXPECT_EQ(movie.videoCodecContext, nullptr);
  }
}

TEST(Movie, SoundWithoutPicturesOpensWithoutVideo) {
  TStatusLog log;
  TFFMpegMovie movie;
  log.Attach(movie);
  movie.OpenMovie(new TMemoryStream(FixtureBytes("aac_only.m4a")), "sound");
  EXPECT_EQ(movie.FrameCount(), -1);
  EXPECT_EQ(movie.Duration(), 0);
  EXPECT_EQ(movie.FrameRate(), 0);
  EXPECT_EQ(movie.VideoCodecName(), "no video codec loaded");
  EXPECT_EQ(movie.PixelFormatName(), "no video stream loaded");
  ASSERT_TRUE(log.WaitFor(ffsReadComplete));
  EXPECT_GT(cachedPackets(movie), 10);
  EXPECT_EQ(cachedPictures(movie), 0);
  // A position asked for by the sound alone is in audio ticks.
  movie.decodeRequest.notifyAudioTS = 22050;
  EXPECT_EQ(movie.setDecodeSeek(TSUnset, 22050), 22050);
}

TEST(Movie, BadInputGivesTheErrorTexts) {
  QByteArray clip = FixtureBytes("h264_aac_25fps.mp4");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"not a movie", QByteArray("This is a text file, not a movie.\r\n").repeated(50)},
      {"empty", QByteArray()},
      {"truncated", clip.left(clip.size() / 2)},
      {"header only", clip.left(40)},
  };
  TFFMpegMovie movie;
  for (const Case& c : cases) {
    EXPECT_EQ(openError(movie, c.bytes), "avformat_open_input error") << c.what;
    EXPECT_EQ(movie.decodeThread, nullptr);
  }
  // The movie object is still good for the next clip, and a missing file by name has its text too.
  EXPECT_EQ(openError(movie, clip), "");
  movie.CloseMovie();
  try {
    movie.OpenMovie(FixturePath("no such clip.mp4"));
    FAIL() << "opened a missing file";
  } catch (const EFFMPeg& e) {
    EXPECT_EQ(e.Message(), "avformat_open_input error");
  }
  movie.OpenMovie(FixturePath("mpeg4_silent_30fps.mp4"));
  EXPECT_EQ(movie.FrameCount(), 60);
  // A stream that was never given opens nothing.
  movie.OpenMovie(nullptr, "none");
  EXPECT_EQ(movie.FrameCount(), 60);
}

TEST(Movie, OpensFromAContainerEntryStream) {
  QTemporaryDir dir;
  for (const QByteArray& key : {QByteArray(), QByteArray("practice key")}) {
    SCOPED_TRACE(key.isEmpty() ? "plain" : "scrambled");
    QString path = dir.filePath(key.isEmpty() ? "plain.qvn" : "scrambled.qvn");
    {
      TQVNWriter w(path, 1, key);
      w.AddEntry("readme.txt", "This is not a movie.", EncodeDate(2024, 1, 1));
      w.AddFile("Movies\\bite.mp4", FixturePath("h264_aac_25fps.mp4"));
      w.Finish();
    }
    TSarnFileSystem container(path, true); // outlives the movie reading from it
    TStatusLog log;
    TFFMpegMovie movie;
    log.Attach(movie);
    movie.OpenMovie(container.openStream("movies\\BITE.mp4", oaCreateNever).release(), "bite");
    EXPECT_EQ(movie.FrameCount(), 50);
    {
      TVideoRunner video(movie);
      ASSERT_TRUE(log.WaitFor(ffsFrame));
      video.RequestFrame(37);
      ASSERT_TRUE(
          log.WaitFor([&](TFFMpegStatus s) { return s == ffsFrame && movie.lastPresentedPTS.load() == 37 * 512; }));
    }
    try {
      movie.OpenMovie(container.openStream("readme.txt", oaCreateNever).release(), "readme");
      FAIL() << "opened a text";
    } catch (const EFFMPeg& e) {
      EXPECT_EQ(e.Message(), "avformat_open_input error");
    }
  }
}

TEST(Movie, ForcedPruningLowersTheLimitsToWhatIsHeld) {
  TStatusLog log;
  TFFMpegMovie movie;
  movie.pictureWindowSeconds = 8; // reads ahead over the whole of the two-second clip
  log.Attach(movie);
  movie.OpenMovie(new TMemoryStream(FixtureBytes("h264_aac_25fps.mp4")), "clip");
  ASSERT_TRUE(log.WaitFor(ffsReadComplete));
  ASSERT_EQ(cachedPicturesWhenComplete(movie, 50), 50);
  const int64_t before = movie.CacheBytes();
  EXPECT_TRUE(movie.PruneCache(false)); // under its limits nothing goes
  EXPECT_FALSE(movie.PruneCache(true));
  EXPECT_LT(movie.CacheBytes(), before * 4 / 5);
  EXPECT_LE(movie.GetCacheLimit(ckBoth), before);
  EXPECT_EQ(movie.GetCacheLimit(ckBoth), movie.GetCacheLimit(ckAudio) + movie.GetCacheLimit(ckPicture));
  // The pictures kept are those nearest the position shown, the first one.
  const std::vector<int64_t> kept = movie.PictureDict.Keys();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front(), 0);
}

// A decoder asleep for room in a full picture cache reads on once the limit is raised: no worker waits for a
// picture here, so nothing else would wake it.
TEST(Movie, RaisingTheCacheLimitWakesTheDecoderThatWaitsForRoom) {
  TStatusLog log;
  TFFMpegMovie movie;
  movie.pictureWindowSeconds = 8; // reads ahead over the whole of the two-second clip
  log.Attach(movie);
  movie.OpenMovie(new TMemoryStream(FixtureBytes("h264_aac_25fps.mp4")), "clip");
  movie.SetCacheLimit(ckPicture, 4 * int64_t(320 * 240 * 3 / 2));
  // Before it sleeps, the decoder notes where the position shown must come for it to read on.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!isSet(movie.frameRequest.notifyDecoderTS.load()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_TRUE(isSet(movie.frameRequest.notifyDecoderTS.load())) << "the decoder never filled the cache";
  movie.SetCacheLimit(ckPicture, std::numeric_limits<int64_t>::max());
  ASSERT_TRUE(log.WaitFor(ffsReadComplete)) << "the decoder slept on";
  EXPECT_EQ(cachedPicturesWhenComplete(movie, 50), 50);
}

TEST(Movie, SetDecodeSeekTable) {
  TFFMpegMovie movie;
  movie.OpenMovie(new TMemoryStream(FixtureBytes("h264_aac_25fps.mp4")), "clip");
  const int64_t step = movie.ptsVideoFrameStep, end = movie.VideoEndTS();
  // Without the decode thread, which would take the positions asked for.
  movie.decodeThread->Terminate();
  movie.DTTrigger.SetEvent();
  movie.decodeThread->ShutdownThread();
  {
    struct Case {
      int64_t vts, ats, notifyVideo, notifyAudio, pending, result;
    };
    const int64_t halfSecond = 6400; // 22,050 at 44,100 Hz
    const Case cases[] = {
        {10 * step, TSUnset, 10 * step, TSUnset, TSUnset, 10 * step},
        // At or past the end: the last picture.
        {end, TSUnset, end, TSUnset, TSUnset, end - step},
        {end + 5 * step, TSUnset, TSUnset, TSUnset, TSUnset, end - step},
        // The sound's position (44,100 Hz) in video ticks (12,800 Hz), when it is the earlier one.
        {30 * step, 44100, 30 * step, 44100, TSUnset, 12800},
        // An earlier request that nobody waits for any more does not send the decoder back ...
        {20 * step, TSUnset, 20 * step, TSUnset, 3 * step, 20 * step},
        // ... while the sound still waiting earlier is served first, also when the pictures ask.
        {20 * step, TSUnset, 20 * step, 22050, halfSecond, halfSecond},
        {TSUnset, 22050, 20 * step, 22050, 20 * step, halfSecond},
    };
    for (const Case& c : cases) {
      movie.decodeRequest.seekTS = c.pending;
      movie.decodeRequest.notifyVideoTS = c.notifyVideo;
      movie.decodeRequest.notifyAudioTS = c.notifyAudio;
      EXPECT_EQ(movie.setDecodeSeek(c.vts, c.ats), c.result) << c.vts << " " << c.ats;
    }
    // With a position pending, two unset positions change nothing.
    movie.decodeRequest.notifyVideoTS = TSUnset;
    movie.decodeRequest.notifyAudioTS = TSUnset;
    movie.atEOF = false;
    movie.decodeRequest.seekTS = 7 * step;
    EXPECT_EQ(movie.setDecodeSeek(TSUnset, TSUnset), 7 * step);
    movie.decodeRequest.seekTS = TSUnset;
  }
}

TEST(Movie, PlaysToTheEndOnWorkerThreads) {
  struct Case {
    const char* file;
    int cachePictures; // 0: the whole movie fits
  };
  // With room for eight pictures the decoder sleeps while the cache is full and prunes behind play.
  const Case cases[] = {{"h264_aac_25fps.mp4", 0}, {"h264_late_start.mp4", 0}, {"mpeg4_silent_30fps.mp4", 8}};
  for (const Case& c : cases) {
    const char* file = c.file;
    SCOPED_TRACE(file);
    TStatusLog log;
    TFFMpegMovie movie;
    log.Attach(movie);
    movie.OpenMovie(new TMemoryStream(FixtureBytes(file)), file);
    if (c.cachePictures > 0) movie.SetCacheLimit(ckPicture, c.cachePictures * int64_t(320 * 240 * 3 / 2));
    movie.Speed = 4.0f; // a quarter of the clip's two seconds
    TVideoRunner video(movie);
    ASSERT_TRUE(log.WaitFor(ffsFrame)); // the first picture while paused
    EXPECT_EQ(movie.currentTS.load(), movie.VideoStartTS());
    video.Thread().SetPlaying(true);
    ASSERT_TRUE(log.WaitFor(ffsEOF));
    std::vector<TFFMpegStatus> s = log.Statuses();
    ASSERT_GE(s.size(), 3u);
    // Play stops itself, then the end is reported; the last picture stays shown.
    EXPECT_EQ(s[s.size() - 2], ffsPlay);
    EXPECT_EQ(s.back(), ffsEOF);
    EXPECT_FALSE(movie.isPlaying);
    int64_t last = movie.VideoEndTS() - movie.ptsVideoFrameStep;
    EXPECT_EQ(movie.currentTS.load(), last);
    // How many pictures lie between depends on the machine's speed (a late picture is skipped for the
    // clock's), so only the first and the last are certain.
    EXPECT_GE(std::count(s.begin(), s.end(), ffsFrame), 2);
    if (c.cachePictures > 0) {
      EXPECT_LE(cachedPicturesOncePruned(movie, c.cachePictures), c.cachePictures);
    }
  }
}

// The decoder's pictures live in the movie's pool. With room for four pictures, the buffers of the
// pictures the cache lets go serve the next frames instead of a new buffer for each; and one slab
// serves clip after clip and movie object after movie object, whatever their picture size.
TEST(Movie, DecodedPicturesGoRoundThePool) {
  {
    TStatusLog log;
    TFFMpegMovie movie;
    log.Attach(movie);
    movie.OpenMovie(new TMemoryStream(FixtureBytes("mpeg4_silent_30fps.mp4")), "small cache");
    movie.SetCacheLimit(ckPicture, 4 * int64_t(320 * 240 * 3 / 2));
    movie.Speed = 4.0f;
    TVideoRunner video(movie);
    ASSERT_TRUE(log.WaitFor(ffsFrame));
    video.Thread().SetPlaying(true);
    ASSERT_TRUE(log.WaitFor(ffsEOF));
    // 60 pictures decoded; held at once: the cache's, the decoder's references, the video thread's.
    EXPECT_GT(movie.PicturePool().BuffersMade(), 0);
    EXPECT_LE(movie.PicturePool().BuffersMade(), 16);
  }
  // The slab the first movie object let go is the process's, for the next one.
  const int mapped = TFramePool::SlabsMapped();
  ASSERT_GE(mapped, 1);
  TStatusLog log;
  TFFMpegMovie movie;
  movie.pictureWindowSeconds = 8; // reads ahead over the whole of each two-second clip
  log.Attach(movie);
  struct Case {
    const char* file;
    int frames;
  };
  const Case clips[] = {{"h264_aac_25fps.mp4", 50}, {"mpeg4_odd_175x131.mp4", 48}, {"h264_aac_25fps.mp4", 50}};
  for (const Case& c : clips) {
    SCOPED_TRACE(c.file);
    log.Clear();
    movie.OpenMovie(new TMemoryStream(FixtureBytes(c.file)), c.file);
    ASSERT_TRUE(log.WaitFor(ffsReadComplete));
    ASSERT_EQ(cachedPicturesWhenComplete(movie, c.frames), c.frames);
    EXPECT_EQ(TFramePool::SlabsMapped(), mapped);
    movie.CloseMovie();
    EXPECT_EQ(movie.PicturePool().Slabs(), 0); // let go for the next clip, which carves it again at its size
    EXPECT_EQ(TFramePool::SlabsMapped(), mapped);
  }
}

TEST(Movie, ADecodeThreadEndedByAnExceptionRaisesItsStackTraceOnTheMainThread) {
  FFMpegApi::av_register_all();
  InstallStackTraceHooks();
  QString raised;
  SetSynchronizeExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      raised = x.Message();
    }
  });
  // The decode thread's first allocation fails, as it would without memory.
  auto frameAlloc = AVProc.av_frame_alloc;
  AVProc.av_frame_alloc = []() -> AVFrame* { return nullptr; };
  {
    TFFMpegMovie movie;
    movie.OpenMovie(new TMemoryStream(FixtureBytes("h264_aac_25fps.mp4")), "clip");
    // Ends at once; the wait runs its end handler on this thread.
    movie.decodeThread->WaitFor();
  }
  AVProc.av_frame_alloc = frameAlloc;
  SetSynchronizeExceptionHandler(nullptr);
  RemoveStackTraceHooks();
  const QStringList lines = raised.split("\r\n");
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("TFFMpegDecodeThread Exception: v")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("  at ")) << lines[1].toStdString();
  EXPECT_TRUE(raised.contains("TFFMpegDecodeThread::")) << raised.toStdString();
}

TEST(Movie, SeeksToAFrameAndStepsWithACacheTooSmallForTheMovie) {
  struct Case {
    const char* file;
    bool smallCache;
    std::vector<int64_t> frames;
  };
  const Case cases[] = {
      {"h264_aac_25fps.mp4", false, {10, 11, 12, 3, 49, 0}},
      // Four pictures' room: going back means seeking in the container.
      {"mpeg4_silent_30fps.mp4", true, {40, 41, 5, 6, 59, 2}},
      {"h264_late_start.mp4", true, {30, 31, 1, 0, 49}},
      {"mpeg4_odd_175x131.mp4", true, {47, 46, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TStatusLog log;
    TFFMpegMovie movie;
    log.Attach(movie);
    movie.OpenMovie(new TMemoryStream(FixtureBytes(c.file)), c.file);
    if (c.smallCache)
      movie.SetCacheLimit(ckPicture,
                          4 * int64_t(movie.videoCodecContext->width) * movie.videoCodecContext->height * 3 / 2);
    TVideoRunner video(movie);
    ASSERT_TRUE(log.WaitFor(ffsFrame));
    for (int64_t n : c.frames) {
      int64_t target = movie.VideoStartTS() + n * movie.ptsVideoFrameStep;
      video.RequestFrame(n);
      ASSERT_TRUE(log.WaitFor([&](TFFMpegStatus s) {
        return s == ffsFrame && movie.lastPresentedPTS.load() == target;
      })) << "frame "
          << n << " shown " << movie.lastPresentedPTS.load();
      EXPECT_EQ(movie.currentTS.load(), target);
      EXPECT_FALSE(movie.isPlaying);
    }
    if (c.smallCache) {
      // Four pictures' room and two of slack; beyond them, the pictures the codec's frame threads still had in
      // flight when the cache filled come out after it (one thread fewer than it has): they lie between the position
      // shown and the decoder's, and stay until play moves on. On a busy machine all of them are in flight at once.
      const int room = 6 + std::max(0, movie.videoCodecContext->thread_count - 1);
      EXPECT_LE(cachedPicturesOncePruned(movie, room), room);
    }
  }
}

TEST(Movie, PresentsOnTheVideoThreadsOwnRenderer) {
  SDL2::LoadSDL();
  struct Case {
    bool scaled;
    int flip;
    int textureWidth, textureHeight;
  };
  // The window is 200×150, which the odd-sized clip fills; a scaled texture gets multiples of 4. The renderer here
  // is SDL's software one, which gets the picture at the size it is drawn also when the texture is not scaled.
  const Case cases[] = {{false, 0, 200, 150}, {true, flipHorizontally | flipVertically, 200, 148}};
  for (const Case& c : cases) {
    TStatusLog log;
    TFFMpegMovie movie;
    log.Attach(movie);
    movie.panel = SDLProc.SDL_CreateWindow("player", 0, 0, 200, 150, SDL_WINDOW_HIDDEN);
    ASSERT_NE(movie.panel, nullptr) << SDLProc.SDL_GetError();
    movie.renderRequest.ScaledTexture = c.scaled;
    movie.renderRequest.FlipMode = c.flip;
    std::atomic<int> width{0}, height{0};
    TDoubleSize dims;
    log.OnStatus = [&](TFFMpegStatus s) {
      // The video thread reports here, so it may look at its own texture.
      if (s != ffsFrame || movie.texture == nullptr) return;
      int w = 0, h = 0;
      SDLProc.SDL_QueryTexture(movie.texture, nullptr, nullptr, &w, &h);
      width = w;
      height = h;
    };
    movie.OpenMovie(new TMemoryStream(FixtureBytes("mpeg4_odd_175x131.mp4")), "odd");
    {
      TVideoRunner video(movie);
      ASSERT_TRUE(log.WaitFor(ffsFrame));
      dims = video.Thread().ComputeDimensions();
      video.RequestFrame(20);
      ASSERT_TRUE(log.WaitFor(ffsFrame));
    }
    EXPECT_EQ(width.load(), c.textureWidth);
    EXPECT_EQ(height.load(), c.textureHeight);
    EXPECT_EQ(dims.aWidth, 200);
    EXPECT_EQ(dims.bWidth, 200);
    EXPECT_EQ(dims.bHeight, c.scaled ? 148 : 150);
    // The thread that made the renderer has freed it.
    EXPECT_EQ(movie.renderer, nullptr);
    movie.CloseMovie();
    SDLProc.SDL_DestroyWindow(movie.panel);
  }
  SDL2::UnloadSDL();
}
