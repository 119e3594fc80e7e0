/*
 * Builds and drives the options dialog around the options component that owns it. buildForm
 * creates a fixed layout. On show, CreatePages styles the form from the XML definition, lists the
 * visible pages and sizes the dialog to the widest page, and the last page is then restored from
 * the registry config. Each selection change goes through tvMainChange to ShowPage, which frees
 * the previous page, measures the new one off-screen, fits the dialog, builds the page into the
 * scroll box and refreshes its values. Closing stores the page title and the window location.
 */
#include "uikit/options/OptionDlg.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WorkArea.h"
#include "uikit/dialogs/DialogParts.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionDialogGeometry.h"
#include "uikit/options/OptionLayout.h"
#include "uikit/options/OptionStyle.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

namespace {

// The registry name under which the selected page's title is kept between sessions.
const QString kPageKey = QStringLiteral("OptionsDlgPage");
// The category given to the OK and Cancel actions; ShowPage frees only actions with an empty
// category, so these two survive page changes.
const QString kButtons = QStringLiteral("Buttons");

// A null element gives an empty title; an element without a Title attribute falls back to its
// Name.
QString titleOf(const TXMLElement* e) {
  if (!e) return QString();
  const QString title = e->GetAttribute(QStringLiteral("Title"));
  return title.isEmpty() ? e->GetAttribute(QStringLiteral("Name")) : title;
}

} // namespace

// od is null when the owner is not an options component; the config, page and callback handlers
// then skip their work.
TOptionDlg::TOptionDlg(TComponent* AOwner) : TForm(AOwner), od(dynamic_cast<TSarnOptionsDlg*>(AOwner)) {
  buildForm();
}

TOptionDlg::~TOptionDlg() {
  // Frees the owned controls, actions and timer along with the form.
  DestroyComponents();
}

