// Loading: the base content file and the further base files of its folder into the content document; the
// user file (or the user defaults), the shared information file and the merge files into the user document;
// then the merged views, the clean-up of the user data and the search keywords.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLNames.h"
#include "content/ContentFiles.h"
#include "content/ContentMessages.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/NameTable.h"
#include "content/SessionLogTrim.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionValues.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <functional>
#include <map>

const QString ContentMessages::kContentSkipped = QStringLiteral("The content file %s was skipped:\r\n%s");
const QString ContentMessages::kMergeSkipped =
    QStringLiteral("The merge file %s was not merged and has been kept:\r\n%s");
const QString ContentMessages::kNoRoot = QStringLiteral("The file has no VELMORA root.");
const QString ContentMessages::kContentSkippedTitle = QStringLiteral("Content file skipped");
const QString ContentMessages::kNoMovies = QStringLiteral("The content has no MOVIES.");
const QString ContentMessages::kNoMovieGroups = QStringLiteral("The content has no MOVIEGROUPS.");
const QString ContentMessages::kUserFileKept =
    QStringLiteral("The user file %s cannot be read:\r\n%s\r\n\r\nIt has been kept as %s and Velmora starts with the "
                   "default settings.");
const QString ContentMessages::kUserFileReset =
    QStringLiteral("The user file %s cannot be read:\r\n%s\r\n\r\nVelmora starts with the default settings.");
const QString ContentMessages::kUserFileDamaged = QStringLiteral("User file damaged");
const QString ContentMessages::kEmptyFile = QStringLiteral("The file is empty.");
const QString ContentMessages::kBaseFileUnusable =
    QStringLiteral("The base file %s cannot be used:\r\n%s\r\n\r\nReinstalling may fix this problem.");
const QString ContentMessages::kBaseFileDamaged = QStringLiteral("Base file damaged.");

using namespace ContentMessages;

namespace {

// The lines are made only when the log wants them.
void LogDocument(uint32_t bits, const QString& title, const std::function<TStringList()>& lines, const QString& end) {
  if (!LoggingEnabled || !(LoggingLevel & bits)) return;
  LogLine(title);
  LogStrings(lines());
  LogLine(end);
}

TStringList DocumentLines(const TXMLElementHolder& holder) {
  TStringList lines;
  holder.AsStrings(lines);
  return lines;
}

// File names in the order they are applied: by name, without regard to case.
void SortFileNames(QStringList& names) {
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return AnsiCompareText(a, b) < 0; });
}

} // namespace

// The lists that references resolve to (the animations, the pictures and the presentations), each walked at most
// once for what the load asks of every child: the children by Name (the answers of IndirectXMLFromXML, found without
// walking a list for every reference), those that bear a placeholder's name, and those marked as favourites by
// default. A long list is no longer in the cache once it is read: every further walk over it costs as much as reading
// it again.
class TContentLists {
public:
  // Nearly every user file refers to animations: their table is made in the walk that looks for their placeholder and
  // their favourites. The presentations are walked for their placeholder; the pictures only when their favourites are
  // asked for. The pictures' and the presentations' tables are made when a reference first needs them.
  explicit TContentLists(const TContentStore& s) : fStore(s) {
    fByList.try_emplace(s.MoviesXML, *s.MoviesXML, cv::MOVIE,
                        [this](TXMLElement* child) { look(fStore.MoviesXML, cv::NilMovie, child); });
    for (int i = 0; i < s.PresentationsXML->ElementCount(); ++i)
      look(s.PresentationsXML, cv::NilPresentation, s.PresentationsXML->GetElement(i));
  }

  // nil when the list of that element name has no child of it with that Name.
  TXMLElement* Find(const QString& element, QStringView name) {
    // References come in runs of one kind: the table of the kind before is taken again without a search.
    if (!fLastKnown || !SameElementName(element, fLastKind)) {
      fLastKind = element;
      fLastKnown = true;
      fLast = nullptr;
      if (TXMLElement* list = fStore.ReferenceList(element)) {
        auto indexed = fByList.find(list);
        if (indexed == fByList.end()) indexed = fByList.try_emplace(list, *list, element).first;
        fLast = &indexed->second;
      }
    }
    return fLast ? fLast->Find(name) : nullptr;
  }

