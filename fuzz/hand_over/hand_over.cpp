// Hand-overs from a second start over arbitrary lines ("B" begins a hand-over; "P" and "M" choose a presentation and
// an item: the kind, the name and the list named, between tabs) against a small content. Invariant: whatever a
// hand-over names, what it chooses is an element of the content: the current presentation and item are each none or
// an element of the content's documents.
#include "content/ContentStore.h"
#include "fuzz/ContentFolder.h"
#include "tests/content/ContentTestHost.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/AtomicFile.h"
#include "shell/HandOver.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kContent[] =
    "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES>"
    "<MOVIEGROUPS><GROUP Name=\"G\"><MOVIE Name=\"A\"/></GROUP><GROUP Name=\"E\"/></MOVIEGROUPS>"
    "<IMAGES><Image Name=\"P\"/></IMAGES>"
    "<SEQUENCES><SEQUENCE Name=\"Base\"><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></SEQUENCE></SEQUENCES>"
    "<USERDEFAULT><SEQUENCES><SEQUENCE Name=\"Default\"/></SEQUENCES></USERDEFAULT></VELMORA>";

TContentStore& Content() {
  static TContentFolder folder(kContent);
  static TContentStore store;
  static bool loaded = false;
  if (!loaded) {
    folder.PointAt(store);
    if (store.LoadXML(NoContentSteps()) != taSuccess) std::abort();
    loaded = true;
  }
  return store;
}

bool OfTheContent(const TContentStore& content, const TXMLElement* e) {
  if (!e) return true;
  const TXMLElementHolder* top = e;
  for (int depth = 0; top->Owner() && depth < 1000; ++depth)
    top = top->Owner();
  // The documents, and the elements the store keeps of its own (its lists, the empty ones).
  if (top == content.mainXML.get() || top == content.userXML.get()) return true;
  for (const TXMLElement* own : {content.VelmoraXML,          content.UserVelmoraXML,
                                 content.CurrentProductXML,   content.MoviesXML,
                                 content.PredefinedImagesXML, content.MovieGroupsXML,
                                 content.ImageGroupsXML,      content.PresentationsXML,
                                 content.AllPresentationsXML, content.FeaturesXML,
                                 content.SequencesXML,        content.AlbumsXML,
                                 content.userNotesXML,        content.FavoritesXML,
                                 content.SessionRecordXML,    content.SessionConfigXML,
                                 content.nilMovieXML,         content.nilSequenceXML,
                                 content.SearchSummaryXML,    content.FavoritesFilterOutAllXML})
    if (own && top == own) return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (16 << 10)) return 0;
  TContentStore& content = Content();
  content.Current().Select(nullptr, nullptr);
  THandOver handOver;
  handOver.Begin();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QString& line : text.split(u'\n')) {
    const QStringList fields = line.split(u'\t');
    const QString kind = fields.value(0), value = fields.value(1), list = fields.value(2);
    if (kind == QStringLiteral("B"))
      handOver.Begin();
    else if (kind == QStringLiteral("P"))
      handOver.SelectPresentation(content, value, list);
    else if (kind == QStringLiteral("M"))
      handOver.SelectMovie(content, value, list);
    if (!OfTheContent(content, content.Current().List()) || !OfTheContent(content, content.Current().Item())) {
      std::fprintf(stderr, "a hand-over chose what is not of the content: %s\n", qPrintable(line));
      std::abort();
    }
  }
  return 0;
}
