// Presentation files: writing, reading, embedding the user's pictures and giving them back on import.
#include "library/PresentationFiles.h"

#include "foundation/base64/Base64.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/UniqueNames.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <optional>

// Read returns kReadError for any failure to read or parse. Import and Append put kIncorrect in
// the result when the root is not a presentation or a presentation list. The view shows
// kWriteError when Write returns false.
const QString TPresentationFiles::kReadError =
    QStringLiteral("Cannot read Presentation file.\r\n\r\nPlease check the file and location.");
const QString TPresentationFiles::kIncorrect =
    QStringLiteral("Presentation file is incorrect.\r\n\r\nPlease check and try again.");
const QString TPresentationFiles::kWriteError =
    QStringLiteral("Cannot save Presentation file.\r\n\r\nPlease try a different location.");

namespace {
// Tries of "name_n" before a picture is given up.
constexpr int kMaxNameTries = 10000;

// A picture needs three things: a file name TAlbums accepts as a picture, some bytes, and bytes Qt
// can decode. A file with a picture extension but broken contents is refused. Both the export and
// the import side use this test.
bool IsPicture(const QString& fileName, const QByteArray& bytes) {
  return TAlbums::IsPictureFile(fileName) && !bytes.isEmpty() && !QImage::fromData(bytes).isNull();
}

// The base64 text without line breaks and blanks, or nothing when it holds anything else or decodes to more
// than the largest picture.
std::optional<QByteArray> StrictBase64(const QString& text) {
  // Blanks and line breaks are skipped, but any other character outside the base64 alphabet
  // refuses the whole text.
  QByteArray clean;
  clean.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == ' ' || u == '\t' || u == '\r' || u == '\n') continue;
    const bool alphabet =
        (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=';
    if (!alphabet) return std::nullopt;
    clean.append(char(u));
  }
  // The '=' padding may only end the text, at most two of them. Example: "QUI=" gives pad 4-3=1
  // and its last character is "=", so it passes; "QU=I" gives pad 2 but ends "=I", so it is
  // refused. When there is no '=' the value is unused.
  const qsizetype pad = clean.size() - clean.indexOf('=');
  if (clean.contains('=') && (pad > 2 || clean.right(pad) != QByteArray(pad, '='))) return std::nullopt;
  // A length of 4n+1 cannot be base64, because the last character would carry only six bits. The
  // decoded size is estimated as size/4*3, e.g. 88 characters give 66 bytes. The estimate is
  // checked against kMaxEmbeddedPictureSize before anything is decoded.
  if (clean.size() % 4 == 1 || clean.size() / 4 * 3 > kMaxEmbeddedPictureSize) return std::nullopt;
  return clean;
}

// The sizes are compared first, so a file of another size is never read. Any exception counts as
// different, and StorePicture then moves on to the next name.
bool SameBytes(const QString& path, const QByteArray& bytes) {
  try {
    return QFileInfo(path).size() == bytes.size() && ReadFileBytes(path, bytes.size()) == bytes;
  } catch (const std::exception&) {
    return false;
  }
}

// "photo" -> "photo_1", "photo_1" -> "photo_2", "photo_x" -> "photo_x_1".
QString NextName(const QString& stem) {
  // Only a non-negative number after the last '_' is counted up. "photo_-1" parses as -1 and
  // becomes "photo_-1_1"; "photo_" has nothing to parse and becomes "photo__1".
  const qsizetype at = stem.lastIndexOf('_');
  bool number = false;
  const int n = at >= 0 ? stem.mid(at + 1).toInt(&number) : 0;
  if (number && n >= 0) return stem.left(at) + '_' + QString::number(n + 1);
  return stem + QStringLiteral("_1");
}
} // namespace

TPresentationFiles::TPresentationFiles(TContentStore& store, QString importedImagesFolder)
    : fStore(store), fFolder(std::move(importedImagesFolder)) {}

// Pictures are embedded only in a presentation element; any other element gets an empty list back.
// The FILENAME attribute stays, and the base64 text becomes the element's value. A file with a
// picture extension whose bytes fail IsPicture keeps the "Not a picture file" reason. A read error
// reports the exception's message instead.
QStringList TPresentationFiles::InternalizeUserImages(TXMLElement* presentation) const {
  QStringList warnings;
  if (!presentation || !SameText(presentation->Name(), fStore.effectivetagSequence())) return warnings;
  // The translated format is built once and filled with the file name and the reason for each
  // warning.
  const QString format = fStore.Services().Xlate(QStringLiteral("Cannot include image %s in export.\r\n%s."));
  for (TXMLElement* e = presentation->GetFirstElementByName(cv::Image); e; e = presentation->GetNextElementByName(e)) {
    const QString file = e->GetAttribute(cv::FILENAME);
    if (file.isEmpty()) continue;
    // Only pictures travel: any other file is not even read.
    QString reason = QStringLiteral("Not a picture file");
    if (TAlbums::IsPictureFile(file)) try {
        const QByteArray bytes = ReadFileBytes(fStore.ExpandPath(file), kMaxEmbeddedPictureSize);
        if (IsPicture(file, bytes)) {
          e->SetValue(QString::fromLatin1(Base64Encode(bytes)));
          reason.clear();
        }
      } catch (const Exception& x) {
        reason = x.Message();
      }
    if (!reason.isEmpty()) warnings << Format(format, {file, reason});
  }
  return warnings;
}

