/*
 * Checks an update file against the signed description kept beside it. Vouch reads and verifies
 * each description, storing its text or a refusal per update file and pooling the content keys of
 * every genuine one's FILE elements, so every Vouch of a run comes before the Refusal calls.
 * Refusal parses the stored text again, matches the root and its PRODUCT, VERSION and DATE,
 * requires this product and a newer version, then derivedRefusal pairs the FILE, DELETE and
 * COMMAND children by position through sameStep.
 */
#include "foundation/updatefiles/SignedUpdates.h"

#include "foundation/updatefiles/UpdateFields.h"
#include "foundation/updatefiles/UpdateFiles.h"
#include "foundation/updatefiles/UpdateMacros.h"
#include "foundation/updatefiles/UpdatePaths.h"
#include "foundation/updatefiles/UpdatePayload.h"
#include "foundation/updatefiles/UpdateSignature.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The largest description and signature read.
constexpr int64_t kMaxDescription = 4 << 20, kMaxSignature = 1024;

// Only elements with these three names are steps checked against the signed description; any other
// child is ignored.
const QString kFile = QStringLiteral("FILE"), kDelete = QStringLiteral("DELETE"), kCommand = QStringLiteral("COMMAND");
const QString kDestination = QStringLiteral("DESTINATION");

bool Acted(const TXMLElement* e) {
  return e->Name() == kFile || e->Name() == kDelete || e->Name() == kCommand;
}

// "\" for "/", and no "\" doubled: a path as update files hold it.
QString Normalised(QString path) {
  path.replace(u'/', u'\\');
  // The search restarts at the same index after each removal, so any run collapses to one "\":
  // "a//\b" becomes "a\\\b", then "a\b".
  for (qsizetype i = path.indexOf(QStringLiteral("\\\\")); i >= 0; i = path.indexOf(QStringLiteral("\\\\"), i))
    path.remove(i, 1);
  return path;
}

QString ContentKey(const TXMLElement* file) {
  // The digest is upper-cased so letter case never decides a match; two FILE elements agree only
  // when digest, size and payload name all do.
  return file->GetAttribute(QStringLiteral("MD5")).toUpper() + u'|' + QString::number(UpdateFileSize(file)) + u'|' +
         UpdatePayloadName(file->GetAttribute(QStringLiteral("URL")));
}

// How an element is named in a refusal.
QString Described(const TXMLElement* e) {
  // A COMMAND is named by its text, a FILE or DELETE by its DESTINATION, as in DELETE "C:\x".
  return e->Name() + QStringLiteral(" \"") + (e->Name() == kCommand ? e->Value() : e->GetAttribute(kDestination)) +
         u'"';
}

} // namespace

TSignedUpdates::TSignedUpdates(QByteArray publicKey, const TUpdateInstallation& installation)
    : fKey(std::move(publicKey)), fInstallation(installation) {}

