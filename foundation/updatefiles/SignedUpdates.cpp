#include "foundation/updatefiles/SignedUpdates.h"

#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The largest description and signature read.
constexpr int64_t kMaxDescription = 4 << 20, kMaxSignature = 1024;

const QString kFile = QStringLiteral("FILE"), kDelete = QStringLiteral("DELETE"), kCommand = QStringLiteral("COMMAND");
const QString kDestination = QStringLiteral("DESTINATION");

bool Acted(const TXMLElement* e) {
  return e->Name() == kFile || e->Name() == kDelete || e->Name() == kCommand;
}

// "\" for "/" in a path, and no "\" doubled (as the main program's expansion leaves a text).
QString Normalised(QString text, bool path) {
  if (path) text.replace(u'/', u'\\');
  for (qsizetype i = text.indexOf(QStringLiteral("\\\\")); i >= 0; i = text.indexOf(QStringLiteral("\\\\"), i))
    text.remove(i, 1);
  return text;
}

QString ContentKey(const TXMLElement* file) {
  return file->GetAttribute(QStringLiteral("MD5")).toUpper() + u'|' + QString::number(UpdateFileSize(file)) + u'|' +
         UpdatePayloadName(file->GetAttribute(QStringLiteral("URL")));
}

QString RealFolder(const QString& folder) {
  const QString real = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
  return real.isEmpty() ? QString() : Normalised(real, true);
}

// How an element is named in a refusal.
QString Described(const TXMLElement* e) {
  return e->Name() + QStringLiteral(" \"") + (e->Name() == kCommand ? e->Value() : e->GetAttribute(kDestination)) +
         u'"';
}

} // namespace

TSignedUpdates::TSignedUpdates(QByteArray publicKey, QString programFolder, QString dataFolder)
    : fKey(std::move(publicKey)), fProgramFolder(RealFolder(programFolder)), fDataFolder(RealFolder(dataFolder)) {}

void TSignedUpdates::Vouch(const QString& updateFile) {
  TSigned& entry = fSigned[updateFile];
  const QString path = SignedDescriptionPath(updateFile);
  try {
    const QByteArray text = ReadFileBytes(path, kMaxDescription);
    if (!VerifyUpdateSignature(text, ReadFileBytes(SignaturePath(path), kMaxSignature), fKey)) {
      entry.refusal = QStringLiteral("The signature of its description %1 is not its publisher's.").arg(path);
      return;
    }
    TXML document;
    document.XMLFromString(QString::fromUtf8(text));
    if (const TXMLElement* root = UpdateRoot(document))
      for (const TXMLElement* f = root->GetFirstElementByName(kFile); f; f = root->GetNextElementByName(f))
        fContents.insert(ContentKey(f));
    entry.text = text;
  } catch (const Exception& e) {
    entry.refusal = QStringLiteral("It has no description signed by its publisher beside it: %1").arg(e.Message());
  }
}

QString TSignedUpdates::Refusal(const QString& updateFile, const TXMLElement* root) const {
  const auto found = fSigned.find(updateFile);
  if (found == fSigned.end()) return QStringLiteral("Its signed description was not read.");
  if (!found->second.refusal.isEmpty()) return found->second.refusal;
  TXML document;
  try {
    document.XMLFromString(QString::fromUtf8(found->second.text));
  } catch (const Exception& e) {
    return QStringLiteral("Its signed description cannot be read: %1").arg(e.Message());
  }
  const TXMLElement* signedRoot = UpdateRoot(document);
  if (!signedRoot || !root || signedRoot->Name() != root->Name())
    return QStringLiteral("It is not the update its publisher signed.");
  for (const char* attribute : {"PRODUCT", "VERSION", "DATE"})
    if (signedRoot->GetAttribute(QString::fromLatin1(attribute)) != root->GetAttribute(QString::fromLatin1(attribute)))
      return QStringLiteral("It is not the update its publisher signed.");
  return derivedRefusal(signedRoot, root);
}

QString TSignedUpdates::derivedRefusal(const TXMLElement* signedRoot, const TXMLElement* root) const {
  const auto acted = [](const TXMLElement* r) {
    QList<const TXMLElement*> list;
    for (int i = 0; i < r->ElementCount(); ++i)
      if (Acted(r->GetElement(i))) list << r->GetElement(i);
    return list;
  };
  const QList<const TXMLElement*> signedSteps = acted(signedRoot), steps = acted(root);
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const TXMLElement* e = steps[i];
    const TXMLElement* s = signedSteps.value(i);
    bool same = s && s->Name() == e->Name();
    if (same && e->Name() == kCommand) {
      same = QRegularExpression(QRegularExpression::anchoredPattern(pattern(s->Value(), false)))
                 .match(Normalised(e->Value(), false))
                 .hasMatch();
    } else if (same) {
      const QString name = e->Name() == kFile ? UpdatePayloadName(e->GetAttribute(QStringLiteral("URL"))) : QString();
      same = destinationMatches(s->GetAttribute(kDestination), e->GetAttribute(kDestination), name) &&
             (e->Name() != kFile || fContents.contains(ContentKey(e)));
    }
    if (!same) return QStringLiteral("It asks for more than its publisher signed: %1.").arg(Described(e));
  }
  if (signedSteps.size() != steps.size()) return QStringLiteral("It leaves out steps its publisher signed.");
  return {};
}

QString TSignedUpdates::pattern(const QString& signedText, bool path) const {
  static const QRegularExpression macro(QStringLiteral("%([^%\\s\\\\/]+)%"));
  // Text the shell gives no meaning to, for a macro in a command.
  static const QString kPlain = QStringLiteral("[\\p{L}\\p{N} ./:+,=@_-]*");
  QString result, literal;
  const auto flush = [&] {
    result += QRegularExpression::escape(Normalised(literal, path));
    literal.clear();
  };
  qsizetype at = 0;
  for (QRegularExpressionMatchIterator it = macro.globalMatch(signedText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    literal += signedText.mid(at, m.capturedStart() - at);
    at = m.capturedEnd();
    const QString name = m.captured(1).toLower();
    const QString& folder = name == QStringLiteral("exepath") || name == QStringLiteral("exedir")     ? fProgramFolder
                            : name == QStringLiteral("basepath") || name == QStringLiteral("basedir") ? fDataFolder
                                                                                                      : QString();
    if (path && !folder.isEmpty()) {
      literal += folder + u'\\';
    } else {
      flush();
      result += path ? QStringLiteral(".*") : kPlain;
    }
  }
  literal += signedText.mid(at);
  flush();
  return result;
}

bool TSignedUpdates::destinationMatches(const QString& signedText, const QString& text, const QString& fileName) const {
  QString expected = pattern(signedText, true);
  if (!fileName.isEmpty()) expected += QStringLiteral("(?:\\\\?") + QRegularExpression::escape(fileName) + u')' + u'?';
  return QRegularExpression(QRegularExpression::anchoredPattern(expected)).match(Normalised(text, true)).hasMatch();
}