  // The list's children that bear the placeholder's name move behind the others; the last of them is the placeholder,
  // or a new one is appended, which references then resolve to as well.
  TXMLElement* EnsurePlaceholder(TXMLElement* list, const QString& name) {
    std::vector<TXMLElement*>& same = fNamesakes[list];
    if (!same.empty() && same.back() == list->GetElement(list->ElementCount() - 1)) same.pop_back();
    for (TXMLElement* e : same)
      list->Move(list->IndexOfElement(e), list->ElementCount() - 1);
    TXMLElement* last = list->GetElement(list->ElementCount() - 1);
    if (last && last->AttributeView(cv::Name) == name) return last;
    TXMLElement* placeholder = list->NewElement(cv::MOVIE);
    placeholder->SetAttribute(cv::Name, name);
    if (auto indexed = fByList.find(list); indexed != fByList.end()) indexed->second.Add(placeholder);
    return placeholder;
  }

  // The children marked as favourites by default: the animations', the pictures' and the presentations', each in
  // their list's order.
  std::vector<TXMLElement*> MarkedFavorites() {
    std::vector<TXMLElement*> marked = fMarked[fStore.MoviesXML];
    if (const TXMLElement* pictures = fStore.PredefinedImagesXML)
      for (int i = 0; i < pictures->ElementCount(); ++i)
        if (TContentStore::MarkedFavorite(pictures->GetElement(i))) marked.push_back(pictures->GetElement(i));
    const std::vector<TXMLElement*>& presentations = fMarked[fStore.PresentationsXML];
    marked.insert(marked.end(), presentations.begin(), presentations.end());
    return marked;
  }

private:
  void look(TXMLElement* list, const QString& placeholder, TXMLElement* child) {
    if (child->AttributeView(cv::Name) == placeholder) fNamesakes[list].push_back(child);
    if (TContentStore::MarkedFavorite(child)) fMarked[list].push_back(child);
  }

  const TContentStore& fStore;
  std::map<const TXMLElement*, TNameTable> fByList;
  std::map<const TXMLElement*, std::vector<TXMLElement*>> fNamesakes, fMarked;
  // The element name of the last reference and its list's table (nil: no list for that kind).
  QString fLastKind;
  bool fLastKnown = false;
  const TNameTable* fLast = nullptr;
};

// The state of one LoadXML call.
class TContentLoad {
public:
  TContentLoad(TContentStore& store, IContentSteps& steps) : s(store), host(store.Services()), steps(steps) {}
  TTryAgain Run();
  QString Replace(std::unique_ptr<TXML> doc);

private:
  void LoadContent();
  bool MergeFurtherBaseFile(const QString& fileName);
  QStringList FurtherBaseFiles() const;
  bool SetViews();
  void SetPlaceholders(TContentLists& lists);
  // What a content root lacks that loading needs; empty when it lacks nothing.
  QString MissingContent(const TXMLElement* root) const;
  void LoadUser();
  void StartUserFromDefaults();
  void KeepDamagedUserFile(const QString& reason);
  void LoadShared();
  void TakeSharedSection(TXMLElement* sharedRoot, const QString& sectionName);
  void MergeMVOFiles();
  bool MergeMVOFile(const QString& fileName);
  void BuildMergedViews();
  void NumberAlbums();
  void DropUnresolvedReferences(TXMLElement* list, TContentLists& lists);
  std::unique_ptr<TXML> ReadAddedFile(const QString& fileName, const QString& skippedText,
                                      const std::function<TXMLElement*(const TXML&)>& root);

  TContentStore& s;
  IContentServices& host;
  IContentSteps& steps;
  QStringList mergedFiles;
};

TTryAgain TContentStore::LoadXML(IContentSteps& steps) {
  return TContentLoad(*this, steps).Run();
}

QString TContentStore::ReplaceContent(std::unique_ptr<TXML> doc, IContentSteps& steps) {
  return TContentLoad(*this, steps).Replace(std::move(doc));
}

