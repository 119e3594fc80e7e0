// The window's own chrome: it has no system border, so the title bar, the sizing borders and corners and the
// moving of the window by the mouse are made here, with the menu and system-menu buttons, the about box, the
// wheel of the lists, the placement of hints and the re-layout after the window was moved or sized.
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "library/ListsView.h"
#include "library/AlbumsView.h"
#include "library/FeatureSetsView.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/controls/WheelLines.h"
#include "uikit/dialogs/AboutBox.h"

#include <QFontMetrics>
#include <chrono>

namespace {

// The controls the mouse moves or sizes the window by, and what each grips.
const struct {
  // The control's object name, resolved through Named both when wiring and on each press.
  const char* Name;
  TDragGrip Grip;
} kGrips[] = {{"spTitle", TDragGrip::Window},
              {"lTitle", TDragGrip::Title},
              {"lProductName", TDragGrip::Window},
              {"iSizeCorner", TDragGrip::Corner},
              {"pSizeCorner", TDragGrip::Corner},
              {"pSizeBorderBL1", TDragGrip::BottomLeft},
              {"pSizeBorderBL2", TDragGrip::BottomLeft},
              {"pSizeBorderB", TDragGrip::Bottom},
              {"pSizeBorderB2", TDragGrip::Bottom},
              {"pSizeBorderR", TDragGrip::Right},
              {"pSizeBorderL", TDragGrip::Left},
              {"psizeBorderL2", TDragGrip::Left},
              {"pSizeBorderL3", TDragGrip::Left},
              {"pSizeBorderT", TDragGrip::Top}};

// The lists whose wheel scrolls one line a notch.
const char* const kWheelBoxes[] = {"sbSequences", "sbMovies", "sbPictures", "sbPresentations"};

// Uses the steady clock, which does not jump when the system time is set, so the differences
// between two calls are true intervals for the system-menu click timing.
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The height of a list's content: the lowest bottom of its tiles, with its frame.
int ContentHeight(const TWinControl* box) {
  // The bottom starts at 0, so an empty list's height is its frame alone.
  int bottom = 0;
  for (int i = 0; i < box->ControlCount(); ++i)
    bottom = std::max(bottom, box->Controls(i)->Top() + box->Controls(i)->Height());
  // For example, tiles ending at 220 and 180, a box 300 high with a client height of 296: 220 + 4
  // = 224.
  return bottom + (box->Height() - box->ClientHeight());
}

} // namespace

// Searches kGrips by name on every call; a sender not listed there, such as the form itself (which
// WireTitleBar also wires), grips the whole window.
TDragGrip TfVelmora::GripOf(TObject* Sender) {
  for (const auto& g : kGrips)
    if (Named<TControl>(QString::fromLatin1(g.Name)) == Sender) return g.Grip;
  return TDragGrip::Window;
}

void TfVelmora::FormMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  // The viewer's fade is finished before the press is handled, ignored or not.
  if (iMain) iMain->FadeComplete();
  if (Chrome().Drag.Press(Sender, GripOf(Sender), QPoint(X, Y)).Ignored) return;
  // The height of the user's presentations is remembered at the press so that each move can size
  // the lists from where the drag began.
  Chrome().SequencesHeight = Lists().UsersPresentationsHeight();
}

void TfVelmora::FormMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  TFormDrag& drag = Chrome().Drag;
  // A move that does not place the window changes nothing.
  const TWindowDrag::TMove move = drag.Move(Sender, QPoint(X, Y));
  if (!move.Place) return;
  FeatureSets().CloseNameList();
  // The height before Place is kept so that the change can be measured: 600 before and 650 after
  // gives 50.
  const int height = Height();
  drag.Place(move.Delta);
  // Only drags that move the bottom edge resize the lists.
  if (DragMovesBottom(drag.State())) AdjustSequencesForDrag(Height() - height);
  if (debugMode >= 2) ShowConfirmSize(dynamic_cast<TControl*>(Sender));
}

// Takes the first visible list in the order presentations, movies, pictures; when none is visible,
// height and content stay 0.
void TfVelmora::AdjustSequencesForDrag(int dy) {
  int height = 0, content = 0;
  for (const char* name : {"sbPresentations", "sbMovies", "sbPictures"})
    if (auto* box = Named<TWinControl>(QString::fromLatin1(name)); box->Visible()) {
      height = box->Height();
      content = ContentHeight(box);
      break;
    }
  Lists().SetUsersPresentationsHeight(SequencesHeightForDrag(dy, height, content, Chrome().SequencesHeight));
}

