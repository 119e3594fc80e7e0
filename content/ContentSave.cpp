// Saving: the user file holds what differs from the content plus the user's own sections; the shared
// information file holds the sections several installations share, guarded by a revision counter.
#include "foundation/xml/XMLModel.h"
#include "content/ContentFiles.h"
#include "content/ContentMessages.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/SessionLogTrim.h"
#include "content/UserFileAutosave.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionValues.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

const QString ContentMessages::kSaveRetry = QStringLiteral(
    "Cannot save to %s. Please check disk space and file permissions.\r\n%s\r\n\r\nDo you want to try again?");
const QString ContentMessages::kSharedUnreadable =
    QStringLiteral("The shared information file %s cannot be read:\r\n%s\r\n\r\nIt was not changed.");
const QString ContentMessages::kSharedChanged = QStringLiteral(
    "The shared information file has been changed by either Velmora running on\r\nanother computer or another user "
    "on this computer.\r\n\r\nIf you save now, you will overwrite all changes made by the other Velmora "
    "session.\r\n%s\r\n\r\nDo you want to save the file and lose the changes made by the other Velmora session?");
const QString ContentMessages::kLoseOwnChanges =
    QStringLiteral("If you do not save now, you will lose your own changes.");
const QString ContentMessages::kKeepOtherChanges =
    QStringLiteral("If you do not save now, the changes made by the other Velmora session will be "
                   "preserved.\r\nYou have not made any changes in this session.");

using namespace ContentMessages;

namespace {

// USERNOTES children sorted by element name, a backslash and Name, without regard to case.
void SortUserNotes(TXMLElement* notes) {
  std::vector<TXMLElement*> children;
  for (int i = 0; i < notes->ElementCount(); ++i)
    children.push_back(notes->GetElement(i));
  auto key = [](TXMLElement* e) { return e->Name() + '\\' + e->GetAttribute(cv::Name); };
  std::stable_sort(children.begin(), children.end(),
                   [&](TXMLElement* a, TXMLElement* b) { return AnsiCompareText(key(a), key(b)) < 0; });
  for (int i = 0; i < int(children.size()); ++i)
    notes->Move(notes->IndexOfElement(children[i]), i);
}

// The difference of a merged view against the content's section, as a child of the root; left out when empty.
void AddDifference(TXMLElement* root, TXMLElement* base, TXMLElement* merged, const QString& name) {
  auto diff = std::make_unique<TXMLElement>(nullptr, name);
  diff->XMLFromDiff(base, merged);
  if (diff->ElementCount() > 0) root->AddElement(diff.release());
}

void AddClone(TXMLElement* root, TXMLElement* section) {
  if (section) root->AddElement(section->Clone());
}

// The shared file's root as it would be compared: without its revision.
bool SameSharedSections(TXMLElement* sharedRoot, TXMLElement* newRoot) {
  std::unique_ptr<TXMLElement> shared(sharedRoot->Clone());
  shared->clearAttribute(cv::REVISION);
  return TXMLElementHolder::IdenticalElements(shared.get(), newRoot, true);
}
} // namespace

class TContentSave {
public:
  TContentSave(TContentStore& store, bool prompt) : s(store), host(store.Services()), prompt(prompt) {}
  bool Run();
  std::unique_ptr<TXML> BuildUserDocument();

private:
  std::unique_ptr<TXML> BuildSharedSections(TXMLElement* root) const;
  std::unique_ptr<TXML> ReadRootOrEmpty(const QString& fileName) const;
  bool WriteXMLWithRetry(const TXML& doc, const QString& fileName, TFileAccess access);
  bool SaveShared(TXMLElement* userRoot, const TXML& old);

  TContentStore& s;
  IContentServices& host;
  bool prompt;
};

bool TContentStore::SaveXML(bool prompt) {
  // This save writes every change: a save by itself waits no more, and one under way ends before this one writes.
  if (fAutosave) fAutosave->SaveBegins();
  const bool outer = !std::exchange(fSaving, true);
  const auto saved = qScopeGuard([&] {
    if (outer) fSaving = false;
  });
  return TContentSave(*this, prompt).Run();
}

QByteArray TContentStore::UserFileText() {
  return TContentSave(*this, false).BuildUserDocument()->AsString().toUtf8();
}

bool TContentStore::SharesInformation() {
  return Services().Options().GetBooleanValue(QStringLiteral("SharedMVS"));
}

bool TContentSave::Run() {
  // Nothing loaded (or the load failed): writing now would replace the user's file with an empty one.
  if (!s.UserVelmoraXML) return true;
  const std::unique_ptr<TXML> user = BuildUserDocument();
  const bool sharing = s.SharesInformation();
  std::unique_ptr<TXML> old;
  if (sharing) old = BuildSharedSections(VelmoraRoot(ReadRootOrEmpty(s.userFilename).get()));
  // The user file holds the patients' sessions and notes: it is the user's alone.
  bool result = WriteXMLWithRetry(*user, s.userFilename, TFileAccess::UserOnly);
  if (result && sharing) result = SaveShared(VelmoraRoot(user.get()), *old);
  return result;
}