TTryAgain TContentLoad::Run() {
  s.fBaseFileFault.clear();
  if (!GlobalImageFiles || !GlobalImageFiles->FileExists(s.baseFilename)) return taFatal;
  LoadContent();
  if (!SetViews()) {
    if (s.fBaseFileFault.isEmpty()) s.fBaseFileFault = MissingContent(s.VelmoraXML);
    if (LoggingEnabled && (LoggingLevel & llStartup) && s.VelmoraXML) LogStrings(DocumentLines(*s.VelmoraXML));
    s.FreeDocuments();
    return taFatal;
  }
  TContentLists lists(s);
  SetPlaceholders(lists);
  s.SearchSummaryXML = s.Standalone(s.fSearchSummary, cv::MARKER);
  s.FavoritesFilterOutAllXML = s.Standalone(s.fFavoritesFilter, cv::MARKER);

  if (!s.userXML) LoadUser();
  s.UserVelmoraXML = VelmoraRoot(s.userXML.get());
  if (!s.UserVelmoraXML) s.UserVelmoraXML = s.userXML->NewElement(cv::VELMORA);
  LoadShared();
  s.userNotesXML = GetOrCreateChild(s.UserVelmoraXML, cv::USERNOTES);
  s.FavoritesXML = s.UserVelmoraXML->GetFirstElementByName(cv::FAVORITES);
  if (!s.FavoritesXML) {
    s.FavoritesXML = s.UserVelmoraXML->NewElement(cv::FAVORITES);
    s.SetFavoritesFromDefault(lists.MarkedFavorites());
  }
  MergeMVOFiles();
  BuildMergedViews();

  if (s.resetUpdated)
    for (int i = 0; i < s.userNotesXML->ElementCount(); ++i)
      s.userNotesXML->GetElement(i)->clearAttribute(cv::ISUPDATE);
  NumberAlbums();
  for (TXMLElement* q = s.SequencesXML->GetFirstElementByName(cv::SEQUENCE); q;
       q = s.SequencesXML->GetNextElementByName(q))
    DropUnresolvedReferences(q, lists);
  DropUnresolvedReferences(s.SessionRecordXML, lists);

  // The merge files are deleted only once the user file holding their changes is on disk.
  if (!mergedFiles.isEmpty() && s.SaveXML(false))
    for (const QString& f : mergedFiles)
      DeleteFile(f);

  LogDocument(
      llContentTree, "XML as loaded:", [&] { return DocumentLines(*s.mainXML); }, "XML ends.");
  LogDocument(
      llContentTree, "UserXML as loaded:", [&] { return UserDocumentLogLines(*s.userXML); }, "UserXML ends.");
  return taSuccess;
}

void TContentLoad::LoadContent() {
  LogIf(llStartup, "Loading XML: " + s.baseFilename);
  try {
    s.mainXML = ReadContentFile(s.baseFilename);
  } catch (const Exception& e) {
    LogIf(llStartup | llClosing, "Cannot read " + s.baseFilename + ": " + e.Message());
    s.fBaseFileFault = e.Message();
    s.mainXML = std::make_unique<TXML>();
  }
  if (s.baseXMLOnly) return;
  // The content's names come from the files read: where none of them held a marked name there is none to strip.
  bool marked = s.mainXML->ReadMarkedNames();
  for (const QString& f : FurtherBaseFiles())
    marked = MergeFurtherBaseFile(f) || marked;
  if (marked) s.mainXML->XMLStripSchema();
}

QStringList TContentLoad::FurtherBaseFiles() const {
  const QString folder = ExtractFilePath(s.baseFilename);
  QStringList files;
  TSearchRec sr;
  const int normalFiles = faReadOnly | faArchive | faNormal;
  if (GlobalImageFiles->FindFirst(folder + '*' + ExtractFileExt(s.baseFilename), normalFiles, sr) == 0) {
    do {
      const bool seen = std::any_of(files.begin(), files.end(),
                                    [&](const QString& f) { return SameText(ExtractFileName(f), sr.Name); });
      if (!seen && !SameText(sr.Name, ExtractFileName(s.baseFilename))) files << folder + sr.Name;
    } while (GlobalImageFiles->FindNext(sr) == 0);
    GlobalImageFiles->FindClose(sr);
  }
  SortFileNames(files);
  return files;
}

// A further base file either adds the root attributes the content lacks (root marked xmlns:velmora2) or is a
// difference applied to the content. One that cannot be read is skipped and the content read so far stays. True
// when the file read had a name with the diff prefix.
bool TContentLoad::MergeFurtherBaseFile(const QString& fileName) {
  // The root must be the file's first element.
  std::unique_ptr<TXML> doc = ReadAddedFile(fileName, kContentSkipped, [](const TXML& d) {
    TXMLElement* first = d.GetElement(0);
    return first && first->Name() == cv::VELMORA ? first : nullptr;
  });
  TXMLElement* root = doc ? doc->GetElement(0) : nullptr;
  if (!root) return false;
  if (root->hasAttribute(cv::XMLNS_VELMORA2))
    s.mainXML->mergeXML(doc.get(), true, 0);
  else {
    root->Attributes().Clear();
    auto merged = std::make_unique<TXML>();
    merged->XMLFromMerge(s.mainXML.get(), doc.get());
    s.mainXML = std::move(merged);
  }
  return doc->ReadMarkedNames();
}