// Measures the viewer's image when the viewer page is shown, and otherwise the page area.
void TfVelmora::ShowConfirmSize(TControl* control) {
  TControl* viewer = iMain;
  if (!Viewer().Page()->Visible()) viewer = pArea;
  auto* label = Named<TControl>(QStringLiteral("lConfirmSize"));
  label->SetCaption(Format(QStringLiteral("%d @ %d: (%d,%d),%d x %d (%d,%d),%d x %d"),
                           {int(++Chrome().ConfirmSizeCount), int(control ? control->Tag() : 0), Left(), Top(), Width(),
                            Height(), viewer ? viewer->Left() : 0, viewer ? viewer->Top() : 0,
                            viewer ? viewer->Width() : 0, viewer ? viewer->Height() : 0}));
  label->Show();
}

void TfVelmora::FormMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  // Nothing is re-laid unless Release reports the end of a press it was tracking.
  if (!Chrome().Drag.Release(QPoint(X, Y))) return;
  // Tiles, album size and the badge are laid out again for the new size; the movie image is
  // repainted only on the movies page.
  RealignScreen();
  if (currentPage == riMovies && iMain && iMain->Visible()) iMain->Invalidate();
  Viewer().RedrawMovieFrame();
}

void TfVelmora::spTitleDblClick(TObject*) {
  // The drag is told of the double click before maximise is toggled.
  Chrome().Drag.DoubleClick();
  Named<TAction>(QStringLiteral("aMaximize"))->Execute();
}

// --- The title.

void TfVelmora::lTitleClick(TObject*) {
  // The item's information opens only from the hot title, and only while the drag state is still
  // wdsPending.
  if (lTitle->Tag() != tmHot || Chrome().Drag.State() != wdsPending) return;
  Info().ToggleItemInfo();
}

void TfVelmora::lTitleHover(bool entered) {
  // Hover colouring applies only to the hot title; leaving returns it to white.
  if (lTitle->Tag() == tmHot) lTitle->Font()->SetColor(entered ? TColor(0x0009C2FF) : clWhite);
}

void TfVelmora::spTitleResize(TObject*) {
  // The search box as wide as the control panel, beside it; the panel may not be re-aligned yet when the title
  // bar is, so its left is taken from the right edge both share.
  TSearchView& search = Search();
  // With the title bar at left 0 and 1000 wide and the control panel 200 wide, controlLeft is 800,
  // and the search box begins 200 plus both right margins further left.
  const int controlLeft = spTitle->Left() + spTitle->Width() - spControl->Width();
  search.PlaceBox(controlLeft - spControl->Width() - spAreaContainer->Margins()->Right() - pArea->Margins()->Right(),
                  spControl->Width(), spTitle->Height());
  // The title hides when it does not fit beside the search summary, and is left-aligned while the
  // summary shows.
  lTitle->SetVisible(search.TitleFitsBesideSummary());
  lTitle->SetAlignment(search.SummaryVisible() ? TAlignment::taLeftJustify : TAlignment::taCenter);
  search.FitSummary(QSize(lTitle->Width(), lTitle->Height()), defaultTitleFontSize);
}

void TfVelmora::lTitleResize(TObject*) {
  // A default size of 0 or less means no fitting is done on resize.
  if (defaultTitleFontSize > 0) FitLabelFontToWidth(defaultTitleFontSize);
}

void TfVelmora::resetTitleCaption(TTitleMode mode, const QString& overrideText) {
  // On the feature set page the default mode becomes the instruction style.
  if (mode == tmDefault && currentPage == riFeatureSet) mode = tmInstruction;
  // An override text replaces the page's title; either is translated.
  QString text = Xlate(overrideText.isEmpty() ? pages.Title(currentPage) : overrideText);
  if (mode == tmHot) text += QStringLiteral("   [ \u2139 ]");
  // The tag holds the mode, which lTitleClick and lTitleHover read.
  lTitle->SetTag(mode);
  TFont* font = lTitle->Font();
  font->SetColor(mode == tmInstruction ? TColor(0x006FFE6F) : clWhite);
  font->SetStyle(mode == tmInstruction ? fsItalic : fsBold);
  lTitle->SetCursor(mode == tmHot ? crHandPoint : crArrow);
  lTitle->SetCaption(text);
  // Fitting follows the caption, since the new text and style change its width.
  FitLabelFontToWidth(defaultTitleFontSize);
}