void TOptionDlg::buildForm() {
  BeginLoading();
  SetName(QStringLiteral("OptionDlg"));
  SetBorderIcons(0);
  SetCaption(QStringLiteral("Options"));
  SetPosition(TPosition::poMainFormCenter);
  SetClientWidth(418);
  SetClientHeight(279);
  Padding()->SetBounds(2, 2, 2, 2);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

  pCustomTitle = MakeDialogControl<TPanel>(this, this, "pCustomTitle");
  pCustomTitle->SetAlign(TAlign::alTop);
  pCustomTitle->SetHeight(41);
  pCustomTitle->SetBevelOuter(TPanelBevel::bvNone);
  pCustomTitle->SetShowCaption(false);
  sLine = MakeDialogControl<TShape>(this, pCustomTitle, "sLine");
  sLine->SetBounds(8, 33, 400, 4);
  sLine->SetAnchors(akLeft | akTop | akRight);
  lTitle = MakeDialogControl<TLabel>(this, pCustomTitle, "lTitle");
  lTitle->SetBounds(12, 4, 60, 24);

  pMain = MakeDialogControl<TPanel>(this, this, "pMain");
  pMain->SetAlign(TAlign::alClient);
  pMain->SetBevelOuter(TPanelBevel::bvNone);
  pMain->SetShowCaption(false);
  pMain->SetParentColor(true);
  // The main panel fills the form inside the 2-pixel padding and below the title panel: 414 wide
  // and 279 − 4 − 41 = 234 high at design size.
  const int w = ClientWidth() - 4, h = ClientHeight() - 4 - pCustomTitle->Height();
  pMain->SetBounds(2, 2 + pCustomTitle->Height(), w, h);

  tvMain = MakeDialogControl<TTreeView>(this, pMain, "tvMain");
  tvMain->SetBounds(12, 8, 97, h - 16);
  tvMain->SetAnchors(akLeft | akTop | akBottom);
  tvMain->OnChange = [this](TObject* s) { tvMainChange(s); };

  sbMain = MakeDialogControl<TScrollBox>(this, pMain, "sbMain");
  // The scroll box starts 8 pixels right of the tree (12 + 97) and leaves 41 pixels at the bottom
  // for the buttons.
  sbMain->SetBounds(117, 6, w - 117 - 12, h - 6 - 41);
  sbMain->SetAnchors(akLeft | akTop | akRight | akBottom);
  sbMain->SetParentColor(true);
  // Wheel notches are turned into single-line vertical scroll messages.
  sbMain->OnMouseWheelDown = [this](TObject*, TShiftState, QPoint, bool& handled) { sbMainMouseWheel(true, handled); };
  sbMain->OnMouseWheelUp = [this](TObject*, TShiftState, QPoint, bool& handled) { sbMainMouseWheel(false, handled); };

  alOptions = new TActionList(this);
  alOptions->SetName(QStringLiteral("alOptions"));
  auto action = [this](const char* name, const char* caption, TModalResult result) {
    TAction* a =
        MakeDialogAction(this, alOptions, name, QLatin1String(caption), [this, result] { SetModalResult(result); });
    a->SetCategory(kButtons);
    return a;
  };
  aOK = action("aOK", "OK", mrOk);
  aCancel = action("aCancel", "&Cancel", mrCancel);

  auto button = [&](const char* name, TAction* a, int left, TModalResult result) {
    auto* b = MakeDialogControl<TButton>(this, pMain, name);
    b->SetAction(a);
    b->SetBounds(left, h - 33, 75, 25);
    b->SetAnchors(akRight | akBottom);
    b->SetModalResult(result);
    return b;
  };
  // Cancel sits 16 pixels further in from the right margin, which leaves room for the size corner;
  // OK sits 6 pixels to its left (81 − 75).
  bCancel = button("bCancel", aCancel, w - 12 - 16 - 75, mrCancel);
  bCancel->SetCancel(true);
  bOK = button("bOK", aOK, bCancel->Left() - 81, mrOk);
  // InstallOptionDialog replaces this caption with the translated one.
  bOK->SetCaption(QStringLiteral("&OK"));
  bOK->SetDefault(true);

  lSizeCorner = MakeDialogControl<TLabel>(this, pMain, "lSizeCorner");
  // A press, the moves and the release go to cornerDown, cornerMove and cornerUp, which resize a
  // borderless dialog.
  lSizeCorner->SetCaption(QStringLiteral("\u22BF"));
  lSizeCorner->SetAnchors(akRight | akBottom);
  lSizeCorner->SetCursor(crSizeNWSE);
  lSizeCorner->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { cornerDown(b); };
  lSizeCorner->OnMouseMove = [this](TObject*, TShiftState, int, int) { cornerMove(); };
  lSizeCorner->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { cornerUp(); };
  // The custom title panel becomes a handle for dragging the borderless form.
  fTitleDrag.Attach(pCustomTitle);

  tTimer = new TTimer(this);
  tTimer->SetName(QStringLiteral("tTimer"));
  // Starts disabled; ShowPage and measurePage also turn it off around building a page.
  tTimer->SetEnabled(false);
  tTimer->OnTimer = [this](TObject* s) { tTimerTimer(s); };
  Loaded();
}

void TOptionDlg::FormShow(TObject*) {
  // Pages are listed before the saved page is looked up, so the restored index refers to the fresh
  // entries.
  CreatePages();
  // Defaults to the first page, or to no selection when the list is empty.
  int index = tvMain->Count() > 0 ? 0 : -1;
  if (TRegConfig* rc = od ? od->RegConfig() : nullptr) {
    rc->RestoreLocation(this, false);
    KeepFormOnMonitor(this);
    const QString last = rc->GetString(kPageKey);
    // The scan runs from the end, so with duplicate titles the last matching entry is selected; no
    // match keeps the default.
    for (int i = tvMain->Count() - 1; i >= 0; --i)
      if (tvMain->Items()[i] == last) {
        index = i;
        break;
      }
  }
  tvMain->SetItemIndex(index);
}

void TOptionDlg::FormClose(TObject*, TCloseAction&) {
  TRegConfig* rc = od ? od->RegConfig() : nullptr;
  if (!rc) return;
  const int index = tvMain->ItemIndex();
  // With no selection an empty page name is stored.
  rc->SetString(kPageKey, index >= 0 ? tvMain->Items()[index] : QString());
  rc->SaveLocation(this);
}

