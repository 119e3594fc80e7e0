/*
 * Builds an about box that also serves as a start-up splash screen. TAboutBoxDlg holds the
 * settings and, through fdlgAboutBox, at most one TAboutBoxForm at a time. Loaded shows a
 * non-activating splash with no OK button unless it is suppressed, Execute runs a modal about box
 * with OK, and Hide waits out the splash time before freeing the form. The form builds its
 * controls in code, paints a gradient with an optional rounded edge, lays labels out in numbered
 * rows, clips its window to a shape chosen by ImageMode, and can swap the status area for a web
 * view listing credits or technical info. The dialog's setters pass changes to a live form.
 */
#include "uikit/dialogs/AboutBox.h"

#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Regions.h"
#include "platform/web/WebBrowser.h"
#include "uikit/dialogs/DialogTexts.h"
#include "uikit/dialogs/MessageBox.h"

#include <QBitmap>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <algorithm>
#include <chrono>

// These are untranslated texts; Xlate passes them through when they are shown, so a Translator
// receives exactly these strings.
const QString DialogTexts::kAbout = QStringLiteral("About");
const QString DialogTexts::kCredits = QStringLiteral("Credits");
const QString DialogTexts::kTechInfo = QStringLiteral("Tech Info");
const QString DialogTexts::kOK = QStringLiteral("OK");
const QString DialogTexts::kClose = QStringLiteral("Close");
const QString DialogTexts::kEULALink = QStringLiteral("Click here to view the End User License Agreement");
const QString DialogTexts::kEULAMissing = QStringLiteral("The EULA file cannot be displayed.");
const QString DialogTexts::kEULAUnavailable = QStringLiteral("EULA Unavailable");

using namespace DialogTexts;

namespace {

// These row numbers are handed to LayoutAboutRows together with each control. Labels given the
// same number share a line, such as product name and version, which LayoutText then sets side by
// side.
enum : int { rowProduct = 1, rowLinks = 2, rowStatus = 3, rowEULA = 5, rowComments = 6, rowCopyright = 7 };
constexpr TColor kAzure = 0xFFFFF0;

void Log(const QString& text) {
  if (LoggingEnabled) LogLine(text);
}

QString EULAPath(const QString& name) {
  // An empty or absolute name comes back as it is, while a relative name is resolved against the
  // program's folder. For example, "eula.rtf" becomes that folder followed by eula.rtf.
  if (name.isEmpty() || QFileInfo(name).isAbsolute()) return name;
  return ExtractFilePath(ProgramFilePath()) + name;
}

} // namespace

// ---- TAboutBoxForm ----

TLabel* TAboutBoxForm::NewLabel(const QString& Name, int Row, const QString& Caption) {
  // Every label is registered in fRows with its row for LayoutText. In splash mode (no OK button)
  // a click on any of them dismisses the box.
  auto* l = new TLabel(this);
  l->SetName(Name);
  l->SetParent(pTextLayout);
  l->SetTransparent(true);
  l->SetShowAccelChar(false);
  l->SetCaption(Caption);
  l->OnClick = [this](TObject*) {
    if (!fOKButton) Press();
  };
  fRows << qMakePair(static_cast<TControl*>(l), Row);
  return l;
}