// Starts at the given size but never below 7, then shrinks one point at a time until the caption
// fits the width between the margins; at 7 it stops, even if the caption still overflows.
void TfVelmora::FitLabelFontToWidth(int size) {
  constexpr int kSmallestTitleFont = 7;
  const int room = lTitle->Width() - lTitle->Margins()->Left() - lTitle->Margins()->Right();
  TFont* font = lTitle->Font();
  font->SetSize(std::max(size, kSmallestTitleFont));
  while (font->Size() > kSmallestTitleFont && QFontMetrics(font->ToQFont()).horizontalAdvance(lTitle->Caption()) > room)
    font->SetSize(font->Size() - 1);
}

// --- Menus and the about box.

void TfVelmora::aMenuExecute(TObject* Sender) {
  // The action checks itself and the button follows it: checked, the menu opens; unchecked, the button is up.
  auto* button = Named<TSarnImageButton>(QStringLiteral("sibMenu"));
  // The button's down state follows the action's check, and sibMenuClick opens the menu only while
  // the button is down.
  button->SetDown(Named<TAction>(QStringLiteral("aMenu"))->Checked());
  sibMenuClick(Sender);
}

void TfVelmora::sibMenuClick(TObject* Sender) {
  auto* button = Named<TSarnImageButton>(QStringLiteral("sibMenu"));
  if (!button->Down()) return;
  // The click is counted on the sender, or on the button when there is none.
  TrackControlEvent(Sender ? Sender : button);
  // The system menu's click tracking is told that another menu opened.
  Chrome().SysMenu.OtherMenuOpened();
  // The menu opens under the button's bottom-left corner.
  const QPoint at = button->ClientToScreen(QPoint(0, button->Height()));
  Named<TPopupMenu>(QStringLiteral("pmMain"))->Popup(at.x(), at.y());
}

void TfVelmora::aSysMenuExecute(TObject* Sender) {
  auto* button = Named<TSarnImageButton>(QStringLiteral("sibSysMenu"));
  // Goes on while the button is down, or when an action is the sender; the right-click wiring
  // passes the aSysMenu action, so it gets through with the button up.
  if (!button->Down() && !dynamic_cast<TBasicAction*>(Sender)) return;
  TSysMenuClicks& clicks = Chrome().SysMenu;
  // The time of this click decides whether it closes the program, releases the button or opens the
  // menu.
  switch (clicks.Click(MonotonicMs())) {
  case TSysMenuClicks::CloseProgram:
    Named<TAction>(QStringLiteral("aClose"))->Execute();
    return;
  case TSysMenuClicks::Release:
    button->SetDown(false);
    return;
  case TSysMenuClicks::Open:
    break;
  }
  // The opening and the closing of the popup are each stamped with the time for TSysMenuClicks.
  clicks.Opened(MonotonicMs());
  const QPoint at = button->ClientToScreen(QPoint(0, button->Height() + 1));
  Named<TPopupMenu>(QStringLiteral("pmSys"))->Popup(at.x(), at.y());
  clicks.Closed(MonotonicMs());
  button->SetDown(false);
}

void TfVelmora::aMenuAboutExecute(TObject*) {
  // A single space clears the about box's splash text.
  abMain->SetSplashMessage(QStringLiteral(" "));
  // The content level is read only when the movies XML is loaded; without it, or with an empty
  // level, no suffix is shown.
  const QString level =
      Content().MoviesXML ? Content().MoviesXML->GetAttribute(QStringLiteral("CONTENT-LEVEL")) : QString();
  if (!level.isEmpty()) {
    abMain->VersionSuffix = Format(Xlate(QStringLiteral("; Content version %s")), {level});
    abMain->VersionFormat = QStringLiteral("111");
  } else {
    // The suffix is cleared so that an earlier content version does not remain in the box.
    abMain->VersionSuffix.clear();
  }
  abMain->Execute();
}

// --- The wheel, hints, the re-layout and the play tracker.

void TfVelmora::OnShowHint(QString&, bool&, THintInfo& HintInfo) {
  // Walks up from the hinted control to the first ancestor with a nonzero Tag or that is an image
  // button; if there is none, the hinted control itself anchors the hint.
  TControl* anchor = HintInfo.HintControl;
  for (TControl* c = anchor; c; c = c->Parent())
    if (c->Tag() != 0 || dynamic_cast<TSarnImageButton*>(c)) {
      anchor = c;
      break;
    }
  // The hint is placed under the anchor's bottom-left corner; a null hint control leaves the
  // position as it was.
  if (anchor) HintInfo.HintPos = anchor->ClientToScreen(QPoint(0, anchor->Height()));
}