void TOptionDlg::CreatePages() {
  TXMLElement* root = od ? od->xmlDefinition() : nullptr;
  if (!root) return;
  TXMLElement* title = root->GetFirstElementByName(QStringLiteral("Title"));
  // Any Style other than "Custom" (case-insensitive), including none, uses the system title bar
  // and a sizeable border instead of the drawn title and size corner.
  if (root->GetAttribute(QStringLiteral("Style")).compare(QLatin1String("Custom"), Qt::CaseInsensitive) != 0) {
    SetCaption(titleOf(title));
    pCustomTitle->Hide();
    lSizeCorner->Hide();
    SetBorderStyle(TFormBorderStyle::bsSizeable);
  } else {
    lTitle->SetCaption(titleOf(title));
    ApplyOptionStyle(title, TOptionLookup::Inherited, pCustomTitle->Font(), pCustomTitle);
    sLine->Brush()->SetColor(lTitle->Color());
    sLine->Pen()->SetColor(lTitle->Font()->Color());
    // The separator line sits as far below the label as the label sits below the panel's top, and
    // the panel ends that same distance below the line.
    sLine->SetTop(2 * lTitle->Top() + lTitle->Height());
    pCustomTitle->SetHeight(sLine->Top() + lTitle->Top());
    pCustomTitle->Show();
    lSizeCorner->Show();
    SetBorderStyle(TFormBorderStyle::bsNone);
  }
  pMain->SetParentFont(true);
  ApplyOptionStyle(root, TOptionLookup::Inherited, Font(), this);
  // Pins the corner glyph to the bottom right of its parent, 4 pixels in from the right edge,
  // after the fonts that set its size have been applied.
  lSizeCorner->SetTop(lSizeCorner->Parent()->ClientHeight() - lSizeCorner->Height());
  lSizeCorner->SetLeft(lSizeCorner->Parent()->ClientWidth() - lSizeCorner->Width() - 4);
  applyButtonShortcuts();

  TXMLElement* pages = root->GetFirstElementByName(QStringLiteral("Pages"));
  ApplyOptionStyle(pages, TOptionLookup::Inherited, tvMain->Font(), tvMain);
  ApplyOptionStyle(root->GetFirstElementByName(QStringLiteral("Index")), TOptionLookup::Inherited, tvMain->Font(),
                   tvMain);
  QStringList entries;
  for (int i = 0; pages && i < pages->ElementCount(); ++i) {
    const TXMLElement* page = pages->GetElement(i);
    if (page->Name().compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0 &&
        !TSarnOptionsDlg::BooleanFromValue(page->GetAttribute(QStringLiteral("Hidden"))))
      entries << titleOf(page);
  }
  tvMain->SetItems({});
  tvMain->SetItems(entries);
  // The canvas takes the tree's font so the measured entry widths match how the tree draws them.
  Canvas()->Font()->Assign(tvMain->Font());
  int widest = 0;
  for (const QString& entry : entries)
    widest = std::max(widest, Canvas()->TextWidth(entry));
  // Passes a one-pixel bevel for each side of the list.
  tvMain->SetWidth(OptionIndexWidth(GetSystemMetrics(SM_CXVSCROLL), widest, 1));
  const TOptionPageArea area = OptionPageArea(tvMain->Left(), tvMain->Width(), sbMain->Parent()->ClientWidth());
  sbMain->SetBounds(area.left, sbMain->Top(), area.width, sbMain->Height());
  // With the drawn title, the separator line is stretched to end at the page area's right edge.
  if (pCustomTitle->Visible()) sLine->SetWidth(sbMain->Left() + sbMain->Width() - sLine->Left());
  fWidestPage = widestPage(entries);
  // The dialog takes the widest page's width before a page is measured and laid out in it.
  fitToPage(QSize());
}

// Each named page is built and measured once off-screen, so showing the dialog costs one build per
// visible page.
int TOptionDlg::widestPage(const QStringList& pages) {
  int widest = 0;
  for (const QString& page : pages)
    if (TXMLElement* element = TSarnOptionsDlg::PageFromXML(od->xmlDefinition(), page))
      widest = std::max(widest, measurePage(element).width());
  return widest;
}

