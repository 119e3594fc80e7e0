// Sound: the tempo filter's chain for each play rate, and the audio thread playing clips on SDL's
// disk audio driver under a simulated clock.
#include "movie_helper.h"

#include "playback/AudioThread.h"
#include "platform/rtl/Streams.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <spawn.h>
#include <sys/wait.h>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int64_t Second = 1000000000;

QString ChainText(const TAudioFilterSource& source) {
  QStringList parts;
  for (const TAudioFilterStage& s : AudioFilterChain(source))
    parts << (s.args.isEmpty() ? QString::fromLatin1(s.name)
                               : QString::fromLatin1(s.name) + "(" + QString::fromUtf8(s.args) + ")");
  return parts.join(" > ");
}

TAudioFilterSource Stereo44100(AVSampleFormat format, double speed) {
  TAudioFilterSource s;
  s.timeBase = {1, 44100};
  s.sampleRate = 44100;
  s.sampleFormat = format;
  s.channelLayout = s.deviceLayout = AV_CH_LAYOUT_STEREO;
  s.speed = speed;
  s.fadeIn = 0.5;
  return s;
}

// A clock that stands still until the audio thread sleeps; the sleep moves it on to the due time.
class TSimulatedClock {
public:
  THRClockSource Source() {
    THRClockSource source;
    source.Now = [this] { return fNow.load(); };
    source.SleepUntil = [this](int64_t due) {
      int64_t now = fNow.load();
      while (now < due && !fNow.compare_exchange_weak(now, due)) {
      }
      if (OnSleep) OnSleep(fNow);
    };
    return source;
  }
  // Called on the sleeping thread after the clock moved on.
  std::function<void(std::atomic<int64_t>& now)> OnSleep;

private:
  std::atomic<int64_t> fNow{0};
};

// What the disk driver wrote, one channel, with the silence between queued packets left out.
std::vector<int16_t> Sound(const QByteArray& raw, int channels) {
  constexpr size_t SilenceRun = 64;
  const auto* samples = reinterpret_cast<const int16_t*>(raw.constData());
  const size_t frames = size_t(raw.size()) / sizeof(int16_t) / size_t(channels);
  std::vector<int16_t> sound;
  size_t zeros = 0;
  for (size_t i = 0; i < frames; ++i) {
    int16_t v = samples[i * size_t(channels)];
    if (v == 0) {
      ++zeros;
      continue;
    }
    if (zeros < SilenceRun) sound.insert(sound.end(), zeros, 0);
    zeros = 0;
    sound.push_back(v);
  }
  return sound;
}

int Peak(const std::vector<int16_t>& sound, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < sound.size(); ++i)
    peak = std::max(peak, std::abs(int(sound[i])));
  return peak;
}

// The tone's frequency from its rising zero crossings.
double Frequency(const std::vector<int16_t>& sound, size_t from, size_t to, int sampleRate) {
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < sound.size(); ++i)
    if (sound[i - 1] < 0 && sound[i] >= 0) ++crossings;
  return crossings * double(sampleRate) / double(to - from);
}

class AudioThread : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static QTemporaryDir dir;
    output = dir.filePath("sound.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.toLocal8Bit().constData(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1); // milliseconds per buffer: faster than real time
    SDL2::LoadSDL();
  }

  // Plays a clip of sound alone from position start to its end and returns what the device played.
  std::vector<int16_t> Play(const char* clip, float speed, int channels, int64_t start = 0) {
    TStatusLog log;
    TFFMpegMovie movie(clock.Source());
    log.Attach(movie);
    movie.OpenMovie(new TMemoryStream(FixtureBytes(clip)), clip);
    movie.Speed = speed;
    movie.movieClock.resetClock(movie.movieClock.now() - int64_t(start / speed));
    movie.isPlaying = true;
    {
      std::unique_ptr<TFFMpegAudioThread> audio(TThread::Create<TFFMpegAudioThread>(&movie));
      audio->Start();
      EXPECT_TRUE(log.WaitFor(ffsEOF)) << clip;
      // The disk driver writes what is still queued; SDL tells nobody when it is done.
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (audio->QueuedData() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      EXPECT_EQ(audio->QueuedData(), 0u);
      audio->Terminate();
      audio->ShutdownThread();
    }
    movie.CloseMovie();
    QFile f(output);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Sound(f.readAll(), channels);
  }

  static inline QString output;
  TSimulatedClock clock;
};

} // namespace

