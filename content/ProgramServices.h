// The program's common services, the same for every feature's view: the content, the options and stored settings,
// the texts, the message boxes, the usage counters, the debug lines, the deferred repaint, the posted messages, the
// page shown and the window's frame around the pages. The main window implements it once and hands it to every
// view; a feature's own host holds only what is the feature's own.
#pragma once

#include "content/ContentServices.h"
#include "content/PageView.h"
#include "content/RefreshItems.h"
#include "platform/rtl/DateUtils.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QSize>
#include <QString>
#include <optional>

class TContentStore;
class TControl;
class TFont;
class TImageCache;
class TObject;
class TRegConfig;
class TWinControl;
class TXlate;

class IProgramServices : public IContentServices {
public:
  // The content, user and session trees.
  virtual TContentStore& Content() = 0;
  // The options component, and the stored settings (the registry the options keep their values in).
  TSarnOptionsDlg& Options() override = 0;
  virtual TRegConfig& Settings() = 0;
  // The translator (none before it is made); a text through it, the box's answer and the translator as the
  // content's lookups see it come with the content's services.
  virtual TXlate* Translator() = 0;

  // Counts a use: of the action given (named in the category what), of the control given (a check box's or a
  // radio group's with its state), else of the text what.
  virtual void CountUse(const QString& what, TObject* source) = 0;
  // The next use counts even when it repeats the last one.
  virtual void CountNextAgain() = 0;

  // A debug line for the log only (one that worker threads write too); the debug level and the debug text come
  // with the content's services.
  virtual void DebugLog(const QString& text) = 0;

  // The repaint of the control (the main area without one) held back (deferred) and let go again; whether it is
  // held back; whether the whole window's updates are locked.
  virtual void DeferUpdates(TWinControl* control, bool deferred) = 0;
  virtual bool UpdatesDeferred(TWinControl* control) const = 0;
  virtual bool UpdatesLocked() const = 0;
  // Posts the message to the main window after removing any queued copy of it.
  virtual void PostUnique(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;

  // The page shown; a page shown as its button shows it; a page's button pressed as a click presses it (nothing
  // while it is disabled; on its page it takes the main screen back).
  virtual TRefreshItem CurrentPage() const = 0;
  virtual void ShowPage(TRefreshItem page) = 0;
  // The notice of the page shown, told by the page switch to whoever follows the page (a view subscribes in its
  // wiring).
  virtual TPageNotice& PageChanged() = 0;
  virtual void PressPageButton(TRefreshItem page) = 0;
  // The view of the page is told again that its page shows (from no page before), its layout following what
  // changed around it.
  virtual void PageShownAgain(TRefreshItem page) = 0;
  // The main screen shown as its button's command shows it, even while the button is disabled (on the main
  // screen); the button follows the page shown: checked and disabled on the main screen. The albums page's action
  // stays disabled.
  virtual void ShowMainScreen() = 0;
  virtual void CheckMainScreenButton() = 0;

  // --- The window's frame around the pages.
  // The main area the pages show in; the control panel on the right; the window's own bottom sizing border,
  // which the pages keep clear of.
  virtual TWinControl* MainArea() = 0;
  virtual TWinControl* ControlPanel() = 0;
  virtual TControl* BottomBorder() = 0;
  // The font of the window's title and the height its label takes (grown by its mode), which a title painted on
  // a page in the title's look follows.
  virtual TFont& TitleFont() = 0;
  virtual int TitleHeight() const = 0;
  // The page's title: kept as its title (keep), else only shown; the title bar follows when the page shows.
  virtual void SetPageTitle(TRefreshItem page, const QString& title, bool keep) = 0;
  // The page's title shown again in the title bar (in place of the search's summary); the title's font fitted to
  // its label again.
  virtual void ShowTitle() = 0;
  virtual void FitTitle() = 0;

  // The picture cache (nothing until it is made); the size of a picture tile's picture (nothing when unknown).
  virtual TImageCache* PictureCache() = 0;
  virtual std::optional<QSize> ThumbnailSize() = 0;
  // The local time.
  virtual TDateTime Now() = 0;

  // This run: the window is still being made and shown the first time; the newer-style file and folder dialogs
  // are chosen.
  virtual bool StartingUp() const = 0;
  virtual bool NewFileDialogs() const = 0;
  virtual bool NewFolderDialogs() const = 0;
};