std::unique_ptr<TXML> TContentSave::BuildUserDocument() {
  // The document copies the user's lists and the session log: its elements are carved from blocks, as a read
  // tree's are, rather than taken from the heap one by one.
  TXMLElementPool pool;
  const TXMLElementPool::TCarving carving(pool);
  auto doc = std::make_unique<TXML>();
  TXMLElement* root = doc->NewElement(cv::VELMORA);
  AddDifference(root, GetOrCreateChild(s.VelmoraXML, cv::SEQUENCES), s.SequencesXML, cv::SEQUENCES);
  AddDifference(root, GetOrCreateChild(s.VelmoraXML, cv::ALBUMS), s.AlbumsXML, cv::ALBUMS);
  if (s.SessionRecordXML) {
    TXMLElement* recording = s.SessionRecordXML->Clone();
    root->AddElement(recording);
    PruneSessionLog(recording, SessionLogCutOff(host.Options().GetIntgerValue(QStringLiteral("SessionAge"))));
  }
  AddClone(root, s.SessionConfigXML);
  // The user tree's own section: a product that hides favourites clears only the view for this run.
  AddClone(root, s.UserVelmoraXML->GetFirstElementByName(cv::FAVORITES));
  if (s.userNotesXML) {
    SortUserNotes(s.userNotesXML);
    AddClone(root, s.userNotesXML);
  }
  return doc;
}

std::unique_ptr<TXML> TContentSave::BuildSharedSections(TXMLElement* root) const {
  auto doc = std::make_unique<TXML>();
  TXMLElement* shared = doc->NewElement(cv::VELMORA);
  if (root)
    for (const QString& section : SharedSections(host.Options()))
      AddClone(shared, root->GetFirstElementByName(section));
  return doc;
}

// A file that is missing or cannot be read counts as an empty root.
std::unique_ptr<TXML> TContentSave::ReadRootOrEmpty(const QString& fileName) const {
  std::unique_ptr<TXML> doc;
  try {
    if (FileExists(fileName)) doc = ReadXMLFile(fileName);
  } catch (const Exception&) {
    doc.reset();
  }
  if (!doc || !VelmoraRoot(doc.get())) {
    doc = std::make_unique<TXML>();
    doc->NewElement(cv::VELMORA);
  }
  return doc;
}

// Without prompt a failed write is reported by the result; with prompt the user may retry, go on without the
// file (No) or cancel.
bool TContentSave::WriteXMLWithRetry(const TXML& doc, const QString& fileName, TFileAccess access) {
  for (;;) {
    try {
      s.WriteFile(fileName, DocumentBytes(doc), access);
      return true;
    } catch (const Exception& e) {
      if (!prompt) return false;
      // The writer's message names the system's reason (a full disk, a missing permission).
      const int answer = host.ShowMessageBox({.body = Format(host.Xlate(kSaveRetry), {fileName, e.Message()}),
                                              .title = host.Xlate(QStringLiteral("Cannot save file")),
                                              .flags = mbYesNoCancel | mbPlainBody});
      if (answer == idCancel) return false;
      if (answer == idNo) return true;
    }
  }
}

bool TContentSave::SaveShared(TXMLElement* userRoot, const TXML& old) {
  const QString sharedName = s.getSharedMVSFilename();
  if (sharedName.isEmpty() || sharedName == s.userFilename) return true;
  // A shared file that exists but cannot be read is left alone: writing over it could lose the other
  // sessions' work.
  std::unique_ptr<TXML> sharedDoc;
  try {
    if (FileExists(sharedName)) sharedDoc = ReadXMLFile(sharedName);
  } catch (const Exception& e) {
    if (prompt)
      host.ShowMessageBox({.body = Format(host.Xlate(kSharedUnreadable), {sharedName, e.Message()}),
                           .title = host.Xlate(QStringLiteral("Shared Information File")),
                           .flags = mbOK | mbPlainBody});
    return true;
  }
  TXMLElement* sharedRoot = VelmoraRoot(sharedDoc.get());
  std::unique_ptr<TXMLElement> emptyRoot;
  if (!sharedRoot) sharedRoot = (emptyRoot = std::make_unique<TXMLElement>(nullptr, cv::VELMORA)).get();
  const int revision = StrToIntDef(sharedRoot->GetAttribute(cv::REVISION), 0);
  const std::unique_ptr<TXML> fresh = BuildSharedSections(userRoot);
  TXMLElement* freshRoot = VelmoraRoot(fresh.get());
  if (SameSharedSections(sharedRoot, freshRoot)) return true;

  int answer = idYes;
  if (prompt && s.sharedMVSRevision < revision) {
    const bool changedHere = !TXMLElementHolder::IdenticalElements(&old, fresh.get(), true);
    QString body = Format(host.Xlate(kSharedChanged), {host.Xlate(changedHere ? kLoseOwnChanges : kKeepOtherChanges)});
    if (host.DebugLevel() > 1) {
      TXMLElement diff(nullptr, cv::VELMORA);
      diff.XMLFromDiff(sharedRoot, freshRoot);
      if (diff.ElementCount() > 0) body += "\r\n" + diff.GetElement(0)->AsString();
    }
    answer = host.ShowMessageBox({.body = body,
                                  .title = host.Xlate(QStringLiteral("Shared Information File has been changed")),
                                  .flags = mbYesNoCancel | mbPlainBody});
  }
  if (answer == idCancel) return false;
  if (answer != idYes) return true;
  // The revision only ever goes up.
  const int next = std::max(revision, s.sharedMVSRevision) + 1;
  freshRoot->SetAttribute(cv::REVISION, IntToStr(next));
  freshRoot->prioritiseAttribtue(cv::REVISION);
  // The shared file is the installations' that share it: it keeps the mode they gave it.
  if (!WriteXMLWithRetry(*fresh, sharedName, TFileAccess::AsBefore)) return false;
  s.sharedMVSRevision = next;
  return true;
}
