/*
 * Reads content files through the global file tree and plain XML files from disk. A content file
 * is read as scrambled when its first 16 bytes differ from those of the XML declaration. Document
 * bytes are parsed once more before they are returned, so a file is only replaced by bytes that
 * read back. The user document is logged from a copy stripped of session marker titles and notes.
 * The shared sections follow the options in a fixed order.
 */
#include "content/ContentFiles.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/files/ObfuscationStream.h"
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/options/OptionValues.h"

#include <cstring>

namespace {
const char kDeclaration[] = "<?xml version=\"1.0\"?>";
constexpr int kKeyLength = 16;
} // namespace

std::unique_ptr<TXML> ReadContentFile(const QString& fileName) {
  // Without a file tree the stream stays null and the same open error is raised.
  std::unique_ptr<TStream> stream = GlobalImageFiles ? GlobalImageFiles->OpenFile(fileName, true) : nullptr;
  if (!stream) throw EFOpenError(Format("Cannot open file \"%s\".", {fileName}));
  // The size is checked before any byte is read.
  CheckFileSize(fileName, stream->Size(), kMaxXMLFileSize);
  char head[kKeyLength];
  const int64_t got = stream->Read(head, kKeyLength);
  // Rewinds so that both the plain and the scrambled path parse from the first byte.
  stream->SetPosition(0);
  auto doc = std::make_unique<TXML>();
  // A file shorter than 16 bytes is read as plain XML. Otherwise a key derived from its head and
  // the declaration is used for the scrambled read.
  if (got == kKeyLength && memcmp(head, kDeclaration, kKeyLength) != 0) {
    TObfuscationStream plain(stream.get(), TObfuscationStream::RecoverKey(head, kDeclaration, kKeyLength, 0));
    doc->XMLFromStream(plain);
  } else
    doc->XMLFromStream(*stream);
  return doc;
}

std::unique_ptr<TXML> ReadXMLFile(const QString& fileName) {
  auto doc = std::make_unique<TXML>();
  doc->XMLFromFile(fileName);
  return doc;
}

TXMLElement* VelmoraRoot(const TXMLElementHolder* holder) {
  return holder ? holder->GetFirstElementByName(cv::VELMORA) : nullptr;
}

QByteArray DocumentBytes(const TXML& doc) {
  return CheckedDocumentBytes(doc.AsString().toUtf8());
}

QByteArray CheckedDocumentBytes(const QByteArray& bytes) {
  // Read back as the next start will read the file, before they may replace it.
  TMemoryStream written(bytes);
  try {
    TXML::CheckXMLStream(written);
  } catch (const Exception& e) {
    // Rethrows with the parser's message behind the prefix. On success the same bytes come back
    // unchanged.
    throw Exception("What would be written does not read back, so the file was not changed: " + e.Message());
  }
  return bytes;
}

TStringList UserDocumentLogLines(const TXMLElementHolder& doc) {
  TStringList lines;
  for (int i = 0; i < doc.ElementCount(); ++i) {
    // Works on a clone so the live user document keeps its titles and notes.
    std::unique_ptr<TXMLElement> copy(doc.GetElement(i)->Clone());
    for (TXMLElement* rec = copy->GetFirstElementByName(cv::RECORDING); rec; rec = copy->GetNextElementByName(rec))
      for (TXMLElement* m = rec->GetFirstElementByName(cv::SESSIONMARKER); m; m = rec->GetNextElementByName(m)) {
        m->clearAttribute(cv::TITLE);
        m->clearAttribute(cv::NOTES);
        // Loops because a marker may hold several NOTES children besides its NOTES attribute.
        while (TXMLElement* notes = m->GetFirstElementByName(cv::NOTES))
          m->DeleteElement(notes);
      }
    copy->AsStrings(lines);
  }
  return lines;
}

QStringList SharedSections(TOptionValues& options) {
  static const struct {
    const char* option;
    const QString& section;
  } kSharedSections[] = {
      {"SharedPresentation", cv::SEQUENCES},
      {"SharedReportConfig", cv::SESSIONCONFIG},
      {"SharedNotes", cv::USERNOTES},
      {"SharedFavorites", cv::FAVORITES},
  };
  QStringList sections;
  // The table's order sets the result's order.
  for (const auto& ss : kSharedSections)
    if (options.GetBooleanValue(QString::fromLatin1(ss.option))) sections << ss.section;
  return sections;
}