TAboutBoxForm::TAboutBoxForm(TAboutBoxDlg* Dlg, bool AboutMode) : TForm(Dlg), fOKButton(AboutMode), fDlg(Dlg) {
  BeginLoading();
  SetName("AboutBoxForm");
  // Only the about mode with the picture placed on the dialog keeps a dialog frame; every other
  // mode is borderless, because ApplyShape clips the window instead.
  SetBorderStyle(AboutMode && Dlg->ImageMode == TImageMode::imPlaceOnDialog ? TFormBorderStyle::bsDialog
                                                                            : TFormBorderStyle::bsNone);
  SetClientWidth(420);
  SetClientHeight(380);
  OnClose = [this](TObject*, TCloseAction&) {
    // Closing without a result counts as a cancel, which Hide then reports as false.
    if (ModalResult() == mrNone) SetModalResult(mrCancel);
  };

  pBorder = new TPanel(this);
  pBorder->SetName("pBorder");
  pBorder->SetParent(this);
  pBorder->SetAlign(TAlign::alClient);
  pBorder->SetShowCaption(false);
  pBorder->SetBevelOuter(TPanelBevel::bvNone);
  pBorder->OnPaint = [this](TObject*) {
    PaintGradient(pBorder, fDlg->BackgroundColor(), fDlg->BackgroundEndColor());
    PaintEdge(pBorder);
  };

  ProgramIcon = new TImage(this);
  ProgramIcon->SetName("ProgramIcon");
  ProgramIcon->SetParent(pBorder);
  ProgramIcon->SetAlign(TAlign::alTop);
  ProgramIcon->SetHeight(160);
  ProgramIcon->SetCenter(true);

  lProductVariant = new TLabel(this);
  lProductVariant->SetName("lProductVariant");
  lProductVariant->SetParent(pBorder);
  lProductVariant->SetAlign(TAlign::alTop);
  lProductVariant->SetAutoSize(false);
  lProductVariant->SetHeight(32);
  lProductVariant->SetTop(161);
  lProductVariant->SetAlignment(TAlignment::taCenter);
  lProductVariant->SetTransparent(true);
  lProductVariant->SetParentFont(false);
  lProductVariant->Font()->SetName("Segoe UI");
  lProductVariant->Font()->SetHeight(-24);
  lProductVariant->Font()->SetStyle(fsBold);
  lProductVariant->Font()->SetColor(kAzure);
  lProductVariant->SetCaption("PN");

  pTextLayout = new TPanel(this);
  pTextLayout->SetName("pTextLayout");
  pTextLayout->SetParent(pBorder);
  pTextLayout->SetAlign(TAlign::alClient);
  pTextLayout->SetShowCaption(false);
  pTextLayout->SetBevelOuter(TPanelBevel::bvNone);
  // The text panel's colours are blended at its own corners, measured in pBorder's coordinates, so
  // its gradient continues the border's. For example, on a vertical gradient over a 400-px-high
  // border, a panel starting at y = 193 begins 193/400 of the way to the end colour.
  pTextLayout->OnPaint = [this](TObject*) {
    // The panel continues the border's gradient.
    const QRect outer = pBorder->ClientRect();
    const QPoint topLeft = pTextLayout->BoundsRect().topLeft();
    const QPoint bottomRight = pTextLayout->BoundsRect().bottomRight();
    const auto colourAt = [&](QPoint at) {
      const TGradientType type = fDlg->BackgroundGradient();
      if (type == TGradientType::gtNone) return fDlg->BackgroundColor();
      const bool horizontal = type == TGradientType::gtHorizontal;
      return BlendColor(fDlg->BackgroundColor(), fDlg->BackgroundEndColor(), horizontal ? at.x() : at.y(),
                        horizontal ? outer.width() : outer.height());
    };
    PaintGradient(pTextLayout, colourAt(topLeft), colourAt(bottomRight));
    PaintEdge(pTextLayout);
  };

  lProductName = NewLabel("lProductName", rowProduct, "");
  lVersion = NewLabel("lVersion", rowProduct, "");
  lCreditsLink = NewLabel("lCreditsLink", rowLinks, kCredits);
  lTechInfo = NewLabel("lTechInfo", rowLinks, "Technical Info");
  lMessage = NewLabel("lMessage", rowStatus, "");
  lMessage->SetAlignment(TAlignment::taCenter);
  lMessage->SetWordWrap(true);
  lEULA = NewLabel("lEULA", rowEULA, kEULALink);
  lComments = NewLabel("lComments", rowComments, "");
  lCopyright = NewLabel("lCopyright", rowCopyright, "");
  lCopyright->SetWordWrap(true);
  for (TLabel* link : {lCreditsLink, lTechInfo, lEULA}) {
    link->SetCursor(crHandPoint);
    // The hover colour change is an XOR, so applying it twice restores the original: leaving
    // undoes entering exactly.
    link->OnMouseEnter = [link](TObject*) { link->Font()->SetColor(link->Font()->Color() ^ 0x7F); };
    link->OnMouseLeave = [link](TObject*) { link->Font()->SetColor(link->Font()->Color() ^ 0x7F); };
  }
  lCreditsLink->OnClick = [this](TObject*) {
    // In splash mode a link dismisses the box like any other click. In about mode it toggles the
    // list, and Tech Info is moved because the credits caption changes width.
    if (!fOKButton) return Press();
    ShowStrings(fDlg->Credits.ToQStringList(), lCreditsLink, kCredits);
    lTechInfo->SetLeft(lCreditsLink->Left() + lCreditsLink->Width() + 20);
  };
  lTechInfo->OnClick = [this](TObject*) {
    if (!fOKButton) return Press();
    if (fDlg->GetTechInfo) ShowStrings(fDlg->GetTechInfo(), lTechInfo, kTechInfo);
  };
  lEULA->OnClick = [this](TObject*) {
    // A failure to open the licence file brings up a message box with translated texts instead.
    if (!ShellOpen(EULAPath(fDlg->EULAFilename))) ShowMessageBox(Xlate(kEULAMissing), Xlate(kEULAUnavailable), 0, 1);
  };

  bOK = new TButton(this);
  bOK->SetName("bOK");
  bOK->SetParent(pTextLayout);
  // These are only starting bounds; PlaceOK later moves the button into the panel's bottom-right
  // corner.
  bOK->SetBounds(320, 150, 75, 25);
  bOK->SetCaption(kOK);
  bOK->SetDefault(true);
  bOK->OnClick = [this](TObject*) { Press(); };

  sbStrings = new TScrollBox(this);
  sbStrings->SetName("sbStrings");
  sbStrings->SetParent(pTextLayout);
  sbStrings->SetVisible(false);
  // The strings view is registered in the status row with zero size, so LayoutText gives it a top
  // but no room.
  fRows << qMakePair(static_cast<TControl*>(sbStrings), static_cast<int>(rowStatus));
  IEStrings = new TWebBrowser(this);
  IEStrings->SetName("IEStrings");
  IEStrings->SetParent(sbStrings);
  IEStrings->SetAlign(TAlign::alClient);

  tCredits = new TTimer(this);
  tCredits->SetName("tCredits");
  tCredits->SetEnabled(false);
  tCredits->SetInterval(5000);

  for (TControl* part : std::initializer_list<TControl*>{pBorder, ProgramIcon, pTextLayout}) {
    fDrag.Attach(part);
    // In splash mode a click on the background, icon or text panel dismisses the box.
    part->OnClick = [this](TObject*) {
      if (!fOKButton) Press();
    };
  }
  // The dialog's settings are applied only once every control exists, since ApplyImage and
  // ApplyBackground touch several of them.
  Loaded();

  // The settings of the component.
  ApplyBackground();
  ApplyImage();
  if (!fDlg->FullProductName().isEmpty()) lProductVariant->SetCaption(fDlg->FullProductName());
  bOK->SetVisible(AboutMode);
  // The about box starts with the splash message, while the splash itself starts with a single
  // space; ShowMessage supplies the splash text later.
  SetStatus(AboutMode ? fDlg->SplashMessage() : QStringLiteral(" "));
}