// The name keeps the original's stem and suffix: "a.b.jpg" gives stem "a.b" and suffix ".jpg". An
// existing file with equal bytes is reused, so a picture imported twice shares one file. Any other
// existing entry (a different file or a folder) moves on to the next name, e.g. "photo.jpg" then
// "photo_1.jpg". The first write that fails gives up at once without trying further names.
QString TPresentationFiles::StorePicture(const QString& originalName, const QByteArray& bytes) const {
  const QFileInfo original(originalName);
  const QString suffix = original.suffix().isEmpty() ? QString() : '.' + original.suffix();
  QString stem = original.completeBaseName();
  QDir().mkpath(fFolder);
  for (int tries = 0; tries < kMaxNameTries; ++tries, stem = NextName(stem)) {
    const QString candidate = QDir(fFolder).filePath(stem + suffix);
    const QFileInfo info(candidate);
    // A link is never written through nor reused: the picture takes the next name.
    if (info.isSymLink()) continue;
    if (info.exists()) {
      if (info.isFile() && SameBytes(candidate, bytes)) return candidate;
      continue;
    }
    try {
      WriteFileAtomic(candidate, bytes);
      return candidate;
    } catch (const Exception&) {
      return QString();
    }
  }
  return QString();
}

// Elements for which the predicate returns true are deleted. Elements that are not images, and
// images without a file name, stay as they are.
int TPresentationFiles::ExternalizeUserImages(TXMLElement* presentation) const {
  if (!presentation || !SameText(presentation->Name(), fStore.effectivetagSequence())) return 0;
  int dropped = 0;
  presentation->DeleteElementsIf([&](TXMLElement* e) {
    if (!SameText(e->Name(), cv::Image) || e->GetAttribute(cv::FILENAME).isEmpty()) return false;
    // Only the last part of the name counts: the picture never leaves the folder.
    const QString name = e->GetAttribute(cv::FILENAME).section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    const std::optional<QByteArray> text = StrictBase64(e->Value());
    QString stored;
    // "." and ".." would name the folder itself or its parent, so they are refused like an empty
    // name or text that is not base64.
    if (!name.isEmpty() && name != "." && name != ".." && text) {
      const QByteArray bytes = Base64Decode(*text);
      if (IsPicture(name, bytes)) stored = StorePicture(name, bytes);
    }
    if (stored.isEmpty()) {
      ++dropped;
      return true;
    }
    // The item now points to the full stored path. Its base64 text is cleared, so the live tree
    // never holds the embedded bytes.
    e->SetAttribute(cv::FILENAME, stored);
    e->SetValue(QString());
    return false;
  });
  return dropped;
}

// Any exception from reading or parsing, and a document with no element, both end in kReadError
// and a null result.
std::unique_ptr<TXMLElement> TPresentationFiles::Read(const QString& fileName, QString& error) const {
  try {
    TXML doc;
    doc.XMLFromString(ReadTextFile(fileName, kMaxPresentationFileSize));
    // The root leaves the document as it was read: a copy would cost as much again.
    if (TXMLElement* root = doc.GetElement(0)) {
      // Ownership of the root passes to the caller through the returned unique_ptr.
      doc.RemoveElement(root);
      return std::unique_ptr<TXMLElement>(root);
    }
  } catch (const std::exception&) {
  }
  error = kReadError;
  return nullptr;
}