// A further base file or a merge file: nothing when it cannot be read or has no root, which the user is told.
std::unique_ptr<TXML> TContentLoad::ReadAddedFile(const QString& fileName, const QString& skippedText,
                                                  const std::function<TXMLElement*(const TXML&)>& root) {
  QString reason;
  try {
    std::unique_ptr<TXML> doc = ReadContentFile(fileName);
    if (root(*doc)) return doc;
    reason = host.Xlate(kNoRoot);
  } catch (const Exception& e) {
    reason = e.Message();
  }
  const QString body = Format(host.Xlate(skippedText), {fileName, reason});
  LogIf(llStartup, body);
  host.ShowMessageBox({.body = body, .title = host.Xlate(kContentSkippedTitle), .flags = mbOK | mbPlainBody});
  return nullptr;
}

QString TContentLoad::Replace(std::unique_ptr<TXML> doc) {
  if (const QString missing = MissingContent(VelmoraRoot(doc.get())); !missing.isEmpty()) return missing;
  s.fRemovals.Tell(TXMLGoing::ChildrenOf(s.mainXML.get()));
  s.mainXML = std::move(doc);
  SetViews();
  TContentLists lists(s);
  SetPlaceholders(lists);
  return {};
}

QString TContentLoad::MissingContent(const TXMLElement* root) const {
  if (!root) return host.Xlate(kNoRoot);
  const TXMLElement* movies = root->GetFirstElementByName(cv::MOVIES);
  if (!movies || movies->ElementCount() == 0) return host.Xlate(kNoMovies);
  if (!root->GetFirstElementByName(cv::MOVIEGROUPS)) return host.Xlate(kNoMovieGroups);
  return {};
}

bool TContentLoad::SetViews() {
  s.VelmoraXML = VelmoraRoot(s.mainXML.get());
  TXMLElement* v = s.VelmoraXML;
  if (!v) return false;
  steps.SelectCurrentProduct();
  steps.AdjustDefaultKeyBase();
  steps.ProcessXMLOptions(v);
  steps.ProcessXMLStrings(s.CurrentProductXML);
  s.MoviesXML = v->GetFirstElementByName(cv::MOVIES);
  s.PredefinedImagesXML = v->GetFirstElementByName(cv::IMAGES);
  s.MovieGroupsXML = v->GetFirstElementByName(cv::MOVIEGROUPS);
  s.ImageGroupsXML = v->GetFirstElementByName(cv::IMAGEGROUPS);
  s.PresentationsXML = GetOrCreateChild(v, cv::PRESENTATIONS);
  s.AllPresentationsXML = s.PresentationsXML;
  s.FeaturesXML = v->GetFirstElementByName(cv::FEATURES);
  if (s.FeaturesXML && !s.FeaturesXML->GetFirstElementByName(cv::FEATURE))
    LogLine(QStringLiteral("FEATURES holds no FEATURE: the presentation sets are not offered"));
  steps.SetFeatureNames();
  return s.MoviesXML && s.MoviesXML->ElementCount() > 0 && s.MovieGroupsXML;
}

// The placeholders the viewer and the lists fall back to, at the end of their lists.
void TContentLoad::SetPlaceholders(TContentLists& lists) {
  s.nilMovieXML = lists.EnsurePlaceholder(s.MoviesXML, cv::NilMovie);
  s.nilSequenceXML = lists.EnsurePlaceholder(s.PresentationsXML, cv::NilPresentation);
}

void TContentLoad::LoadUser() {
  s.userXML = std::make_unique<TXML>();
  if (!FileExists(s.userFilename)) {
    StartUserFromDefaults();
    return;
  }
  LogIf(llStartup, "Loading User file: " + s.userFilename);
  QString fault;
  try {
    s.userXML = ReadXMLFile(s.userFilename);
    if (LoggingEnabled && (LoggingLevel & llContentTree)) LogStrings(UserDocumentLogLines(*s.userXML));
    // A file the program wrote always has a root: one without any element (an empty file) lost its content.
    if (!VelmoraRoot(s.userXML.get())) fault = host.Xlate(s.userXML->ElementCount() > 0 ? kNoRoot : kEmptyFile);
  } catch (const Exception& e) {
    fault = e.Message();
  }
  if (fault.isEmpty()) return;
  s.userXML = std::make_unique<TXML>();
  KeepDamagedUserFile(fault);
  StartUserFromDefaults();
}