bool TAboutBoxForm::ShowMessage(int64_t Now) {
  // Messages are shown at least kMessageIntervalMs apart, and the first one is shown at once. If
  // the previous message appeared at t and a call arrives at t + kMessageIntervalMs - 300, the
  // timer is armed for 300 ms. Calls made in the meantime do not re-arm it, and when it fires it
  // shows whichever message was set last.
  const int64_t wait = fMessageShownAt < 0 ? 0 : fMessageShownAt + TAboutBoxDlg::kMessageIntervalMs - Now;
  if (wait <= 0) {
    if (fMessageTimer) fMessageTimer->SetEnabled(false);
    fMessageShownAt = Now;
    SetStatus(fDlg->SplashMessage());
    // True means the text changed now, so the caller pumps messages to get it painted.
    return true;
  }
  if (!fMessageTimer) {
    fMessageTimer = new TTimer(this);
    fMessageTimer->SetEnabled(false);
    // Its time has come: the message set last shows.
    fMessageTimer->OnTimer = [this](TObject*) {
      fMessageTimer->SetEnabled(false);
      fMessageShownAt = fDlg->Now();
      SetStatus(fDlg->SplashMessage());
    };
  }
  if (!fMessageTimer->Enabled()) {
    fMessageTimer->SetInterval(unsigned(wait));
    fMessageTimer->SetEnabled(true);
  }
  return false;
}

TAboutBoxForm::~TAboutBoxForm() {
  DestroyComponents();
}

QString TAboutBoxForm::Xlate(const QString& Text) const {
  return fDlg->Translator ? fDlg->Translator(Text) : Text;
}

void TAboutBoxForm::PaintGradient(TPanel* Panel, TColor Start, TColor End) {
  TCanvas* canvas = Panel->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  // Without a gradient, only the start colour fills the panel.
  if (fDlg->BackgroundGradient() == TGradientType::gtNone) {
    canvas->Brush()->SetColor(Start);
    canvas->FillRect(Panel->ClientRect());
    return;
  }
  DrawGradient(canvas, Panel->ClientRect(), fDlg->BackgroundGradient(), End, Start);
}