TEST(AudioFilterChain, StagesForEachRateFormatAndDevice) {
  struct Case {
    AVSampleFormat format;
    double speed;
    uint64_t device;
    const char* chain;
  };
  const Case cases[] = {
      {AV_SAMPLE_FMT_S16, 1.0, AV_CH_LAYOUT_STEREO, "abuffer > afade > abuffersink"},
      {AV_SAMPLE_FMT_FLTP, 1.0, AV_CH_LAYOUT_STEREO, "abuffer > aformat(s16, 44100, 0x3) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 1.0, AV_CH_LAYOUT_MONO, "abuffer > aformat(s16, 44100, 0x4) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 0.25, AV_CH_LAYOUT_STEREO,
       "abuffer > aformat(s16, 86435, 0x3) > atempo(0.700000) > atempo(0.700000) > afade > abuffersink"},
      // Both sides of the lowest rate the tempo stages reach alone, and of the highest.
      {AV_SAMPLE_FMT_S16, 0.49, AV_CH_LAYOUT_STEREO,
       "abuffer > atempo(0.700000) > atempo(0.700000) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 0.48, AV_CH_LAYOUT_STEREO,
       "abuffer > aformat(s16, 45018, 0x3) > atempo(0.700000) > atempo(0.700000) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 0.7, AV_CH_LAYOUT_STEREO, "abuffer > atempo(0.700000) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 4.0, AV_CH_LAYOUT_STEREO,
       "abuffer > atempo(2.000000) > atempo(2.000000) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 4.01, AV_CH_LAYOUT_STEREO,
       "abuffer > aformat(s16, 43990, 0x3) > atempo(2.000000) > atempo(2.000000) > afade > abuffersink"},
      {AV_SAMPLE_FMT_S16, 8.0, AV_CH_LAYOUT_STEREO,
       "abuffer > aformat(s16, 22050, 0x3) > atempo(2.000000) > atempo(2.000000) > afade > abuffersink"},
  };
  TFFMpegMovie loadsFFmpeg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    TAudioFilterSource s = Stereo44100(c.format, c.speed);
    s.deviceLayout = c.device;
    QString chain = ChainText(s);
    EXPECT_TRUE(
        chain.startsWith(QString("abuffer(time_base=1/44100:sample_rate=44100:sample_fmt=%1:channel_layout=0x3) > ")
                             .arg(AVProc.av_get_sample_fmt_name(c.format))))
        << chain.toStdString();
    chain.replace(QRegularExpression("^abuffer\\([^)]*\\)"), "abuffer")
        .replace(QRegularExpression("aformat\\(sample_fmts=(\\w+):sample_rates=(\\d+):channel_layouts=(\\w+)\\)"),
                 "aformat(\\1, \\2, \\3)")
        .replace("afade(t=in:ss=0:d=0.500000)", "afade");
    EXPECT_EQ(chain.toStdString(), c.chain);
  }
}

// Makes the German locale in a folder of its own (localedef ends with 1 on warnings only).
bool MakeLocale(const QString& path) {
  QByteArray target = path.toLocal8Bit();
  char* argv[] = {const_cast<char*>("localedef"),
                  const_cast<char*>("-i"),
                  const_cast<char*>("de_DE"),
                  const_cast<char*>("-f"),
                  const_cast<char*>("UTF-8"),
                  target.data(),
                  nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) <= 1;
}

// Sets the process's locale for a test and puts the one before back.
class TLocaleScope {
public:
  explicit TLocaleScope(const char* name) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    fSaved = before != nullptr ? before : "C";
    fSet = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~TLocaleScope() { std::setlocale(LC_ALL, fSaved.c_str()); }
  bool Set() const { return fSet; }

private:
  std::string fSaved;
  bool fSet;
};

