// A presentation file of arbitrary bytes read, imported and appended into a presentation list of a content store
// loaded from its files (animations, a group, pictures and presentations of its own): the pictures it carries are
// checked and written only into the imported-pictures folder; what was imported is exported, read back and written
// again to the same text. A bad file must be refused with a message, never crash or hang.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentStore.h"
#include "fuzz/ContentFolder.h"
#include "tests/content/ContentTestHost.h"
#include "content/ContentVocabulary.h"
#include "library/PresentationFiles.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const char kContent[] =
    "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES>"
    "<MOVIEGROUPS><GROUP Name=\"G\"><MOVIE Name=\"A\"/></GROUP></MOVIEGROUPS><IMAGES><Image Name=\"P\"/></IMAGES>"
    "<SEQUENCES><SEQUENCE Name=\"Base\"><MOVIE Name=\"A\"/><IMAGE Name=\"P\"/></SEQUENCE></SEQUENCES>"
    "<USERDEFAULT><SEQUENCES><SEQUENCE Name=\"Default\"/></SEQUENCES></USERDEFAULT></VELMORA>";

// The folders of one run: the content's files, the file read, and the imported pictures (emptied for every input).
struct TFolders : TContentFolder {
  TFolders() : TContentFolder(kContent) {}
  QString file = root.path() + "/input.qvf";
  QString pictures = root.path() + "/imported";
};

TFolders& Folders() {
  static TFolders folders;
  return folders;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  QImageReader::setAllocationLimit(32); // MB; keeps each run quick
  TFolders& folders = Folders();
  QDir(folders.pictures).removeRecursively();
  WriteFileAtomic(folders.file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  TContentStore store;
  folders.PointAt(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess || !store.SequencesXML) std::abort();
  TXMLElement* target = store.SequencesXML->NewElement(cv::SEQUENCE);
  TPresentationFiles files(store, folders.pictures);

  QString error;
  if (std::unique_ptr<TXMLElement> root = files.Read(folders.file, error)) {
    std::unique_ptr<TXMLElement> copy(root->Clone());
    files.Import(std::move(root));
    files.Append(target, std::move(copy), folders.file);
  }
  // What was imported travels again.
  QStringList warnings;
  std::unique_ptr<TXMLElement> all = files.ExportAll(warnings);
  const QString exported = all->AsString();
  TXML again;
  try {
    again.XMLFromString(exported);
  } catch (const Exception& e) {
    std::fprintf(stderr, "the export does not read back: %s\n", qPrintable(e.Message()));
    std::abort();
  }
  TXMLElement* root = again.GetElement(0);
  if (!root || root->AsString() != exported) {
    std::fprintf(stderr, "the export changes when read back:\n%s\n", qPrintable(exported));
    std::abort();
  }
  files.Import(std::unique_ptr<TXMLElement>(root->Clone()));
  return 0;
}