void TAboutBoxForm::PaintEdge(TPanel* Panel) {
  if (fDlg->EdgeSize() <= 0) return;
  // The rounded edge, inside the border by a third of the rounding, over whichever panel shows that part.
  TCanvas* c = Panel->Canvas();
  const int inset = fDlg->RoundingSize / 3;
  c->Pen()->SetColor(fDlg->EdgeColor());
  c->Pen()->SetWidth(fDlg->EdgeSize());
  c->Brush()->SetStyle(bsClear);
  // With a RoundingSize of 30 the edge is inset by 10 and drawn with 60-px corner ellipses.
  // Translating the rectangle by the panel's position lets each panel draw its own part of one
  // shared outline.
  const QRect r =
      pBorder->ClientRect().adjusted(inset, inset, -inset, -inset).translated(-Panel->Left(), -Panel->Top());
  c->RoundRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, 2 * fDlg->RoundingSize, 2 * fDlg->RoundingSize);
}

void TAboutBoxForm::ApplyBackground() {
  // The text colour is derived from both background colours, and both panels are invalidated so
  // their OnPaint redraws the gradient and edge.
  const TColor text = AboutTextColor(fDlg->BackgroundColor(), fDlg->BackgroundEndColor());
  Font()->SetName(fDlg->TextFont.Name());
  Font()->SetHeight(fDlg->TextFont.Height());
  Font()->SetColor(text);
  pBorder->SetColor(fDlg->BackgroundColor());
  pTextLayout->SetColor(fDlg->BackgroundColor());
  pBorder->Invalidate();
  pTextLayout->Invalidate();
}

void TAboutBoxForm::ApplyImage() {
  // The picture comes from the dialog's Image when one is set; otherwise the application's icon is
  // used.
  if (TImage* image = fDlg->Image()) {
    ProgramIcon->Picture()->Assign(image->Picture());
    ProgramIcon->SetTransparent(image->Transparent());
  } else {
    TBitmap icon;
    icon.SetImage(Application()->Icon());
    ProgramIcon->Picture()->SetGraphic(&icon);
  }
  SizeForPicture();
}

void TAboutBoxForm::SizeForPicture() {
  // The width seen on the first call is kept, so each later ApplyImage recomputes from it instead
  // of growing the form again.
  if (fFirstWidth < 0)
    fFirstWidth = Width();
  else
    SetWidth(fFirstWidth);
  const int pw = ProgramIcon->Picture()->Width(), ph = ProgramIcon->Picture()->Height();
  const QRect screen = Screen()->PrimaryMonitor().BoundsRect;
  switch (fDlg->ImageMode) {
  case TImageMode::imPlaceOnDialog: {
    // The form widens to fit the picture plus its side margins and heightens by the picture's
    // extra height, then shifts by half of each to grow around its centre. For example, width 420
    // and a 500-px picture with the icon at left 0 give dw = 80 and a left shift of 40.
    const int w = std::max(pw + 2 * ProgramIcon->Left(), Width()), dh = ph - ProgramIcon->Height();
    const int dw = w - Width();
    if (ph > 0) ProgramIcon->SetHeight(ph);
    SetBounds(Left() - dw / 2, Top() - dh / 2, w, Height() + dh);
    break;
  }
  case TImageMode::imTransparentBackground:
  case TImageMode::imRoundedBackground:
    ProgramIcon->SetAlign(TAlign::alNone);
    ProgramIcon->SetBounds(fDlg->TextLeft, 0, pw, ph);
    // In both background modes the window becomes exactly the picture's size, centred on the
    // primary monitor.
    SetBounds(screen.left() + (screen.width() - pw) / 2, screen.top() + (screen.height() - ph) / 2, pw, ph);
    break;
  case TImageMode::imBuildIntoRoundedDialog:
    if (ph > 0) ProgramIcon->SetHeight(ph);
    break; // the size follows the text (LayoutText)
  }
}

void TAboutBoxForm::SetStatus(const QString& Text) {
  lMessage->SetCaption(Text);
  // A hidden form is laid out by DoShow instead.
  if (Visible()) LayoutText();
}

