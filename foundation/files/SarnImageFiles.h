// The virtual file tree through which the program opens its content: loose files under one base
// folder merged with the mounted containers. A loose file overrides a name in every container; among
// the containers, the one mounted last (after SortFileList: the name that sorts last) wins.
#pragma once

#include "foundation/files/QVFImageFile.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Classes.h"

#include <functional>
#include <memory>
#include <vector>

class TWebBrowser;

enum TLocalOverrideFlag : unsigned { loLocalOverride = 1, loLocalDefault = 2 };
using TLocaLOverride = unsigned; // a set of TLocalOverrideFlag bits

class TSarnImageFiles : public TComponent {
public:
  explicit TSarnImageFiles(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TSarnImageFiles() override;
  TSarnImageFiles(const TSarnImageFiles&) = delete;
  TSarnImageFiles& operator=(const TSarnImageFiles&) = delete;

  // Mounts every file matching the mask that is not mounted yet. Files that fail are reported
  // through ImageFilesWarning (unless silentFail) and logged. Always returns false.
  bool Open(const QString& aFilename, bool readonly, bool silentFail = false);
  bool AddFile(const QString& aFilename, bool readonly);
  bool alreadyLoaded(const QString& aFilename) const;
  void Close(const QString& aFilename);
  void CloseAll();
  void SortFileList();
  // Each container's name, with the container as the line's object.
  void GetFileList(TStringList& sl) const;

  // A name that starts with a drive ("C:") or a separator; "*" is an ordinary character here.
  static bool IsRooted(const QString& name);
  QString LocalFilename(const QString& filename) const;
  QString AdjustedFilename(const QString& filename) const;

  // A new stream on the name, or nullptr; the caller owns it. Raises EInvalidPath for names no path
  // may hold, and EFOpenError for a loose file that exists but cannot be opened.
  std::unique_ptr<TStream> OpenFile(const QString& aFilename, bool readOnly = true);
  bool FileExists(const QString& aFilename);
  // DOS date and time of the first source holding the name; 0 when none does.
  int FileAge(const QString& aFilename);

  // The loose files first, then each container's entries that no loose file shadows.
  int FindFirst(const QString& path, int attr, TSearchRec& SR);
  int FindNext(TSearchRec& SR);
  void FindClose(TSearchRec& SR);

  // Rewrites a page read from the tree for a view that cannot reach the tree itself: linked
  // stylesheets become inline styles, pictures and videos data URLs, "file:///%basedir%" the base
  // folder. Only names inside the data folder or the containers are inlined.
  QString InlineURL(const QString& URL, const QString& page);
  // False when the tree has no such page (or the name lies outside the data folder); otherwise the
  // page, read and rewritten.
  bool LoadInlinedPage(const QString& URL, QString& page);
  // Before-navigate handler of a web view: a page of the tree (a name or a file address inside the
  // data folder) is shown rewritten and the view's own navigation is cancelled; any other address is
  // left to the view.
  void InlineURL(TWebBrowser* wb, const QString& URL, bool& Cancel);

  const QString& BaseDirectory() const { return fBaseDir; }
  TLocaLOverride localOverride() const { return fLocalOverride; }
  void setLocalOverride(TLocaLOverride v) { fLocalOverride = v; }

  // The state of one merged search, kept per search record.
  struct SearchState;

private:
  bool looseExists(const QString& aFilename) const;
  int containerPhase(SearchState& state, TSearchRec& SR, size_t first);
  int skipShadowed(TFileSystem& fs, TSearchRec& SR, int result) const;
  // Whether a name named by a page may be inlined: inside the base folder or relative without "..".
  bool insideTree(const QString& name) const;

  TLocaLOverride fLocalOverride = loLocalOverride;
  std::vector<std::unique_ptr<TSarnFileSystem>> imageFiles;
  QString fBaseDir;
};

// The process-wide tree (the main window's).
extern TSarnImageFiles* GlobalImageFiles;

// Shows Open's list of containers that could not be mounted (a warning with one OK button).
extern std::function<void(const QString& text)> ImageFilesWarning;

// Fills the list from a text file of the global tree. Raises EFOpenError when the tree lacks it.
void LoadStringsFromImageFiles(TStringList& sl, const QString& name);
