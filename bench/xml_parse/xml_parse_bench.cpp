// Reading a content-like document of about 10 MB into our model, with pugixml and libxml2 on the same
// text; writing it back; and a First/Next walk over many children. Prints MB/s and our ratios.
// The program's own path, the file opened and read through its stream on the C library's default heap, is
// measured beside pugixml reading the same file with its own load_file, each in a child process of its own, before
// the rest of the program makes its heap steady. The target holds the same path against pugixml at its best,
// reading the text from memory: each of the two in a child process of its own with the heap steady from its start,
// so that neither finds a heap that the other cases shaped. Both pairs run in turn for several rounds, and each
// side's figure is its best round (the most MB/s): on a machine that other work shares, that work can only make a
// run's processor time longer, never shorter, so the fastest round is the one least disturbed, and it is taken the
// same way for both sides.
#include "bench/RunsReporter.h"
#include "bench/SteadyHeap.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <pugixml.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Movies with attributes, groups and presentations referring to them, a few text values and comments.
QString contentDocument(int movies) {
  QString s = "<?xml version=\"1.0\"?>\r\n<VELMORA VERSION=\"3\" xmlns:velmora2=\"yes\">\r\n<!-- content -->\r\n";
  s += "<MOVIES>\r\n";
  for (int i = 0; i < movies; ++i)
    s += QString("<MOVIE Name=\"movie %1\" MOVIE=\"movies\\m%1.mp4\" TITLE=\"Occlusion &amp; bite %1\" "
                 "KEYWORDS=\"bite;jaw;tooth %1\" THUMB=\"thumbs\\m%1.jpg\" LENGTH=\"%2\" HIDDEN=\"NO\">"
                 "<DESCRIPTION>How the teeth meet &#233; step %1 &lt;front&gt;</DESCRIPTION>"
                 "<Text LOCALE=\"de\">Biss %1</Text></MOVIE>\r\n")
             .arg(i)
             .arg(1000 + i % 977);
  s += "</MOVIES>\r\n<MOVIEGROUPS>\r\n";
  for (int g = 0; g < movies / 20; ++g) {
    s += QString("<MOVIEGROUP Name=\"group %1\" TITLE=\"Group %1\">\r\n").arg(g);
    for (int k = 0; k < 20; ++k)
      s += QString("<MOVIE Name=\"movie %1\"/>\r\n").arg(g * 20 + k);
    s += "</MOVIEGROUP>\r\n";
  }
  s += "</MOVIEGROUPS>\r\n<PRESENTATIONS>\r\n";
  for (int p = 0; p < movies / 50; ++p) {
    s += QString("<PRESENTATION Name=\"presentation %1\" AUTOPLAY=\"Y\">\r\n").arg(p);
    for (int k = 0; k < 10; ++k)
      s += QString("<MOVIE Name=\"movie %1\" LOOP=\"YES\"/>\r\n").arg(p * 3 + k);
    s += "<!-- pictures follow -->\r\n<Image Name=\"picture\" FILENAME=\"pictures\\p.jpg\"/>\r\n</PRESENTATION>\r\n";
  }
  s += "</PRESENTATIONS>\r\n</VELMORA>\r\n";
  return s;
}

const QString& text() {
  static const QString t = contentDocument(32000);
  return t;
}

const QByteArray& bytes() {
  static const QByteArray b = text().toUtf8();
  return b;
}

// The document as a file, as the program finds its documents.
const QString& file() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = QDir(dir.path()).filePath("content.xml");
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) != bytes().size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(p));
      std::exit(1);
    }
    return p;
  }();
  return path;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * bytes().size());
}

void OurParse(benchmark::State& state) {
  for (auto _ : state) {
    TXML doc;
    doc.XMLFromString(text());
    benchmark::DoNotOptimize(doc.ElementCount());
  }
  setBytes(state);
}

// The way content files are loaded: bytes decoded, lines joined, parsed.
void OurLoadFromStream(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream stream(bytes());
    TXML doc;
    doc.XMLFromStream(stream);
    benchmark::DoNotOptimize(doc.ElementCount());
  }
  setBytes(state);
}

void OurFromFile(benchmark::State& state) {
  for (auto _ : state) {
    TXML doc;
    doc.XMLFromFile(file());
    benchmark::DoNotOptimize(doc.ElementCount());
  }
  setBytes(state);
}

void PugixmlFromFile(benchmark::State& state) {
  const QByteArray path = file().toLocal8Bit();
  for (auto _ : state) {
    pugi::xml_document doc;
    auto r = doc.load_file(path.constData());
    if (!r) state.SkipWithError(r.description());
    benchmark::DoNotOptimize(doc.first_child());
  }
  setBytes(state);
}

void Pugixml(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    auto r = doc.load_buffer(bytes().constData(), bytes().size());
    if (!r) state.SkipWithError(r.description());
    benchmark::DoNotOptimize(doc.first_child());
  }
  setBytes(state);
}

void Libxml2(benchmark::State& state) {
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(bytes().constData(), static_cast<int>(bytes().size()), nullptr, nullptr, 0);
    if (!doc) state.SkipWithError("libxml2 failed");
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  setBytes(state);
}