void TAboutBoxForm::LayoutText() {
  QList<TAboutRowItem> items;
  for (const auto& [control, row] : fRows) {
    auto* label = dynamic_cast<TLabel*>(control);
    // Labels that do not wrap are first shrunk to their captions so that their widths are real. A
    // label whose caption is blank is passed as one that does not count.
    if (label && !label->WordWrap()) label->AdjustBounds();
    TAboutRowItem it;
    it.row = row;
    it.visible = control->Visible();
    it.counts = !label || !label->Caption().trimmed().isEmpty();
    it.centred = label && label->Alignment() == TAlignment::taCenter;
    it.width = control == sbStrings ? 0 : control->Width();
    it.height = control == sbStrings ? 0 : control->Height();
    items << it;
  }
  const QSize text = LayoutAboutRows(items);
  // The computed tops are copied back in fRows order, matching the items list.
  for (int i = 0; i < fRows.size(); ++i)
    fRows[i].first->SetTop(items[i].top);
  // Left to right in each row; the status line across the panel.
  lProductName->SetLeft(10);
  // The version sits 6 px right of the product name, or at the margin when the name is empty.
  lVersion->SetLeft(lProductName->Caption().isEmpty() ? 10 : lProductName->Left() + lProductName->Width() + 6);
  lCreditsLink->SetLeft(10);
  lTechInfo->SetLeft(lCreditsLink->Visible() ? lCreditsLink->Left() + lCreditsLink->Width() + 20 : 10);
  for (TLabel* l : {lEULA, lComments, lCopyright})
    l->SetLeft(10);

  const QMargins pad(pTextLayout->Padding()->Left(), pTextLayout->Padding()->Top(), pTextLayout->Padding()->Right(),
                     pTextLayout->Padding()->Bottom());
  // The text height is the rows plus the panel padding, plus, when OK shows, the button with a
  // 10-px gap and half the rounding to clear the corner.
  const int textHeight =
      text.height() + pad.top() + pad.bottom() + (fOKButton ? bOK->Height() + 10 + fDlg->RoundingSize / 2 : 0);
  if (fDlg->ImageMode == TImageMode::imBuildIntoRoundedDialog) {
    // Only the built-in rounded mode sizes the window from the text: at least the picture plus
    // twice the rounding, and never narrower than 300.
    const int w = std::max(text.width(), ProgramIcon->Picture()->Width() + 2 * fDlg->RoundingSize);
    const int h = textHeight + ProgramIcon->Height() + lProductVariant->Height() + pBorder->Padding()->Top();
    SetClientWidth(std::max(w, 300));
    SetClientHeight(h);
  }
  // The status line spans the panel less 10 px on each side before AdjustBounds recomputes its
  // wrapped height.
  lMessage->SetBounds(10, lMessage->Top(), pTextLayout->Width() - 20, lMessage->Height());
  lMessage->AdjustBounds();
  PlaceOK();
  // The copyright takes the room left of OK, starts no higher than the status line, one line to spare.
  const int right = fOKButton ? bOK->Left() - 10 : pTextLayout->Width() - 10;
  lCopyright->SetTop(std::max(lCopyright->Top(), lMessage->Top()));
  lCopyright->SetWidth(std::max(20, right - lCopyright->Left()));
  lCopyright->AdjustBounds();
  lCopyright->SetHeight(lCopyright->Height() + QFontMetrics(lCopyright->Font()->ToQFont()).height());
}

void TAboutBoxForm::ApplyShape(int Height) {
  // The region functions take the corner ellipse's diameter, so twice the rounding size is passed.
  const int r = 2 * fDlg->RoundingSize;
  switch (fDlg->ImageMode) {
  case TImageMode::imPlaceOnDialog:
    SetRegion(QRegion());
    break;
  case TImageMode::imTransparentBackground: {
    const QImage img = ProgramIcon->Picture()->Graphic() ? ProgramIcon->Picture()->Graphic()->ToImage() : QImage();
    if (img.isNull()) break;
    // The background colour is the picture's left-column pixel at the form's last row, clamped
    // into the image. A 300-px form over a 200-px picture samples row 199. Every pixel of that
    // colour is cut out of the window.
    const QRgb background = img.pixel(0, std::clamp(this->Height() - 1, 0, img.height() - 1));
    SetRegion(QRegion(QBitmap::fromImage(img.createMaskFromColor(background, Qt::MaskOutColor))));
    break;
  }
  case TImageMode::imRoundedBackground:
    SetRegion(CreateRoundRectRgn(0, 0, ProgramIcon->Picture()->Width(), ProgramIcon->Picture()->Height(), r, r));
    break;
  case TImageMode::imBuildIntoRoundedDialog:
    SetRegion(CreateRoundRectRgn(0, 0, Width(), Height, r, r));
    break;
  }
}

void TAboutBoxForm::PlaceOnMonitor() {
  Log("AboutBox - Checking location (" + fDlg->PositionFormName + ")");
  TDisplayMonitor monitor = Screen()->PrimaryMonitor();
  if (fDlg->RegConfig && !fDlg->PositionFormName.isEmpty()) {
    // The stored location only picks a monitor; the form is always centred on it.
    const QRect stored = fDlg->RegConfig->GetLocation(fDlg->PositionFormName, monitor.BoundsRect);
    monitor = Screen()->MonitorFromPoint(stored.center());
  }
  Log("AboutBox - Setting location.");
  const QRect area = monitor.BoundsRect;
  SetBounds(area.left() + (area.width() - Width()) / 2, area.top() + (area.height() - Height()) / 2, Width(), Height());
}

