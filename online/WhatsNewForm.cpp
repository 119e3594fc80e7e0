/*
 * Builds the What's New window in code and drives it. The constructor lays out a panel with a
 * title, a divider, a web view, a page chooser and two buttons. It wires the view's navigation,
 * the chooser and the form events to the methods below. Showing restores the stored place and
 * loads the current page through UpdateContent. Each navigation passes through
 * wbWhatsNewBeforeNavigate2, which acts on the program's commands, lets web addresses through and
 * inlines file-tree pages; fitToPage then sizes the window to the page. Closing stores the place
 * and the tallest height and frees the form, whose destructor reports to its owner through
 * callbackDestroyed.
 */
#include "online/WhatsNewForm.h"

#include "online/SizeCornerPicture.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "foundation/xlate/Xlate.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/web/WebBrowser.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/dialogs/DialogParts.h"

#include <QUrl>
#include <algorithm>

namespace {

constexpr int kClientWidth = 528, kClientHeight = 257;
const TColor kSurface = TColor(3354153);

} // namespace

TfWhatsNew::TfWhatsNew(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fWhatsNew"));
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetBorderIcons(0);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  Constraints()->SetMinWidth(100);
  Constraints()->SetMinHeight(50);

  spWhatsNew =
      MakeDialogControl<TSarnPanel>(this, this, "spWhatsNew", {0, 0, kClientWidth, kClientHeight}, akLeft | akTop);
  spWhatsNew->SetAlign(TAlign::alClient);
  spWhatsNew->SetColor(kSurface);
  spWhatsNew->SetBevelOuter(TPanelBevel::bvNone);
  spWhatsNew->SetCaption(QString());
  lTitle = MakeDialogControl<TSarnLabel>(this, spWhatsNew, "lTitle", {16, 10, 300, 24}, akLeft | akTop);
  lTitle->SetTransparent(true);
  lTitle->Font()->SetColor(clWhite);
  lTitle->Font()->SetName(QStringLiteral("Arial"));
  lTitle->Font()->SetSize(14);
  lTitle->Font()->SetStyle(fsBold);
  sDivider =
      MakeDialogControl<TShape>(this, spWhatsNew, "sDivider", {16, 40, kClientWidth - 32, 1}, akLeft | akTop | akRight);
  sDivider->Pen()->SetColor(TColor(0x808080));
  wbWhatsNew = MakeDialogControl<TWebBrowser>(this, spWhatsNew, "wbWhatsNew",
                                              {16, 48, kClientWidth - 32, kClientHeight - 96}, akLeft | akTop);
  // Every navigation, including the window's own Navigate calls, passes through this handler
  // before it happens.
  wbWhatsNew->OnBeforeNavigate2 = [this](TObject* Sender, const QString& URL, bool& Cancel) {
    wbWhatsNewBeforeNavigate2(Sender, URL, Cancel);
  };
  cbWhatsNew =
      MakeDialogControl<TComboBox>(this, spWhatsNew, "cbWhatsNew", {kClientWidth - 300, 12, 200, 22}, akTop | akRight);
  cbWhatsNew->SetStyle(TComboBoxStyle::csDropDownList);
  cbWhatsNew->OnChange = [this](TObject* Sender) { cbWhatsNewChange(Sender); };
  cbWhatsNew->Hide();
  const auto button = [this](TButton*& b, const char* name, int left, const char* caption, const char* hint) {
    b = MakeDialogControl<TButton>(this, spWhatsNew, name, {left, 10, 28, 25}, akTop | akRight);
    b->SetCaption(QString::fromLatin1(caption));
    b->SetHint(QString::fromLatin1(hint));
    b->SetShowHint(true);
  };
  button(bConfirmWhatsNew, "bConfirmWhatsNew", kClientWidth - 88, "Y",
         "Confirm What's New and don't show this window again.");
  // The button confirms and never withdraws; withdrawing comes only through an "UnGetIt" link.
  bConfirmWhatsNew->OnClick = [this](TObject*) { bConfirmWhatsNewClick(false); };
  bConfirmWhatsNew->Hide();
  button(bClose, "bClose", kClientWidth - 48, "X", "Close this panel");
  bClose->OnClick = [this](TObject*) { Close(); };

  sibSizeCorner = MakeDialogControl<TSarnImageButton>(
      this, spWhatsNew, "sibSizeCorner", {kClientWidth - 14, kClientHeight - 14, 14, 14}, akRight | akBottom);
  TBitmap corner;
  corner.SetImage(SizeCornerPicture());
  sibSizeCorner->Pictures()->SetGraphic(&corner);
  sibSizeCorner->SetImageCount(1);
  sibSizeCorner->SetCursor(crSizeNWSE);
  sibSizeCorner->Hide();

  // Dragging the panel or the title moves the window, and the corner resizes it.
  fDrag.Attach(spWhatsNew);
  fDrag.Attach(lTitle);
  fDrag.Attach(sibSizeCorner, TDragGrip::Corner);
  // After a user resize, that height becomes the limit fitToPage grows to.
  fDrag.Sized = [this] { fTallest = Height(); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  Loaded();
}

TfWhatsNew::~TfWhatsNew() {
  // This lets the owner drop its pointer before the form is gone.
  if (callbackDestroyed) callbackDestroyed(this);
}

void TfWhatsNew::SetSizeable(bool Value) {
  fSizeable = Value;
  sibSizeCorner->SetVisible(Value);
}

void TfWhatsNew::FormShow(TObject* Sender) {
  if (Xlator) Xlator->Xlate(this);
  // A null Sender only refreshes the content: the place is not restored, the height limit is kept
  // and the page is not reloaded (redisplay is false).
  if (rc && Sender) {
    if (fSizeable)
      rc->RestoreLocation(this, false);
    else
      rc->RestorePosition(this, false);
  }
  if (Sender) fTallest = Height();
  sibSizeCorner->SetVisible(fSizeable);
  // The first navigation afterwards starts from a blank view, and relative links have no base
  // until a page has loaded.
  lastPage.clear();
  UpdateContent(WNList, Sender != nullptr);
}

void TfWhatsNew::FormClose(TObject*, TCloseAction& Action) {
  if (rc) {
    rc->SaveLocation(this);
    // The height kept is the tallest the window may take, not the height of the page it showed last.
    if (fTallest > 0) rc->SetInteger(Name() + QStringLiteral(".CY"), fTallest);
  }
  Action = TCloseAction::caFree;
}

void TfWhatsNew::FormResize(TObject*) {
  // The view keeps on its right and bottom the same margins it has on its left and top. Example:
  // Left 16, Top 48 and a window of 850×700 give 818×604.
  wbWhatsNew->SetBounds(wbWhatsNew->Left(), wbWhatsNew->Top(), Width() - 2 * wbWhatsNew->Left(),
                        Height() - 2 * wbWhatsNew->Top());
}

void TfWhatsNew::UpdateContent(const QList<TWhatsNewPage>& list, bool redisplay) {
  // FormShow passes WNList itself, and assigning a list to itself is skipped.
  if (&list != &WNList) WNList = list;
  // An empty list gets a placeholder page whose date is 0.
  if (WNList.isEmpty()) WNList.append({QStringLiteral("index.html"), 0});
  // An index outside the list falls back to the newest page.
  if (displayThis < 0 || displayThis >= WNList.size()) displayThis = 0;
  const QString page = WNList[displayThis].path;
  lTitle->SetCaption(WhatsNewPageName(page));
  cbWhatsNew->SetVisible(WNList.size() > 1);
  if (cbWhatsNew->Visible()) {
    QStringList names;
    for (const TWhatsNewPage& p : WNList)
      names << WhatsNewPageName(p.path);
    cbWhatsNew->SetItems(names);
    cbWhatsNew->SetItemIndex(displayThis);
  }
  // The window's own confirm button appears only when the chooser does.
  bConfirmWhatsNew->SetVisible(cbWhatsNew->Visible() && !hideConfirmButton);
  if (!redisplay) return;
  if (GlobalImageFiles && GlobalImageFiles->FileExists(page)) {
    // Navigation happens only when the page is not already shown, so re-showing does not reload
    // it; a missing page shows a blank view.
    if (!SameFileOrURL(wbWhatsNew->LocationURL(), page)) wbWhatsNew->Navigate(page);
  } else {
    wbWhatsNew->Navigate(QStringLiteral("about:blank"));
  }
}

void TfWhatsNew::cbWhatsNewChange(TObject* Sender) {
  displayThis = cbWhatsNew->ItemIndex();
  // With the combo as a non-null Sender, the chosen page is loaded.
  FormShow(Sender);
}

void TfWhatsNew::bConfirmWhatsNewClick(bool withdraw) {
  isConfirmed = true;
  // value() yields a page with date 0 for an index out of range, which is the same value a
  // withdrawal sends.
  if (callbackConfirm) callbackConfirm(withdraw ? 0 : WNList.value(displayThis).date);
  Close();
}

void TfWhatsNew::wbWhatsNewBeforeNavigate2(TObject*, const QString& URL, bool& Cancel) {
  FormResize(this);
  const TWhatsNewLinkActions actions{[this](bool withdraw) { bConfirmWhatsNewClick(withdraw); },
                                     [this](const QString& locale) {
                                       if (callbackLanguage) callbackLanguage(locale, false);
                                     }};
  // The program's commands never navigate.
  if (FollowWhatsNewCommand(URL, actions)) {
    Cancel = true;
    return;
  }
  if (URL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) return;
  // Addresses on the web are the view's own: it hands them to the system's browser.
  const QString scheme = QUrl(URL).scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) return;
  const QString path = WhatsNewLinkTarget(URL, lastPage);
  if (path.isEmpty()) { // a link climbing out of the file tree shows nothing
    Cancel = true;
    return;
  }
  if (lastPage.isEmpty()) wbWhatsNew->Navigate(QStringLiteral("about:blank"));
  // InlineURL may set Cancel. When it does, the path counts as loaded: it becomes the base for
  // relative links and the window is fitted to it.
  if (GlobalImageFiles) GlobalImageFiles->InlineURL(wbWhatsNew, path, Cancel);
  if (Cancel) {
    lastPage = path;
    fitToPage();
  }
}

void TfWhatsNew::fitToPage() {
  // With no height limit known yet, or in a maximized window, the size is left alone.
  if (fTallest <= 0 || WindowState() == TWindowState::wsMaximized) return;
  // The chrome is the window's height minus the view's (96 with the margins above). Example:
  // content 300 in a 700-high limit needs 396; content 50 gives 146, raised to 257; content 900
  // gives 996, cut to 700.
  const int needed = Height() - wbWhatsNew->Height() + wbWhatsNew->ContentHeight();
  SetHeight(std::clamp(needed, std::min(kClientHeight, fTallest), fTallest));
}