TEST(AudioFilterChain, NumbersKeepTheirPointAndTheGraphBuildsUnderALocaleWithAComma) {
  QTemporaryDir dir;
  if (!MakeLocale(dir.filePath("de_DE.UTF-8"))) GTEST_SKIP() << "localedef cannot make de_DE";
  setenv("LOCPATH", dir.path().toLocal8Bit().constData(), 1);
  TFFMpegMovie movie;
  movie.OpenMovie(new TMemoryStream(FixtureBytes("aac_only.m4a")), "aac_only.m4a");
  {
    TLocaleScope german("de_DE.UTF-8");
    if (!german.Set()) GTEST_SKIP() << "de_DE does not load";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale is in force
    const QString chain = ChainText(Stereo44100(AV_SAMPLE_FMT_S16, 0.5));
    EXPECT_TRUE(chain.contains("atempo(0.714286)")) << chain.toStdString();
    EXPECT_TRUE(chain.contains("d=0.500000")) << chain.toStdString();
    // FFmpeg reads the numbers back and the graph of a real clip configures.
    TAudioFilter filter(1);
    filter.SetFilterParams(AV_SAMPLE_FMT_S16, 0.5, 0.5);
    EXPECT_NO_THROW(filter.updateFilter(movie));
    EXPECT_TRUE(filter.isActive());
  }
  unsetenv("LOCPATH");
}

TEST(AudioFilter, ReportsOnlyChangedParameters) {
  TAudioFilter filter(2);
  EXPECT_TRUE(filter.SetFilterParams(AV_SAMPLE_FMT_S16, 1.0, 0));
  EXPECT_FALSE(filter.SetFilterParams(AV_SAMPLE_FMT_S16, 1.0, 0));
  EXPECT_TRUE(filter.SetFilterParams(AV_SAMPLE_FMT_S16, 1.0, 0.5));
  EXPECT_TRUE(filter.SetFilterParams(AV_SAMPLE_FMT_S16, 2.0, 0.5));
  EXPECT_TRUE(filter.SetFilterParams(AV_SAMPLE_FMT_FLT, 2.0, 0.5));
  EXPECT_FALSE(filter.SetFilterParams(AV_SAMPLE_FMT_FLT, 2.0, 0.5));
}

TEST_F(AudioThread, PlaysAsManySamplesAsTheRateAsksAndTheyAreNotSilent) {
  // aac_only.m4a: one second of 440 Hz, mono, 22,050 Hz.
  for (float speed : {0.5f, 2.0f}) {
    SCOPED_TRACE(speed);
    std::vector<int16_t> sound = Play("aac_only.m4a", speed, 1);
    const double expected = 22050 / speed;
    EXPECT_NEAR(double(sound.size()), expected, expected * 0.15);
    EXPECT_GT(Peak(sound, sound.size() / 2, sound.size()), 1000);
  }
}

TEST_F(AudioThread, PlaysClipsOfSixAndOfThreeChannels) {
  for (auto [clip, channels] : {std::pair{"six_channels.m4a", 6}, std::pair{"three_channels.m4a", 3}}) {
    SCOPED_TRACE(clip);
    std::vector<int16_t> sound = Play(clip, 1.0f, channels);
    EXPECT_NEAR(double(sound.size()), 11025, 11025 * 0.15);
    EXPECT_GT(Peak(sound, sound.size() / 2, sound.size()), 1000);
  }
}

TEST_F(AudioThread, AJumpOfTheClockPlaysTheSoundOfTheNewPosition) {
  // two_tones.m4a: 440 Hz for a second, then 880 Hz. At 0.3 s the shown position jumps to 1.3 s.
  bool jumped = false;
  clock.OnSleep = [&jumped](std::atomic<int64_t>& now) {
    if (!jumped && now.load() >= 3 * Second / 10) {
      jumped = true;
      now += Second;
    }
  };
  std::vector<int16_t> sound = Play("two_tones.m4a", 1.0f, 1);
  EXPECT_TRUE(jumped);
  // About 0.3 s of the first tone and 0.7 s of the second, not the whole two seconds.
  EXPECT_NEAR(double(sound.size()), 22050, 22050 * 0.15);
  EXPECT_NEAR(Frequency(sound, 1000, 5000, 22050), 440, 20);
  EXPECT_NEAR(Frequency(sound, sound.size() - 8000, sound.size() - 1000, 22050), 880, 20);
}

TEST_F(AudioThread, StartsAtThePositionOfTheClock) {
  std::vector<int16_t> sound = Play("two_tones.m4a", 1.0f, 1, Second * 3 / 2);
  EXPECT_NEAR(double(sound.size()), 11025, 11025 * 0.15);
  EXPECT_NEAR(Frequency(sound, 1000, sound.size() - 1000, 22050), 880, 20);
}
