// The main window's answers to the services every view shares.
#include "shell/ShellServices.h"

#include "foundation/xlate/Xlate.h"
#include "library/ListsView.h"
#include "online/UsageStats.h"
#include "platform/ui/Actions.h"
#include "shell/MainWindow.h"

namespace {

// The main window's translator as the content lookups see it.
class TWindowTranslator : public TContentTranslator {
public:
  // Keeps the window's translator without owning it; each call is passed straight through.
  explicit TWindowTranslator(TXlate* xlate) : fXlate(xlate) {}
  QString Locale() const override { return fXlate->Locale(); }
  QStringList LocaleFallback() const override { return fXlate->LocaleFallback().ToQStringList(); }
  QString Xlate(const QString& text) const override { return fXlate->Xlate(text); }

private:
  TXlate* fXlate;
};

} // namespace

TShellServices::TShellServices(TfVelmora& Form) : fForm(Form) {}
TShellServices::~TShellServices() = default;

TContentStore& TShellServices::Content() {
  return fForm.Content();
}

TSarnOptionsDlg& TShellServices::Options() {
  return *fForm.odMain;
}

TRegConfig& TShellServices::Settings() {
  return *fForm.rcMain;
}

TXlate* TShellServices::Translator() {
  return fForm.xlMain;
}

// Null until the window has a translator; the adapter is then made once and kept, so later calls
// return the same pointer, bound to the translator first seen.
const TContentTranslator* TShellServices::LookupTranslator() const {
  if (!fForm.xlMain) return nullptr;
  if (!fLookupTranslator) fLookupTranslator = std::make_unique<TWindowTranslator>(fForm.xlMain);
  return fLookupTranslator.get();
}

QString TShellServices::Xlate(const QString& text) const {
  return fForm.Xlate(text);
}

int TShellServices::ShowMessageBox(const TMessageBoxRequest& box) {
  // Confirm and Hideable return from their own cases; Plain, and any other kind, falls through to
  // the plain message box.
  switch (box.kind) {
  case TMessageBoxRequest::Confirm:
    return ShellConfirmBox(box.body, box.title, box.flags, box.from);
  case TMessageBoxRequest::Hideable:
    return fForm.HideableWarning(box.option, box.title, box.body, false, true, box.withCancel);
  case TMessageBoxRequest::Plain:
    break;
  }
  return ShellMessageBox(box.body, box.title, box.flags);
}

// The source decides what is counted: an action with the text, any other non-null object as a
// control event with the text dropped, and the text alone only when there is no source.
void TShellServices::CountUse(const QString& what, TObject* source) {
  if (auto* action = dynamic_cast<TAction*>(source))
    UsageStats().TrackAction(what, action, false);
  else if (source)
    fForm.TrackControlEvent(source);
  else
    UsageStats().TrackString(what, false);
}

void TShellServices::CountNextAgain() {
  UsageStats().TrackClearLast();
}

int TShellServices::DebugLevel() const {
  return fForm.debugMode;
}

void TShellServices::Debug(const QString& text) {
  fForm.Debug(text);
}

void TShellServices::DebugLog(const QString& text) {
  fForm.DebugLog(text);
}

void TShellServices::DeferUpdates(TWinControl* control, bool deferred) {
  // A null control stands for the main area in both directions, so a deferral begun with null must
  // be ended with null or pArea.
  if (!control) control = fForm.pArea;
  if (deferred)
    fForm.DeferUpdate(control);
  else
    fForm.DeferUpdateEnd(control);
}

bool TShellServices::UpdatesDeferred(TWinControl* control) const {
  return fForm.UpdatesDeferred(control ? control : fForm.pArea);
}

bool TShellServices::UpdatesLocked() const {
  return fForm.UpdatesLocked();
}

void TShellServices::PostUnique(unsigned message, WPARAM wParam, LPARAM lParam) {
  fForm.PostUnique(message, wParam, lParam);
}

TRefreshItem TShellServices::CurrentPage() const {
  return fForm.currentPage;
}

void TShellServices::ShowPage(TRefreshItem page) {
  fForm.ShowPage(page);
}

TPageNotice& TShellServices::PageChanged() {
  return fForm.pageChanged;
}

void TShellServices::PressPageButton(TRefreshItem page) {
  // The page changes by running its action rather than by calling ShowPage directly.
  fForm.pages.Action(page)->Execute();
}

void TShellServices::PageShownAgain(TRefreshItem page) {
  // The page is told it was shown with riNone as the item; a page without a view is skipped.
  if (IPageView* view = fForm.pages.View(page)) view->PageShown(riNone);
}

void TShellServices::ShowMainScreen() {
  // The main screen is reached through the aViewNone action's handler; nothing happens when the
  // action has none.
  auto* button = fForm.Named<TAction>(QStringLiteral("aViewNone"));
  if (button->OnExecute) button->OnExecute(button);
}

void TShellServices::CheckMainScreenButton() {
  auto* button = fForm.Named<TAction>(QStringLiteral("aViewNone"));
  // The button is checked and disabled exactly while the movies page is current, so it can be
  // pressed only from another page.
  button->SetChecked(fForm.currentPage == riMovies);
  button->SetEnabled(!button->Checked());
  // The albums page is never offered by its own action (its menu item and key).
  fForm.pages.Action(riAlbums)->SetEnabled(false);
}

TWinControl* TShellServices::MainArea() {
  return fForm.pArea;
}

TWinControl* TShellServices::ControlPanel() {
  return fForm.spControl;
}

TControl* TShellServices::BottomBorder() {
  return fForm.Named<TControl>(QStringLiteral("pSizeBorderB"));
}

TFont& TShellServices::TitleFont() {
  return *fForm.lTitle->Font();
}

int TShellServices::TitleHeight() const {
  // The label's Tag is added to its height as extra room.
  return fForm.lTitle->Height() + int(fForm.lTitle->Tag());
}

void TShellServices::SetPageTitle(TRefreshItem page, const QString& title, bool keep) {
  // With keep the title is stored with the page and the caption redrawn from it; without keep it
  // is shown once on the current page only and is gone at the next reset.
  if (keep) fForm.pages.SetTitle(page, title);
  if (fForm.currentPage != page) return;
  if (keep)
    fForm.resetTitleCaption(tmDefault);
  else
    fForm.resetTitleCaption(tmDefault, title);
}

void TShellServices::ShowTitle() {
  fForm.lTitle->Show();
  fForm.resetTitleCaption(tmDefault);
  fForm.spTitleResize(fForm.spTitle);
}

void TShellServices::FitTitle() {
  fForm.FitLabelFontToWidth(fForm.defaultTitleFontSize);
}

TImageCache* TShellServices::PictureCache() {
  return fForm.anImageCache;
}

std::optional<QSize> TShellServices::ThumbnailSize() {
  return fForm.Lists().TileSize();
}

TDateTime TShellServices::Now() {
  return ::Now();
}

bool TShellServices::StartingUp() const {
  // Counts as starting up until the window's showComplete flag is set.
  return !fForm.showComplete;
}

bool TShellServices::NewFileDialogs() const {
  return fForm.newFileDialogs;
}

bool TShellServices::NewFolderDialogs() const {
  return fForm.newFolderDialogs;
}