void TContentLoad::StartUserFromDefaults() {
  if (TXMLElement* defaults = s.VelmoraXML->GetFirstElementByName(cv::USERDEFAULT)) {
    TXMLElement* root = defaults->Clone();
    root->SetName(cv::VELMORA);
    s.userXML->AddElement(root);
  }
}

// A user file that cannot be read is renamed with a time stamp, so that the next save cannot destroy it.
void TContentLoad::KeepDamagedUserFile(const QString& reason) {
  const QString kept =
      s.userFilename + '.' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + ".damaged";
  const bool moved = RenameFile(s.userFilename, kept);
  const QString body = moved ? Format(host.Xlate(kUserFileKept), {s.userFilename, reason, kept})
                             : Format(host.Xlate(kUserFileReset), {s.userFilename, reason});
  LogIf(llStartup, body);
  host.ShowMessageBox({.body = body, .title = host.Xlate(kUserFileDamaged), .flags = mbOK | mbPlainBody});
}

// The shared sections come from the shared information file. A file that cannot be read is not an empty
// one: nothing is taken from it and the revision stays.
void TContentLoad::LoadShared() {
  if (!host.Options().GetBooleanValue(QStringLiteral("SharedMVS"))) return;
  const QString shared = s.getSharedMVSFilename();
  if (shared.isEmpty() || !FileExists(shared)) return;
  LogIf(llStartup | llContentTree, "Loading Shared file: " + shared);
  std::unique_ptr<TXML> doc;
  try {
    doc = ReadXMLFile(shared);
  } catch (const Exception& e) {
    LogIf(llStartup, "Cannot read " + shared + ": " + e.Message());
    return;
  }
  TXMLElement* root = VelmoraRoot(doc.get());
  s.sharedMVSRevision = root ? StrToIntDef(root->GetAttribute(cv::REVISION), 0) : 0;
  if (!root) return;
  for (const QString& section : SharedSections(host.Options()))
    TakeSharedSection(root, section);
}

void TContentLoad::TakeSharedSection(TXMLElement* sharedRoot, const QString& sectionName) {
  TXMLElement* section = sharedRoot->GetFirstElementByName(sectionName);
  if (!section) return;
  while (TXMLElement* own = s.UserVelmoraXML->GetFirstElementByName(sectionName))
    s.UserVelmoraXML->DeleteElement(own);
  sharedRoot->RemoveElement(section);
  s.UserVelmoraXML->AddElement(section);
}

// Merge files (*.mvo beside the user file) carry changes made elsewhere; they are applied in the order of
// their names. One that cannot be read, or has no VELMORA root, is skipped and kept.
void TContentLoad::MergeMVOFiles() {
  const QString folder = ExtractFilePath(s.userFilename);
  LogIf(llStartup, "Checking " + folder + "/*.MVO");
  QDir dir(NativePath(folder));
  QStringList names;
  for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
    if (!fi.isHidden() && SameText(ExtractFileExt(fi.fileName()), QStringLiteral(".mvo"))) names << fi.fileName();
  SortFileNames(names);
  for (const QString& name : names) {
    const QString path = folder + name;
    LogIf(llStartup, "Merging MVO: " + path);
    if (MergeMVOFile(path)) mergedFiles << path;
  }
  if (mergedFiles.isEmpty()) return;
  s.UserVelmoraXML->XMLStripSchema();
  s.userNotesXML = GetOrCreateChild(s.UserVelmoraXML, cv::USERNOTES);
  s.FavoritesXML = GetOrCreateChild(s.UserVelmoraXML, cv::FAVORITES);
}

bool TContentLoad::MergeMVOFile(const QString& fileName) {
  std::unique_ptr<TXML> doc = ReadAddedFile(fileName, kMergeSkipped, [](const TXML& d) { return VelmoraRoot(&d); });
  TXMLElement* changes = VelmoraRoot(doc.get());
  if (!changes) return false;
  auto* root = new TXMLElement(nullptr, cv::VELMORA);
  root->XMLFromMerge(s.UserVelmoraXML, changes);
  s.userXML->InsertElementBefore(s.UserVelmoraXML, root);
  s.userXML->DeleteElement(s.UserVelmoraXML);
  s.UserVelmoraXML = root;
  return true;
}

