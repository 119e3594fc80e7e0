// The tag of an item in a user presentation, chosen from its tile's context menu: whether it shows, its shape,
// its corner of the thumbnail and its colour. The menu opens only on the tiles of "My Presentations".
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "content/ProgramServices.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "library/Markers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"

namespace {
// The menu's actions for each shape and each corner, in the order their choice is read.
const struct {
  const char* action;
  TMarkerShape shape;
} kMarkerShapeActions[] = {{"aShapeCircle", msCircle}, {"aShapeSquare", msSquare}, {"aShapeNW", msNWTriangle},
                           {"aShapeNE", msNETriangle}, {"aShapeSE", msSETriangle}, {"aShapeSW", msSWTriangle}};
const struct {
  const char* action;
  TMarkerCorner corner;
} kMarkerCornerActions[] = {{"aShapeTopLeft", mcTopLeft},
                            {"aShapeTopRight", mcTopRight},
                            {"aShapeBottomLeft", mcBottomLeft},
                            {"aShapeBottomRight", mcBottomRight}};

// The tile a control belongs to: the control, or its nearest ancestor, that holds the tag shape and an element.
TWinControl* TileOf(TObject* sender) {
  for (auto* c = dynamic_cast<TControl*>(sender); c; c = c->Parent())
    if (auto* tile = dynamic_cast<TWinControl*>(c);
        tile && ElementOf(tile) && GetSubControlByName(tile, QStringLiteral("sDecoration")))
      return tile;
  return nullptr;
}

TAction* Action(TForm& Form, const char* name) {
  return Form.Named<TAction>(QString::fromLatin1(name));
}

TWinControl* MenuTile(TForm& Form) {
  return TileOf(Form.Named<TPopupMenu>(QStringLiteral("pmContext"))->PopupComponent());
}
} // namespace

bool TListsView::MayTag(TObject* sender) {
  TDragPanel* panel = nullptr;
  for (auto* c = dynamic_cast<TControl*>(sender); c && !panel; c = c->Parent())
    panel = dynamic_cast<TDragPanel*>(c);
  const TXMLElement* presentation = panel ? ElementOf(panel) : nullptr;
  return presentation && TileOf(sender) && SameText(presentation->Name(), fProgram.Content().effectivetagSequence());
}

void TListsView::ReflectMarker() {
  TWinControl* tile = MenuTile(fForm);
  if (!tile) return;
  const TItemMarker marker = MarkerFromText(ElementOf(tile)->GetAttribute(cv::MARKER));
  Action(fForm, "aContextTagItem")->SetChecked(marker.shown);
  Action(fForm, "aContextSelectColor")->SetTag(int(marker.color));
  for (const auto& s : kMarkerShapeActions)
    if (s.shape == marker.shape) Action(fForm, s.action)->SetChecked(true);
  for (const auto& c : kMarkerCornerActions)
    if (c.corner == marker.corner) Action(fForm, c.action)->SetChecked(true);
}

void TListsView::UpdateMarker() {
  TWinControl* tile = MenuTile(fForm);
  if (!tile) return;
  TItemMarker marker;
  marker.shown = Action(fForm, "aContextTagItem")->Checked();
  marker.color = uint32_t(Action(fForm, "aContextSelectColor")->Tag());
  for (const auto& s : kMarkerShapeActions)
    if (Action(fForm, s.action)->Checked()) marker.shape = s.shape;
  for (const auto& c : kMarkerCornerActions)
    if (Action(fForm, c.action)->Checked()) marker.corner = c.corner;
  ElementOf(tile)->SetAttribute(cv::MARKER, MarkerToText(marker));
  fProgram.Content().UserDataChanged();
  setMarkerShape(tile);
}

void TListsView::SelectMarkerColor() {
  auto* dialog = fForm.Named<TColorDialog>(QStringLiteral("cdMain"));
  TAction* colour = Action(fForm, "aContextSelectColor");
  dialog->SetColor(TColor(colour->Tag()));
  if (!dialog->Execute()) return;
  colour->SetTag(int(dialog->Color()));
  UpdateMarker();
}

void WireMarkerMenu(TForm& Form, TListsView& view) {
  auto* menu = Form.Named<TPopupMenu>(QStringLiteral("pmContext"));
  menu->OnPopup = [&view](TObject*) { view.ReflectMarker(); };
  // The tiles are cloned from the template, their menu and its guard with them.
  auto* tileTemplate = Form.Named<TControl>(QStringLiteral("spDragTemplate"));
  tileTemplate->SetPopupMenu(menu);
  tileTemplate->OnContextPopup = [&view](TObject* sender, QPoint, bool& handled) { handled = !view.MayTag(sender); };
  for (const auto& s : kMarkerShapeActions)
    Action(Form, s.action)->OnExecute = [&view](TObject*) { view.UpdateMarker(); };
  for (const auto& c : kMarkerCornerActions)
    Action(Form, c.action)->OnExecute = [&view](TObject*) { view.UpdateMarker(); };
  Action(Form, "aContextTagItem")->OnExecute = [&view](TObject*) { view.UpdateMarker(); };
  Action(Form, "aContextSelectColor")->OnExecute = [&view](TObject*) { view.SelectMarkerColor(); };
}