// Only a presentation without a Name is refused; a list root is written whatever its attributes.
// An exception from writing returns false.
bool TPresentationFiles::Write(const QString& fileName, const TXMLElement& root) const {
  if (root.GetAttribute(cv::Name).isEmpty() && SameText(root.Name(), fStore.effectivetagSequence())) return false;
  try {
    WriteTextFile(fileName, root.AsString());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The display name is used, else the internal name. Control characters, quotes, angle brackets,
// colon, apostrophe, slashes, pipe, question mark, star and dots are removed, then trailing
// blanks. Example: "My: Show v1.2 " becomes "My Show v12". The result can be empty.
QString TPresentationFiles::ExportFileName(const TXMLElement* presentation) {
  QString name = presentation->GetAttribute(cv::DISPLAYNAME);
  if (name.isEmpty()) name = presentation->GetAttribute(cv::Name);
  static const QRegularExpression forbidden(QStringLiteral("[\\x00-\\x1f\"><:'/\\\\|?*.]"));
  name.remove(forbidden);
  while (name.endsWith(' '))
    name.chop(1);
  return name;
}

std::unique_ptr<TXMLElement> TPresentationFiles::ExportOne(const TXMLElement* presentation,
                                                           QStringList& warnings) const {
  // The pictures are embedded in a clone, so the live presentation keeps only its file names.
  std::unique_ptr<TXMLElement> copy(presentation->Clone());
  warnings << InternalizeUserImages(copy.get());
  return copy;
}

std::unique_ptr<TXMLElement> TPresentationFiles::ExportAll(QStringList& warnings) const {
  TXMLElement* list = fStore.effectiveSequencesXML();
  // With no list an empty element stands in. Either way it gets the list tag, so the file reads
  // back as a list.
  std::unique_ptr<TXMLElement> copy(list ? list->Clone() : new TXMLElement());
  copy->SetName(fStore.effectivetagSequences());
  const QString tag = fStore.effectivetagSequence();
  // Children that are not presentations, and unnamed presentations, are left out; Write would
  // refuse such a presentation on its own.
  copy->DeleteElementsIf(
      [&](TXMLElement* e) { return !SameText(e->Name(), tag) || e->GetAttribute(cv::Name).isEmpty(); });
  for (int i = 0; i < copy->ElementCount(); ++i)
    warnings << InternalizeUserImages(copy->GetElement(i));
  return copy;
}

// Each set starts from the values of its attribute across the list's presentations.
TPresentationFiles::TTakenNames::TTakenNames(const TXMLElement* list)
    : names(list, cv::Name), displayNames(list, cv::DISPLAYNAME), shortNames(list, cv::SHORTDISPLAYNAME) {}

// The display name defaults to the name as asked, not as made unique. The short name then defaults
// to the display name actually stored, so it follows any change Take made.
void TPresentationFiles::MakeNamesUnique(TXMLElement* presentation, TTakenNames& taken, const QString& name,
                                         const QString& displayName, const QString& shortName) {
  presentation->SetAttribute(cv::Name, taken.names.Take(name));
  presentation->SetAttribute(cv::DISPLAYNAME, taken.displayNames.Take(displayName.isEmpty() ? name : displayName));
  const QString shortDefault = shortName.isEmpty() ? presentation->GetAttribute(cv::DISPLAYNAME) : shortName;
  presentation->SetAttribute(cv::SHORTDISPLAYNAME, taken.shortNames.Take(shortDefault));
}

// A root of the wrong tag, or a missing list, changes nothing and returns kIncorrect. A list
// holding no presentations succeeds with first left null.
TPresentationImport TPresentationFiles::Import(std::unique_ptr<TXMLElement> root) const {
  TPresentationImport result;
  TXMLElement* list = fStore.effectiveSequencesXML();
  const QString tag = fStore.effectivetagSequence();
  if (!list || !root || !(SameText(root->Name(), tag) || SameText(root->Name(), fStore.effectivetagSequences()))) {
    result.error = kIncorrect;
    return result;
  }
  std::vector<TXMLElement*> added;
  if (SameText(root->Name(), tag)) {
    // A single presentation is itself the one element added, so it is released from the
    // unique_ptr; the list takes it through AddElement.
    added.push_back(root.release());
  } else {
    root->DeleteElementsIf([&](TXMLElement* e) { return !SameText(e->Name(), tag); });
    added = root->TakeElements();
  }
  // One shared set of taken names makes each added presentation unique against the list and
  // against those added before it in this import.
  TTakenNames taken(list);
  for (TXMLElement* e : added) {
    MakeNamesUnique(e, taken, e->GetAttribute(cv::Name), e->GetAttribute(cv::DISPLAYNAME),
                    e->GetAttribute(cv::SHORTDISPLAYNAME));
    // Pictures are written out before the presentation joins the list, so items whose pictures
    // were dropped never appear in it.
    result.droppedPictures += ExternalizeUserImages(e);
    list->AddElement(e);
  }
  // CheckBlankSequence runs once after all additions, on the presentation list.
  fStore.CheckBlankSequence(list, tag);
  result.first = added.empty() ? nullptr : added.front();
  return result;
}

TPresentationImport TPresentationFiles::Append(TXMLElement* target, std::unique_ptr<TXMLElement> root,
                                               const QString& fileName) const {
  // A list root ignores target and is imported as new presentations.
  if (root && SameText(root->Name(), fStore.effectivetagSequences())) return Import(std::move(root));
  TPresentationImport result;
  if (!target || !root || !SameText(root->Name(), fStore.effectivetagSequence())) {
    result.error = kIncorrect;
    return result;
  }
  // Pictures are written out first, so dropped items are never moved into target.
  result.droppedPictures = ExternalizeUserImages(root.get());
  // Only an unnamed target is named: the root's name, else the file's base name, e.g.
  // "/x/Trip.xml" gives "Trip". The root's display and short names serve as defaults.
  if (target->GetAttribute(cv::Name).isEmpty()) {
    const QString name = root->GetAttribute(cv::Name);
    TTakenNames taken(fStore.effectiveSequencesXML());
    MakeNamesUnique(target, taken, name.isEmpty() ? QFileInfo(fileName).completeBaseName() : name,
                    root->GetAttribute(cv::DISPLAYNAME), root->GetAttribute(cv::SHORTDISPLAYNAME));
  }
  // The items follow target's own items, in the file's order. result.first stays null here.
  for (TXMLElement* e : root->TakeElements())
    target->AddElement(e);
  fStore.CheckBlankSequence(fStore.effectiveSequencesXML(), fStore.effectivetagSequence());
  return result;
}