void TAboutBoxForm::DoShow() {
  const TFont& tf = fDlg->TextFont;
  Font()->SetName(tf.Name());
  Font()->SetHeight(tf.Height());
  // An emphasised name and version get 1.5 times the text font height, so a height of -12 becomes
  // -18.
  if (fDlg->EmphasizeProductName)
    for (TLabel* l : {lVersion, lProductName}) {
      l->SetParentFont(false);
      l->Font()->Assign(Font());
      l->Font()->SetHeight(tf.Height() * 3 / 2);
    }
  bOK->SetParentFont(false);
  bOK->Font()->SetColor(clBlack);

  lVersion->SetCaption(AboutVersionText(fDlg->VersionFormat, fDlg->VersionSuffix));
  // The name is taken from OProductName in the version resource, falling back to ProductName.
  QString product = GetVersionInfoString("OProductName");
  if (product.isEmpty()) product = GetVersionInfoString("ProductName");
  product = Xlate(product);
  lProductName->SetCaption(product);
  // "PN" is the constructor's placeholder, and it is cleared here if no full product name replaced
  // it.
  if (lProductVariant->Caption() == QLatin1String("PN")) lProductVariant->SetCaption(QString());
  SetCaption(Xlate(kAbout) + " " + product);
  lCopyright->SetCaption(Xlate(GetVersionInfoString("LegalCopyright").replace(QLatin1String("\\n"), "\r\n")));
  lComments->SetCaption(Xlate(GetVersionInfoString("Comments")));
  lComments->SetVisible(!lComments->Caption().isEmpty());
  lCreditsLink->SetCaption(Xlate(kCredits));
  lTechInfo->SetCaption(Xlate(kTechInfo));
  lEULA->SetCaption(Xlate(kEULALink));
  const QString eula = EULAPath(fDlg->EULAFilename);
  // The licence link shows only in about mode, and only when the file exists and something is
  // registered to open its extension.
  lEULA->SetVisible(fOKButton && !eula.isEmpty() && FileExists(eula) &&
                    HasShellOpenHandler('.' + QFileInfo(eula).suffix()));
  bOK->SetVisible(fOKButton);
  bOK->SetCaption(Xlate(kOK));
  for (TLabel* link : {lCreditsLink, lTechInfo})
    link->Font()->SetStyle(fOKButton ? (link->Font()->Style() | fsUnderline) : (link->Font()->Style() & ~fsUnderline));

  if (fDlg->CreditsMode == TCreditsMode::TCMTimedOverLogo) {
    tCredits->SetEnabled(fOKButton);
    lCreditsLink->SetVisible(false);
  } else {
    lCreditsLink->SetVisible(true);
  }
  sbStrings->SetVisible(false);
  lTechInfo->SetVisible(static_cast<bool>(fDlg->GetTechInfo));
  // Layout comes before ApplyShape because it can resize the form, and the region must match the
  // final height.
  LayoutText();
  ApplyShape(Height());

  // Only a positive SplashTime arms the closing timer; the box closes with mrOk when it fires.
  if (fSplashTime > 0) {
    fSplashTimer = new TTimer(this);
    fSplashTimer->SetInterval(static_cast<unsigned>(fSplashTime));
    fSplashTimer->OnTimer = [this](TObject*) {
      fSplashTimer->SetEnabled(false);
      SetModalResult(mrOk);
    };
    fSplashTimer->SetEnabled(true);
  }
  PlaceOnMonitor();
  TForm::DoShow();
}

void TAboutBoxForm::WaitForResult() {
  // The wait is skipped when a result already exists, when a wait is already running, or when no
  // splash timer is running. fWaiting is reset on every exit.
  if (ModalResult() != mrNone || fWaiting) return;
  if (!fSplashTimer || !fSplashTimer->Enabled()) return; // no time left to wait for
  const QScopedValueRollback waiting(fWaiting, true);
  Application()->WaitUntil([this] { return ModalResult() != mrNone; });
}

void TAboutBoxForm::PlaceOK() {
  // The button keeps 10 px plus half the rounding from the panel's right and bottom edges, so a
  // RoundingSize of 20 leaves it 20 px clear.
  const int corner = 10 + fDlg->RoundingSize / 2;
  bOK->SetBounds(pTextLayout->Width() - bOK->Width() - corner, pTextLayout->Height() - bOK->Height() - corner,
                 bOK->Width(), bOK->Height());
}