QSize TOptionDlg::measurePage(TXMLElement* element) {
  // The page is built out of sight, as wide as the page area, and measured.
  auto* scratch = new TPanel(this);
  // Hidden and parented to the main panel, so its controls can be created and laid out without
  // being shown.
  scratch->SetVisible(false);
  scratch->SetParent(pMain);
  scratch->SetWidth(sbMain->ClientWidth());
  Canvas()->Font()->Assign(Font());
  // The loop below then raises the height to each visible control's bottom plus the list's margin;
  // a control at top 200 that is 30 high, with the list at 12, gives 242.
  QSize extent = ProcessPageControls(scratch, element);
  // The extent counts the controls that set the page's width; every control, pictures too, sets its height.
  for (int i = 0; i < scratch->ControlCount(); ++i)
    if (const TControl* c = scratch->Controls(i); c->Visible())
      extent.setHeight(std::max(extent.height(), c->Top() + c->Height() + tvMain->Left()));
  // Freed from the last control down, so the indices stay valid as the list shrinks; FreeBuilt
  // also frees each control's page shortcut actions.
  while (scratch->ControlCount() > 0)
    FreeBuilt(scratch->Controls(scratch->ControlCount() - 1));
  Free(scratch);
  // The page timer is turned off after the off-screen build, so measuring alone does not leave it
  // running.
  tTimer->SetEnabled(false);
  return extent;
}

void TOptionDlg::applyButtonShortcuts() {
  const TOptionButtonShortcuts shortcuts =
      OptionButtonShortcuts(od->xmlDefinition()->GetAttribute(QStringLiteral("Shortcuts")));
  // Appended to the existing secondary shortcuts, so each call adds the definition's shortcuts
  // again.
  aOK->SecondaryShortCuts() << shortcuts.ok;
  aCancel->SecondaryShortCuts() << shortcuts.cancel;
}

void TOptionDlg::tvMainChange(TObject*) {
  const int index = tvMain->ItemIndex();
  // A cleared selection leaves the current page in place.
  if (index >= 0) ShowPage(tvMain->Items()[index]);
}

void TOptionDlg::ShowPage(const QString& page) {
  // Actions with an empty category belong to the shown page; they are freed from the end so the
  // remaining indices stay valid.
  for (int i = alOptions->ActionCount() - 1; i >= 0; --i)
    if (alOptions->Actions(i)->Category().isEmpty()) Free(alOptions->Actions(i));
  tTimer->SetEnabled(false);
  while (sbMain->ControlCount() > 0)
    Free(sbMain->Controls(sbMain->ControlCount() - 1));
  // A page opens at its top, not at the previous page's scroll offset.
  sbMain->SetVertScrollPosition(0);
  sbMain->SetHorzScrollPosition(0);
  TXMLElement* element = od ? TSarnOptionsDlg::PageFromXML(od->xmlDefinition(), page) : nullptr;
  // An unknown page name gives an empty extent and leaves the page area empty.
  const QSize extent = element ? measurePage(element) : QSize();
  fitToPage(extent);
  // A page taller than the dialog can grow scrolls: it is laid out beside the vertical bar, which takes its room
  // from the page's width, so that no group reaches under the bar and the page never scrolls sideways.
  const int bar = extent.height() > sbMain->Height() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  Canvas()->Font()->Assign(Font());
  if (element) ProcessPageControls(sbMain, element, sbMain->ClientWidth() - bar);
  optionChangeCounter -= 5;
  RefreshPageValues(sbMain);
  optionChangeCounter += 5;
  RefreshPageValues(sbMain);
  // The scrolled area spans the new page.
  sbMain->Realign();
}

void TOptionDlg::fitToPage(QSize extent) {
  // Uses the work area of the monitor the dialog is on, so growth is bounded by that monitor.
  const QRect work = Screen()->MonitorFromRect(BoundsRect()).WorkareaRect;
  TOptionDialogFrame frame;
  frame.areaLeft = sbMain->Left();
  frame.areaTop = sbMain->Top();
  frame.areaHeight = sbMain->Height();
  frame.indexLeft = tvMain->Left();
  frame.titleHeight = lTitle->Height();
  frame.buttonHeight = bOK->Height();
  frame.height = Height();
  // Every page takes the widest page's width, with room for the vertical bar of a page that scrolls: the dialog
  // keeps one width from page to page.
  const TOptionDialogFit fit = OptionDialogFit(
      frame, QSize(std::max(extent.width(), fWidestPage) + GetSystemMetrics(SM_CXVSCROLL), extent.height()),
      work.size());
  // The minimums are set as constraints, so neither the border nor the size corner can shrink the
  // dialog below them.
  Constraints()->SetMinWidth(fit.minimum.width());
  Constraints()->SetMinHeight(fit.minimum.height());
  // Grown to the page, it stays on the work area.
  SetBoundsRect(FitToWorkArea(
      QRect(Left(), Top(), std::max(Width(), fit.minimum.width()), std::max(fit.height, fit.minimum.height())), work,
      true));
}

