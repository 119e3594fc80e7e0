// The main window's construction, its host for the content store, and the seams to features that are
// built elsewhere.
#include "shell/MainWindow.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/xlate/Xlate.h"
#include "uikit/dialogs/MessageBox.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "playback/LibraryOpener.h"
#include "shell/ShellArt.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

TfVelmora* fVelmora = nullptr;

std::function<int(const QString& body, const QString& title, int flags)> ShellMessageBox =
    [](const QString& body, const QString& title, int flags) {
      LogLine(title + QStringLiteral(": ") + body);
      // The shell's texts carry file names and failure messages: shown as they stand.
      return ShowMessageBox(body, title, flags | mbPlainBody);
    };

TOptionValues& TVelmoraHost::Options() {
  return *fWindow.odMain;
}

namespace {

// The main window's translator as the content lookups see it.
class TWindowTranslator : public TContentTranslator {
public:
  explicit TWindowTranslator(TXlate* xlate) : fXlate(xlate) {}
  QString Locale() const override { return fXlate->Locale(); }
  QStringList LocaleFallback() const override { return fXlate->LocaleFallback().ToQStringList(); }
  QString Xlate(const QString& text) const override { return fXlate->Xlate(text); }

private:
  TXlate* fXlate;
};

} // namespace

const TContentTranslator* TVelmoraHost::Translator() const {
  if (!fWindow.xlMain) return nullptr;
  if (!fTranslator) const_cast<TVelmoraHost*>(this)->fTranslator = std::make_unique<TWindowTranslator>(fWindow.xlMain);
  return fTranslator.get();
}

QString TfVelmora::Xlate(const QString& text) const {
  return xlMain ? xlMain->Xlate(text) : text;
}

int TVelmoraHost::ShowMessageBox(const QString& body, const QString& title, int flags) {
  return ShellMessageBox(body, title, flags);
}

int TVelmoraHost::DebugMode() const {
  return fWindow.debugMode;
}

void TVelmoraHost::Debug(const QString& text) {
  fWindow.Debug(text);
}

void TfVelmora::Debug(const QString& text) {
  if (debugMode >= 1) LogLine(text);
}

TfVelmora::TfVelmora(TComponent* AOwner)
    : TForm(AOwner), fHost(std::make_unique<TVelmoraHost>(*this)),
      fContent(std::make_unique<TContentStore>(fHost.get())) {
  movieLibraryOpener = &SystemLibraryOpener();
  fDeferred.SetRedraw = [this](TWinControl* control, bool on) {
    control->Perform(WM_SETREDRAW, on ? 1 : 0, 0);
    if (on && IsControlShowing(control)) control->Invalidate();
  };
  fDeferred.PauseCache = [this](bool pause) {
    if (anImageCache) anImageCache->Pause(pause);
  };
  fDeferred.LockWindow = [this](bool lock) {
    Perform(WM_SETREDRAW, lock ? 0 : 1, 0);
    if (!lock) RepaintMainArea();
  };
  BuildVelmoraForm(this);
}

TfVelmora::~TfVelmora() {
  if (fImageFiles && GlobalImageFiles == fImageFiles) GlobalImageFiles = nullptr;
  DestroyComponents();
}

TAction* TfVelmora::Action(const QString& name) const {
  return dynamic_cast<TAction*>(FindComponent(name));
}

TControl* TfVelmora::Control(const QString& name) const {
  return dynamic_cast<TControl*>(FindComponent(name));
}

void TfVelmora::PostUnique(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  PostMessageUnique(Handle(), Msg, WParam, LParam);
}

// Until the viewer is built, the current item shows as the placeholder picture of the main screen,
// drawn large enough that the stretched viewer only ever scales it down. It is the same for every item:
// drawn once, not on every refresh.
void TfVelmora::SetMovie(TXMLElement* xml, bool, bool, bool) {
  lastDisplayedMovieXML = xml;
  if (!iMain) return;
  if (iMain->Picture()->Width() == 0) {
    const QImage art = RenderShellArt(QStringLiteral("iDefaultMovie"), 1280, 720);
    if (!art.isNull()) iMain->Picture()->Bitmap()->SetImage(art);
  }
  iMain->Show();
}

void TfVelmora::EnableAutoPlay(bool on) {
  AutoPlay = on;
}

void TfVelmora::SetScreenMode(TScreenMode mode) {
  currentScreenMode = mode;
  if (mode == smMinimized)
    SetWindowState(TWindowState::wsMinimized);
  else if (mode == smMaximized || mode == smFullscreen)
    SetWindowState(TWindowState::wsMaximized);
  else
    SetWindowState(TWindowState::wsNormal);
}