void TAboutBoxForm::Press() {
  // The strings view is closed first, so the form is back to its saved height before the result is
  // set.
  if (StringsShowing()) HideStrings();
  SetModalResult(mrOk);
}

bool TAboutBoxForm::StringsShowing() const {
  return sbStrings->Visible();
}

void TAboutBoxForm::HideStrings() {
  sbStrings->SetVisible(false);
  if (fChangedLink) fChangedLink->SetCaption(fChangedCaption);
  fChangedLink = nullptr;
  lCopyright->SetVisible(true);
  SetHeight(fHeightBeforeStrings);
  PlaceOK();
  ApplyShape(Height());
}

void TAboutBoxForm::ShowStrings(const QStringList& List, TLabel* Link, const QString& Name) {
  // Opening the same list again closes the view. Switching to another list restores the previous
  // link's caption but keeps the height saved at the first opening.
  if (StringsShowing() && List == fStringsOnView) {
    HideStrings();
    return;
  }
  if (StringsShowing()) {
    if (fChangedLink) fChangedLink->SetCaption(fChangedCaption);
  } else {
    fHeightBeforeStrings = Height();
  }
  fStringsOnView = List;
  QString url, html;
  AboutStringsContent(List, ExtractFilePath(ProgramFilePath()), url, html);
  try {
    if (!url.isEmpty()) {
      IEStrings->Navigate("about:blank");
      IEStrings->Navigate(url);
    } else {
      IEStrings->LoadFromString(html);
    }
  } catch (const std::exception&) {
    // the page is a courtesy: whatever it cannot show is left out
  }
  fChangedLink = Link;
  fChangedCaption = Link->Caption();
  Link->SetCaption(Xlate(kClose) + " " + Xlate(Name));
  lCopyright->SetVisible(false);
  const QRect work = Monitor().WorkareaRect;
  // The form grows to 5 px above the work area's bottom, but never below the border's height less
  // 5.
  SetHeight(std::max(work.bottom() - 5 - Top(), pBorder->Height() - 5));
  // OK goes down with the bottom, and the view fills the room above it.
  PlaceOK();
  // The view starts 3 or 4 px below the link, depending on the credits mode, ends above OK or 10
  // px above the panel's bottom, and is at least 40 px tall.
  const int top = Link->Top() + Link->Height() + (fDlg->CreditsMode == TCreditsMode::TCMButtonUnderVersion ? 3 : 4);
  const int bottom = fOKButton ? bOK->Top() - 5 : pTextLayout->Height() - 10;
  sbStrings->SetBounds(10, top, pTextLayout->Width() - 20, std::max(40, bottom - top));
  sbStrings->SetVisible(true);
  ApplyShape(Height());
}

void TAboutBoxForm::FreeBrowser() {
  Free(IEStrings);
  IEStrings = nullptr;
}

// ---- TAboutBoxDlg ----

TAboutBoxDlg::TAboutBoxDlg(TComponent* AOwner) : TComponent(AOwner) {}

TAboutBoxDlg::~TAboutBoxDlg() {
  Log("AboutBox - start");
  DestroyComponents();
}

TAboutBoxForm* TAboutBoxDlg::CreateForm(bool AboutMode) {
  // Any previous form is freed, so at most one exists. The owner's font is copied before
  // construction, because the new form reads TextFont.
  if (fdlgAboutBox) Free(fdlgAboutBox);
  fdlgAboutBox = nullptr;
  if (OwnerFont)
    if (auto* owner = dynamic_cast<TControl*>(Owner())) TextFont.Assign(owner->Font());
  fdlgAboutBox = new TAboutBoxForm(this, AboutMode);
  return fdlgAboutBox;
}

void TAboutBoxDlg::Loaded() {
  TComponent::Loaded();
  fLoaded = true;
  Log("AboutBox -> Loaded");
  bool suppressed = false;
  // The command-line switch suppresses the splash only when AllowSuppress is set.
  if (AllowSuppress)
    for (int i = 0; i < ParamList().Count(); ++i)
      if (ParamList()[i] == QLatin1String("--SuppressSplashScreen")) suppressed = true;
  if (SplashTime != 0 && !suppressed) {
    if (OnBeforeShow) {
      // The handler is moved out and cleared before it is called, so it runs once, even if it
      // triggers Loaded again.
      const TNotifyEvent before = std::move(OnBeforeShow);
      OnBeforeShow = nullptr;
      before(this);
    }
    TAboutBoxForm* form = CreateForm(false);
    // A negative SplashTime still shows the splash, but DoShow arms the closing timer only for a
    // positive one.
    form->fSplashTime = static_cast<int>(SplashTime);
    Log("AboutBox - showing modal");
    // The splash shows without taking the focus from the starting application.
    form->ShowNoActivate();
    form->BringWindowToFront();
    // The start goes on while the splash shows: its time runs meanwhile, and Hide waits only for what is left of it.
    Application()->ProcessMessages();
  }
  Log("AboutBox <- Loaded");
}