void TfVelmora::RealignScreen() {
  Lists().SizeAllTiles();
  AlbumsView().SetAlbumSize();
  Lists().PlacePanelBadgeAgain();
}

// --- Wiring.

void WireTitleBar(TfVelmora& Form) {
  // Form is captured by reference, so these handlers need the form to outlive the controls that
  // call them.
  auto down = [&Form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Form.FormMouseDown(Sender, Button, Shift, X, Y);
  };
  auto move = [&Form](TObject* Sender, TShiftState Shift, int X, int Y) { Form.FormMouseMove(Sender, Shift, X, Y); };
  auto up = [&Form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Form.FormMouseUp(Sender, Button, Shift, X, Y);
  };
  // A grip control gets all three mouse handlers, so a press, its moves and its release reach the
  // same drag.
  auto grip = [&](TControl* control) {
    control->OnMouseDown = down;
    control->OnMouseMove = move;
    control->OnMouseUp = up;
  };
  // Dragging the title of a maximised window: it takes its normal size where it is and follows the mouse.
  Form.Chrome().Drag.Restore = [&Form] {
    // Updates of the page area are deferred around the change so the restore is painted once.
    Form.DeferUpdate(Form.pArea);
    const QPoint corner = Form.BoundsRect().topLeft();
    // The top-left corner is kept, maximise is unchecked and normal mode set, and the bounds are
    // then set at that corner with the size read after the mode change.
    Form.Named<TAction>(QStringLiteral("aMaximize"))->SetChecked(false);
    Form.SetScreenMode(smNormal);
    Form.SetBounds(corner.x(), corner.y(), Form.Width(), Form.Height());
    Form.DeferUpdateEnd(Form.pArea);
  };
  // The form itself grips too; GripOf gives it Window.
  grip(&Form);
  for (const auto& g : kGrips)
    grip(Form.Named<TControl>(QString::fromLatin1(g.Name)));
  Form.Named<TControl>(QStringLiteral("iSizeCorner"))->SetCursor(crSizeNWSE);
  for (const char* name : {"spTitle", "lTitle", "lProductName"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnDblClick = [&Form](TObject* Sender) {
      Form.spTitleDblClick(Sender);
    };
  for (const char* name : {"lTitle", "lProductName"}) {
    auto* label = Form.Named<TControl>(QString::fromLatin1(name));
    label->OnMouseEnter = [&Form](TObject*) { Form.lTitleHover(true); };
    label->OnMouseLeave = [&Form](TObject*) { Form.lTitleHover(false); };
    label->OnResize = [&Form](TObject* Sender) { Form.lTitleResize(Sender); };
  }
  Form.spTitle->OnResize = [&Form](TObject* Sender) {
    // Resizes that arrive while the window is being destroyed are ignored.
    if (!Form.IsDestroying()) Form.spTitleResize(Sender);
  };
  Form.lTitle->OnClick = [&Form](TObject* Sender) { Form.lTitleClick(Sender); };
  Form.Named<TAction>(QStringLiteral("aMenu"))->OnExecute = [&Form](TObject* Sender) { Form.aMenuExecute(Sender); };
  Form.Named<TAction>(QStringLiteral("aSysMenu"))->OnExecute = [&Form](TObject* Sender) {
    Form.aSysMenuExecute(Sender);
  };
  Form.Named<TControl>(QStringLiteral("sibSysMenu"))->OnMouseUp = [&Form](TObject*, TMouseButton Button, TShiftState,
                                                                          int, int) {
    // Only the right button opens the system menu from here.
    if (Button == TMouseButton::mbRight) Form.aSysMenuExecute(Form.Named<TAction>(QStringLiteral("aSysMenu")));
  };
  Form.Named<TAction>(QStringLiteral("aMenuAbout"))->OnExecute = [&Form](TObject* Sender) {
    Form.aMenuAboutExecute(Sender);
  };
  // Each of these lists scrolls one line per wheel notch.
  for (const char* name : kWheelBoxes)
    ScrollOneLineANotch(Form.Named<TControl>(QString::fromLatin1(name)));

  // The title names the item shown (the placeholder names nothing).
  Form.fTitleFollowsItem.emplace(Form.Content().Current().Changed(), [&Form](const TItemChange& change) {
    // Only a change with a show whose use is non-empty updates the title.
    if (change.show && !change.show->use.isEmpty()) Form.UpdateItemTitle();
  });
}