void TSignedUpdates::Vouch(const QString& updateFile, const TReadBytes& read) {
  // The entry exists before anything can fail, so a description that cannot be read still leaves a
  // stored refusal rather than "not read".
  TSigned& entry = fSigned[updateFile];
  const QString path = SignedDescriptionPath(updateFile);
  try {
    const QByteArray text = read(path, kMaxDescription);
    // The signature covers the raw bytes and is checked before parsing, so a description that
    // fails never adds contents to the pool.
    if (!VerifyUpdateSignature(text, read(SignaturePath(path), kMaxSignature), fKey)) {
      entry.refusal = QStringLiteral("The signature of its description %1 is not its publisher's.").arg(path);
      return;
    }
    TXML document;
    document.XMLFromString(QString::fromUtf8(text));
    // fContents is shared by all update files, so one genuine description can supply the content
    // of a FILE that another update names.
    if (const TXMLElement* root = UpdateRoot(document))
      for (const TXMLElement* f = root->GetFirstElementByName(kFile); f; f = root->GetNextElementByName(f))
        fContents.insert(ContentKey(f));
    // Set last: if parsing raises, text stays empty and only the refusal below is stored.
    entry.text = text;
  } catch (const Exception& e) {
    // Read failures, such as a missing or oversized file, also end here.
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
  // Covers a missing root on either side as well as differing root names.
  if (!signedRoot || !root || signedRoot->Name() != root->Name())
    return QStringLiteral("It is not the update its publisher signed.");
  // Compared as exact text, so the update file must carry the signed product, version and date
  // unchanged.
  for (const char* attribute : {"PRODUCT", "VERSION", "DATE"})
    if (signedRoot->GetAttribute(QString::fromLatin1(attribute)) != root->GetAttribute(QString::fromLatin1(attribute)))
      return QStringLiteral("It is not the update its publisher signed.");
  const QString product = signedRoot->GetAttribute(QStringLiteral("PRODUCT"));
  if (product != fInstallation.product)
    return QStringLiteral("It is an update of another product (%1), not of %2.").arg(product, fInstallation.product);
  // Only the first word counts: " 2.5.1 beta" gives "2.5.1".
  const QString version = signedRoot->GetAttribute(QStringLiteral("VERSION")).trimmed().section(u' ', 0, 0);
  // Parts 0 compares every component; an equal version is refused as well as an older one.
  if (CompareVersions(version, fInstallation.version, 0) <= 0)
    return QStringLiteral("Its version %1 is not newer than the version installed, %2.")
        .arg(version, fInstallation.version);
  return derivedRefusal(signedRoot, root);
}

QString TSignedUpdates::derivedRefusal(const TXMLElement* signedRoot, const TXMLElement* root) const {
  // Keeps FILE, DELETE and COMMAND children in document order.
  const auto acted = [](const TXMLElement* r) {
    QList<const TXMLElement*> list;
    for (int i = 0; i < r->ElementCount(); ++i)
      if (Acted(r->GetElement(i))) list << r->GetElement(i);
    return list;
  };
  const QList<const TXMLElement*> signedSteps = acted(signedRoot), steps = acted(root);
  // Past the end of the signed list value(i) gives null, which sameStep refuses, so an extra step
  // is reported as asking for more.
  for (qsizetype i = 0; i < steps.size(); ++i)
    if (!sameStep(signedSteps.value(i), steps[i]))
      return QStringLiteral("It asks for more than its publisher signed: %1.").arg(Described(steps[i]));
  // Reached only when every step matched, so here the signed list is longer.
  if (signedSteps.size() != steps.size()) return QStringLiteral("It leaves out steps its publisher signed.");
  return {};
}

bool TSignedUpdates::sameStep(const TXMLElement* signedStep, const TXMLElement* step) const {
  if (!signedStep || signedStep->Name() != step->Name()) return false;
  const QString& program = fInstallation.programFolder;
  const QString& data = fInstallation.dataFolder;
  try {
    // A command must equal the expanded signed command character for character.
    if (step->Name() == kCommand) return step->Value() == ExpandUpdateCommand(signedStep->Value(), program, data);
    const QString expected = ExpandUpdateMacros(signedStep->GetAttribute(kDestination), program, data);
    const QString destination = Normalised(step->GetAttribute(kDestination));
    // Both sides are normalised, so "/" against "\" and doubled "\" do not matter.
    if (step->Name() == kDelete) return destination == Normalised(expected);
    const QString name = UpdatePayloadName(step->GetAttribute(QStringLiteral("URL")));
    // With expected "C:\App\bin" and payload name "x.dll", a FILE may name "C:\App\bin" or
    // "C:\App\bin\x.dll", and its content key must also appear in a genuine description.
    return (destination == Normalised(expected) || destination == Normalised(expected + u'\\' + name)) &&
           fContents.contains(ContentKey(step));
  } catch (const EUpdatePath&) {
    return false; // a macro this installation gives no value
  }
}