void TOptionDlg::tTimerTimer(TObject*) {
  const int index = tvMain->ItemIndex();
  if (index < 0 || !od) return;
  const TXMLElement* page = TSarnOptionsDlg::PageFromXML(od->xmlDefinition(), tvMain->Items()[index]);
  const QString command = page ? page->GetAttribute(QStringLiteral("OnTimer")) : QString();
  // Nothing runs unless the shown page has an OnTimer command and the component has a callback;
  // the values are refreshed afterwards because the callback may change them.
  if (command.isEmpty() || !od->CallBack()) return;
  runCallback(command, this);
  RefreshPageValues(sbMain);
}

void TOptionDlg::runCallback(const QString& command, TForm* dialog) {
  // Passes the command, the dialog and the component to the component's callback.
  if (od && od->CallBack()) od->CallBack()(command, dialog, od);
}

void TOptionDlg::sbMainMouseWheel(bool Down, bool& Handled) {
  // Each notch scrolls one line and marks the event handled, so the scroll box does not scroll it
  // a second time.
  sbMain->Perform(WM_VSCROLL, Down ? SB_LINEDOWN : SB_LINEUP, 0);
  Handled = true;
}

void TOptionDlg::ShowHotText(const QString& URL) {
  // The link's URL is shown as plain text in a message box rather than being opened.
  ShowMessageBox(URL, QStringLiteral("Hot Text"), mbPlainBody);
}

void TOptionDlg::cornerDown(TMouseButton Button) {
  // Only a left press on a dialog that is not maximised starts a resize.
  if (Button != TMouseButton::mbLeft || WindowState() == TWindowState::wsMaximized) return;
  // currentDragControl marks a corner drag in progress; cornerMove and cornerUp do nothing without
  // it.
  currentDragControl = lSizeCorner;
  currentDragPos = Screen()->CursorPos();
  fDragStartSize = QSize(Width(), Height());
}

void TOptionDlg::cornerMove() {
  if (currentDragControl != lSizeCorner) return;
  const QPoint offset = Screen()->CursorPos() - currentDragPos;
  if (offset.isNull()) return;
  // For example, a start of 418×279 dragged by (−300, −50), with a 300×250 minimum and a 17-pixel
  // vertical bar, gives max(118, 317) = 317 wide and max(229, 250) = 250 high.
  const QSize size = OptionCornerResize(fDragStartSize, QSize(offset.x(), offset.y()),
                                        QSize(Constraints()->MinWidth(), Constraints()->MinHeight()),
                                        sbMain->VertScrollBarVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0,
                                        sbMain->HorzScrollBarVisible() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  // Only the size changes; the top-left corner stays where it is.
  SetBounds(Left(), Top(), size.width(), size.height());
}

void TOptionDlg::cornerUp() {
  if (currentDragControl != lSizeCorner) return;
  currentDragControl = nullptr;
  // Realigned, then the current page is rebuilt to fit the new size.
  Realign();
  tvMainChange(tvMain);
}

void InstallOptionDialog() {
  TSarnOptionsDlg::SetDialogRunner([](TSarnOptionsDlg& bod) {
    auto* dialog = new TOptionDlg(&bod);
    TModalResult result = mrCancel;
    try {
      const TStringList& captions = bod.TranslatableStrings();
      // The captions come from the component's translatable strings, looked up under the "&OK" and
      // "&Cancel" keys.
      dialog->bOK->SetCaption(captions.Values(QStringLiteral("&OK")));
      dialog->bCancel->SetCaption(captions.Values(QStringLiteral("&Cancel")));
      dialog->fShowDebugHints = bod.fShowDebugHints;
      // The component's default size is applied only when its area is at least 500 square pixels;
      // 0×0, for example, keeps the design size.
      if (bod.defaultWidth() * bod.defaultHeight() >= 500) {
        dialog->SetWidth(bod.defaultWidth());
        dialog->SetHeight(bod.defaultHeight());
      }
      result = dialog->ShowModal();
    } catch (...) {
      // The dialog is freed on both the failing and the normal path, so it never outlives the
      // runner.
      Free(dialog);
      throw;
    }
    Free(dialog);
    return result;
  });
}
