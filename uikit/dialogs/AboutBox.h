// The about box and splash: one form shown as the splash window while the program starts (no
// buttons, a status line for progress texts, dismissed after a minimum time or by a click) and as the
// modal about box (OK, credits and technical information in an embedded page, the licence agreement).
#pragma once

#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/FormDrag.h"
#include "uikit/dialogs/AboutBoxLayout.h"

#include <QPair>
#include <functional>

class TWebBrowser;
class TRegConfig;
class TAboutBoxDlg;

enum class TImageMode { imPlaceOnDialog, imTransparentBackground, imRoundedBackground, imBuildIntoRoundedDialog };
enum class TCreditsMode { TCMTimedOverLogo, TCMButtonUnderVersion };
using TReturnStringList = std::function<QStringList()>;
// The translator's call: a text in, its translation out.
using TTranslateText = std::function<QString(const QString&)>;

class TAboutBoxForm : public TForm {
public:
  TAboutBoxForm(TAboutBoxDlg* Dlg, bool AboutMode);
  ~TAboutBoxForm() override;

  // What bOK does: closes the strings view, then ends the box (OK); in splash mode a click anywhere.
  void Press();
  // Returns once the form has a result (the splash time ran out, a click, a close).
  void WaitForResult();
  // Shows a list in the strings view, or hides the view when it shows that list (or one of the same text).
  void ShowStrings(const QStringList& List, TLabel* Link, const QString& Name);
  bool StringsShowing() const;
  void SetStatus(const QString& Text);
  // The status line shows the dialog's message now when it last changed at least kMessageIntervalMs before Now (true
  // then), else once that interval is over.
  bool ShowMessage(int64_t Now);
  void ApplyBackground();
  void ApplyImage();
  void FreeBrowser();

  TPanel* pBorder;
  TImage* ProgramIcon;
  TLabel* lProductVariant;
  TPanel* pTextLayout;
  TLabel *lProductName, *lVersion, *lCreditsLink, *lTechInfo, *lMessage, *lEULA, *lComments, *lCopyright;
  TButton* bOK;
  TScrollBox* sbStrings;
  TWebBrowser* IEStrings;
  TTimer* tCredits;
  int fSplashTime = 0;
  bool fOKButton = false;

protected:
  void DoShow() override;

private:
  QString Xlate(const QString& Text) const;
  TLabel* NewLabel(const QString& Name, int Row, const QString& Caption);
  void SizeForPicture();
  void LayoutText();
  // OK at the text panel's bottom right, clear of the rounded corner.
  void PlaceOK();
  void PaintGradient(TPanel* Panel, TColor Start, TColor End);
  void PaintEdge(TPanel* Panel);
  void ApplyShape(int Height);
  void PlaceOnMonitor();
  void HideStrings();

  TAboutBoxDlg* fDlg;
  QList<QPair<TControl*, int>> fRows;
  TTimer* fSplashTimer = nullptr;
  // Shows a message that came too soon after the one before, once its time comes.
  TTimer* fMessageTimer = nullptr;
  int64_t fMessageShownAt = -1; // the dialog's clock when the status line last changed; -1: never
  bool fWaiting = false;
  int fFirstWidth = -1;
  int fHeightBeforeStrings = 0;
  QStringList fStringsOnView;
  TLabel* fChangedLink = nullptr;
  QString fChangedCaption;
  TFormDrag fDrag{*this};
};

class TAboutBoxDlg : public TComponent {
public:
  explicit TAboutBoxDlg(TComponent* AOwner);
  ~TAboutBoxDlg() override;

  // Shows the splash (unless switched off) once the owning form has been read, and returns: the program goes on
  // starting while it shows, and Hide keeps it up until its SplashTime is over.
  void Loaded() override;
  // The modal about box; true when closed with OK.
  bool Execute();
  // Shows the splash again (a new one when there is none).
  void Unhide();
  // Waits (unless force) for the splash's time or a click, then hides and frees it; false when it was
  // closed (Cancel).
  bool Hide(bool force = false);
  // The program ends during start-up: the open form's page view goes.
  void EarlyTerminated();
  bool Showing() const;
  TAboutBoxForm* Form() const { return fdlgAboutBox; }

  unsigned SplashTime = 1500;
  bool AllowSuppress = false;
  TNotifyEvent OnBeforeShow;
  TFont TextFont;
  int TextLeft = 0;
  bool OwnerFont = false;
  QString EULAFilename;
  bool EmphasizeProductName = false;
  TTranslateText Translator;
  TCreditsMode CreditsMode = TCreditsMode::TCMTimedOverLogo;
  TStringList Credits;
  TReturnStringList GetTechInfo;
  int RoundingSize = 20;
  TRegConfig* RegConfig = nullptr;
  QString PositionFormName;
  QString VersionFormat = QStringLiteral("1111");
  QString VersionSuffix;
  TImageMode ImageMode = TImageMode::imPlaceOnDialog;

  const QString& SplashMessage() const { return fSplashMessage; }
  // While the splash shows, its status line follows at a bounded rate: a message that comes within
  // kMessageIntervalMs of the last one shown waits until that time is over (a later one takes its place), so that a
  // start that tells of every item it builds repaints the splash and turns the event loop a few times a second, not
  // once per item.
  void SetSplashMessage(const QString& Value);
  static constexpr int64_t kMessageIntervalMs = 100;
  // The clock of the messages' rate, in milliseconds (the monotonic clock unless set).
  std::function<int64_t()> Clock;
  const QString& FullProductName() const { return fFullProductName; }
  void SetFullProductName(const QString& Value);
  // The picture of the box (nil: the application's icon); not owned.
  TImage* Image() const { return fImage; }
  void SetImage(TImage* Value);
  TColor BackgroundColor() const { return fBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  TColor BackgroundEndColor() const { return fBackgroundEndColor; }
  void SetBackgroundEndColor(TColor Value);
  TGradientType BackgroundGradient() const { return fBackgroundGradient; }
  void SetBackgroundGradient(TGradientType Value);
  TColor EdgeColor() const { return fEdgeColor; }
  void SetEdgeColor(TColor Value);
  int EdgeSize() const { return fEdgeSize; }
  void SetEdgeSize(int Value);

private:
  friend class TAboutBoxForm;
  TAboutBoxForm* CreateForm(bool AboutMode);
  int64_t Now() const;
  void BackgroundChanged();

  TAboutBoxForm* fdlgAboutBox = nullptr;
  QString fSplashMessage, fFullProductName;
  TImage* fImage = nullptr;
  TColor fBackgroundColor = clBtnFace, fBackgroundEndColor = clBtnFace;
  TGradientType fBackgroundGradient = TGradientType::gtVertical;
  TColor fEdgeColor = clBlack;
  int fEdgeSize = 0;
  bool fLoaded = false;
};