void TContentLoad::BuildMergedViews() {
  // The merged views copy the user's presentations and albums: their elements are carved from blocks, as a read
  // tree's are, rather than taken from the heap one by one.
  TXMLElementPool pool;
  const TXMLElementPool::TCarving carving(pool);
  s.SequencesXML = s.Standalone(s.fSequences, cv::SEQUENCES);
  s.SequencesXML->SetAttribute(cv::Text, QStringLiteral("%seqpath%%\\LOCALE%\\%NAME%.html"));
  s.SequencesXML->XMLFromMerge(GetOrCreateChild(s.VelmoraXML, cv::SEQUENCES),
                               GetOrCreateChild(s.UserVelmoraXML, cv::SEQUENCES));
  s.SequencesXML->XMLStripSchema();
  s.AlbumsXML = s.Standalone(s.fAlbums, cv::ALBUMS);
  s.AlbumsXML->XMLFromMerge(GetOrCreateChild(s.VelmoraXML, cv::ALBUMS), GetOrCreateChild(s.UserVelmoraXML, cv::ALBUMS));
  s.AlbumsXML->XMLStripSchema();
  if (!s.AlbumsXML->hasAttribute(cv::SEARCH))
    s.AlbumsXML->SetAttribute(cv::SEARCH, QStringLiteral("%SHORTDISPLAYNAME%;"));

  s.fRecording.reset();
  s.SessionRecordXML = s.UserVelmoraXML->GetFirstElementByName(cv::RECORDING);
  if (s.SessionRecordXML)
    PruneSessionLog(s.SessionRecordXML, SessionLogCutOff(host.Options().GetIntgerValue(QStringLiteral("SessionAge"))));
  else
    s.SessionRecordXML = s.Standalone(s.fRecording, cv::RECORDING);
  DropUnpairedMarkers(s.SessionRecordXML);
  s.fSessionConfig.reset();
  s.SessionConfigXML = s.UserVelmoraXML->GetFirstElementByName(cv::SESSIONCONFIG);
  if (!s.SessionConfigXML) s.SessionConfigXML = s.Standalone(s.fSessionConfig, cv::SESSIONCONFIG);
}

// Albums of a folder without a number get the next free ones, above the highest in use.
void TContentLoad::NumberAlbums() {
  int highest = 0;
  std::vector<TXMLElement*> unnumbered;
  for (TXMLElement* a = s.AlbumsXML->GetFirstElementByName(cv::ALBUM); a; a = s.AlbumsXML->GetNextElementByName(a)) {
    if (a->GetAttribute(cv::FOLDER).isEmpty()) continue;
    int seq = 0;
    if (TryStrToInt(a->GetAttribute(cv::SEQ), seq))
      highest = std::max(highest, seq);
    else
      unnumbered.push_back(a);
  }
  int next = highest + 1;
  for (TXMLElement* a : unnumbered)
    a->SetAttribute(cv::SEQ, IntToStr(next++));
}

// References to content that no longer exists are removed; the user's own pictures (an Image with its own
// FILENAME) are no references and stay.
void TContentLoad::DropUnresolvedReferences(TXMLElement* list, TContentLists& lists) {
  if (!list) return;
  list->DeleteElementsIf([&](TXMLElement* child) {
    const QStringView name = child->AttributeView(cv::Name);
    if (name.isEmpty()) return false;
    if (SameText(child->Name(), cv::Image) && !child->AttributeView(cv::FILENAME).isEmpty()) return false;
    TXMLElement* target = lists.Find(child->Name(), name);
    return !target || target == child;
  });
}

QString TContentStore::getSharedMVSFilename() const {
  const QString folder = ExpandPath(Services().Options().GetStringValue(QStringLiteral("SharedMVSFile")));
  if (folder.isEmpty() || !DirectoryExists(folder)) return QString();
  return IncludeTrailingPathDelimiter(folder) + ExtractFileName(userFilename);
}

QString TContentStore::BaseFileErrorText() const {
  if (fBaseFileFault.isEmpty())
    return Format(
        Services().Xlate(QStringLiteral("The base file is not correct: %s.\r\nReinstalling may fix this problem.")),
        {baseFilename});
  return Format(Services().Xlate(kBaseFileUnusable), {baseFilename, fBaseFileFault});
}

QString TContentStore::BaseFileErrorTitle() const {
  return Services().Xlate(fBaseFileFault.isEmpty() ? QStringLiteral("Base file missing.") : kBaseFileDamaged);
}