bool TAboutBoxDlg::Execute() {
  TAboutBoxForm* form = CreateForm(true);
  if (form->Visible()) form->Hide();
  TModalResult result = mrNone;
  try {
    // The form is freed whether ShowModal returns or throws, and fdlgAboutBox is cleared only if
    // it still points at this form. Only mrOk counts as success.
    result = form->ShowModal();
  } catch (...) {
    if (fdlgAboutBox == form) fdlgAboutBox = nullptr;
    Free(form);
    throw;
  }
  if (fdlgAboutBox == form) fdlgAboutBox = nullptr;
  Free(form);
  return result == mrOk;
}

void TAboutBoxDlg::Unhide() {
  // With no form, a splash-mode one is created, without an OK button.
  if (!fdlgAboutBox) CreateForm(false);
  fdlgAboutBox->ShowNoActivate();
}

bool TAboutBoxDlg::Hide(bool force) {
  TAboutBoxForm* form = fdlgAboutBox;
  if (!form) return true;
  // While the splash waits, a click on the owning form dismisses it.
  struct TOwnerClick {
    TForm* owner = nullptr;
    TNotifyEvent saved;
    ~TOwnerClick() {
      if (owner) owner->OnClick = std::move(saved);
    }
  } ownerClick;
  if (!form->fOKButton)
    if (auto* owner = dynamic_cast<TForm*>(Owner())) {
      ownerClick.owner = owner;
      ownerClick.saved = owner->OnClick;
      owner->OnClick = [form](TObject*) { form->Press(); };
    }
  // Forcing hides at once, without waiting for the splash time.
  if (!force) form->WaitForResult();
  form->Hide();
  Log("AboutBox hiding");
  // Only a cancel reports false, so a forced hide before any result (mrNone) still returns true.
  const bool result = form->ModalResult() != mrCancel;
  if (ownerClick.owner) {
    ownerClick.owner->OnClick = std::move(ownerClick.saved);
    ownerClick.owner = nullptr;
  }
  Application()->ProcessMessages();
  if (fdlgAboutBox == form) fdlgAboutBox = nullptr;
  Free(form);
  return result;
}

void TAboutBoxDlg::EarlyTerminated() {
  // Only the web view is freed; the form itself stays.
  if (fdlgAboutBox) fdlgAboutBox->FreeBrowser();
}

bool TAboutBoxDlg::Showing() const {
  return fdlgAboutBox && fdlgAboutBox->Visible();
}

int64_t TAboutBoxDlg::Now() const {
  // Clock, when set, replaces the steady clock as the millisecond source for ShowMessage's
  // spacing.
  if (Clock) return Clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TAboutBoxDlg::SetSplashMessage(const QString& Value) {
  fSplashMessage = Value;
  // A message shown at once is painted straight away by pumping messages; a deferred one waits for
  // the form's timer.
  if (fdlgAboutBox && fdlgAboutBox->ShowMessage(Now())) Application()->ProcessMessages();
}

void TAboutBoxDlg::SetFullProductName(const QString& Value) {
  fFullProductName = Value;
  if (fdlgAboutBox) fdlgAboutBox->lProductVariant->SetCaption(Value);
}

void TAboutBoxDlg::SetImage(TImage* Value) {
  fImage = Value;
  if (fdlgAboutBox) fdlgAboutBox->ApplyImage();
}

// Edge colour and size also go through this path, since the edge is drawn in the panels' OnPaint
// and ApplyBackground invalidates both panels.
void TAboutBoxDlg::BackgroundChanged() {
  if (fdlgAboutBox) fdlgAboutBox->ApplyBackground();
}

void TAboutBoxDlg::SetBackgroundColor(TColor Value) {
  fBackgroundColor = Value;
  BackgroundChanged();
}

void TAboutBoxDlg::SetBackgroundEndColor(TColor Value) {
  fBackgroundEndColor = Value;
  BackgroundChanged();
}

void TAboutBoxDlg::SetBackgroundGradient(TGradientType Value) {
  fBackgroundGradient = Value;
  BackgroundChanged();
}

void TAboutBoxDlg::SetEdgeColor(TColor Value) {
  fEdgeColor = Value;
  BackgroundChanged();
}

void TAboutBoxDlg::SetEdgeSize(int Value) {
  fEdgeSize = Value;
  BackgroundChanged();
}