void OurWrite(benchmark::State& state) {
  TXML doc;
  doc.XMLFromString(text());
  for (auto _ : state) {
    QByteArray out = doc.AsString().toUtf8();
    benchmark::DoNotOptimize(out.size());
  }
  setBytes(state);
}

void FirstNextWalk(benchmark::State& state) {
  TXMLElement holder(nullptr, "LIST");
  for (int64_t i = 0; i < state.range(0); ++i)
    holder.NewElement(i % 2 ? "MOVIE" : "Image");
  for (auto _ : state) {
    int64_t seen = 0;
    for (TXMLElement* e = holder.GetFirstElementByName("movie"); e; e = holder.GetNextElementByName(e))
      ++seen;
    benchmark::DoNotOptimize(seen);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(OurParse)->Unit(benchmark::kMillisecond);
BENCHMARK(OurLoadFromStream)->Unit(benchmark::kMillisecond);
BENCHMARK(OurFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(Libxml2)->Unit(benchmark::kMillisecond);
BENCHMARK(OurWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstNextWalk)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

// Rounds of each pair: on a machine that other work shares, one side's figure swings by nearly twice from one run to
// the next, and seven rounds in turn give each side a round that little else ran beside.
constexpr int kRounds = 7;

// The most of the figures; 0 for none.
double best(const std::vector<double>& figures) {
  return figures.empty() ? 0.0 : *std::max_element(figures.begin(), figures.end());
}

double megabytesPerSecond(const TRunsReporter& reporter, const char* name) {
  const double seconds = reporter.CpuSeconds(name);
  return seconds > 0 ? bytes().size() / 1e6 / seconds : 0.0;
}

// A case run in a child of its own, so that no other case's heap reaches it: on the heap as the program has it
// (ours from the file as the program reads it, pugixml as pugixml alone reads it, with its own load_file), or on a
// heap made steady before the case starts. Its MB/s come back through a pipe; 0 when it did not run.
double runAlone(const char* name, bool steadyHeap) {
  file();
  std::fflush(stdout);
  int figures[2];
  if (pipe(figures) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    close(figures[0]);
    if (steadyHeap) SteadyHeap();
    TRunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + name + "$");
    const double mbs = megabytesPerSecond(reporter, name);
    std::fflush(stdout);
    const bool sent = write(figures[1], &mbs, sizeof mbs) == static_cast<ssize_t>(sizeof mbs);
    _exit(sent ? 0 : 1);
  }
  close(figures[1]);
  double mbs = 0;
  ssize_t got;
  while ((got = read(figures[0], &mbs, sizeof mbs)) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof mbs)) mbs = 0;
  close(figures[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return mbs;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  xmlInitParser();
  std::printf("Document: %.1f MB, %lld characters\n", bytes().size() / 1e6, static_cast<long long>(text().size()));
  std::vector<double> oursDefault, pugiDefault, oursSteady, pugiSteady;
  for (int round = 0; round < kRounds; ++round) {
    oursDefault.push_back(runAlone("OurFromFile", false));
    pugiDefault.push_back(runAlone("PugixmlFromFile", false));
  }
  for (int round = 0; round < kRounds; ++round) {
    oursSteady.push_back(runAlone("OurFromFile", true));
    pugiSteady.push_back(runAlone("Pugixml", true));
  }
  SteadyHeap();
  TRunsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter, "-FromFile");
  auto mbs = [&](const char* name) { return megabytesPerSecond(reporter, name); };
  const double ours = mbs("OurParse"), load = mbs("OurLoadFromStream"), pugi = mbs("Pugixml"), lx = mbs("Libxml2");
  std::printf("\nMB/s: ours %.0f (from a stream %.0f), pugixml %.0f, libxml2 %.0f, writing back %.0f\n", ours, load,
              pugi, lx, mbs("OurWrite"));
  if (pugi > 0 && lx > 0)
    std::printf("ours / pugixml = %.2f, ours / libxml2 = %.2f (from a stream: %.2f, %.2f)\n", ours / pugi, ours / lx,
                load / pugi, load / lx);
  // How fast pugixml is on the default heap swings with what the heap kept from the cases before it: ours is held
  // against pugixml there and against pugixml's best, from memory on a steady heap.
  const double oursFromFile = best(oursDefault), pugiFromFile = best(pugiDefault);
  const double oursBest = best(oursSteady), pugiBest = best(pugiSteady);
  const double sameFile = pugiFromFile > 0 ? oursFromFile / pugiFromFile : 0.0,
               steady = pugiBest > 0 ? oursBest / pugiBest : 0.0;
  std::printf(
      "From a file, each in a process of its own, %d rounds in turn, the best of each: ours %.0f MB/s, pugixml reading "
      "the same file %.0f MB/s; ours / pugixml = %.2f. On a steady heap, each in a process of its own, %d rounds in "
      "turn, the best of each: ours from the file %.0f MB/s, pugixml from memory %.0f MB/s; ours / pugixml = %.2f "
      "(target at least 0.33 on both: %s)\n",
      kRounds, oursFromFile, pugiFromFile, sameFile, kRounds, oursBest, pugiBest, steady,
      sameFile >= 0.33 && steady >= 0.33 ? "met" : "NOT met");
  benchmark::Shutdown();
  xmlCleanupParser();
  return 0;
}
