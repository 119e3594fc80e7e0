// The tag of an item in a user presentation, chosen from its tile's context menu: whether it shows, its shape,
// its corner of the thumbnail and its colour. The menu opens only on the tiles of "My Presentations".
#include "foundation/xml/XMLModel.h"
#include "content/ContentVocabulary.h"
#include "library/Markers.h"
#include "library/lists/ControlLookup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "uikit/controls/DragPanel.h"

namespace {
// The menu's actions for each shape and each corner, in the order their choice is read.
const struct {
  const char* action;
  TMarkerShape shape;
} kShapeActions[] = {{"aShapeCircle", msCircle}, {"aShapeSquare", msSquare}, {"aShapeNW", msNWTriangle},
                     {"aShapeNE", msNETriangle}, {"aShapeSE", msSETriangle}, {"aShapeSW", msSWTriangle}};
const struct {
  const char* action;
  TMarkerCorner corner;
} kCornerActions[] = {{"aShapeTopLeft", mcTopLeft},
                      {"aShapeTopRight", mcTopRight},
                      {"aShapeBottomLeft", mcBottomLeft},
                      {"aShapeBottomRight", mcBottomRight}};

TAction* Action(TfVelmora& Form, const char* name) {
  return Form.Named<TAction>(QString::fromLatin1(name));
}

// The tile a control belongs to: the control, or its nearest ancestor, that holds the tag shape and an element.
TWinControl* TileOf(TObject* sender) {
  for (auto* c = dynamic_cast<TControl*>(sender); c; c = c->Parent())
    if (auto* tile = dynamic_cast<TWinControl*>(c);
        tile && ElementOf(tile) && GetSubControlByName(tile, QStringLiteral("sDecoration")))
      return tile;
  return nullptr;
}

// Tags are set only on the items of the user's presentations.
bool MayTag(TfVelmora& Form, TObject* sender) {
  TDragPanel* panel = nullptr;
  for (auto* c = dynamic_cast<TControl*>(sender); c && !panel; c = c->Parent())
    panel = dynamic_cast<TDragPanel*>(c);
  const TXMLElement* presentation = panel ? ElementOf(panel) : nullptr;
  return presentation && TileOf(sender) && SameText(presentation->Name(), Form.Content().effectivetagSequence());
}

TWinControl* MenuTile(TfVelmora& Form) {
  return TileOf(Form.Named<TPopupMenu>(QStringLiteral("pmContext"))->PopupComponent());
}

// The menu shows the tag of the tile it opened on.
void ReflectMarker(TfVelmora& Form) {
  TWinControl* tile = MenuTile(Form);
  if (!tile) return;
  const TItemMarker marker = MarkerFromText(ElementOf(tile)->GetAttribute(cv::MARKER));
  Action(Form, "aContextTagItem")->SetChecked(marker.shown);
  Action(Form, "aContextSelectColor")->SetTag(int(marker.color));
  for (const auto& s : kShapeActions)
    if (s.shape == marker.shape) Action(Form, s.action)->SetChecked(true);
  for (const auto& c : kCornerActions)
    if (c.corner == marker.corner) Action(Form, c.action)->SetChecked(true);
}

// The menu's choices become the tile's MARKER, and its shape follows.
void UpdateMarker(TfVelmora& Form) {
  TWinControl* tile = MenuTile(Form);
  if (!tile) return;
  TItemMarker marker;
  marker.shown = Action(Form, "aContextTagItem")->Checked();
  marker.color = uint32_t(Action(Form, "aContextSelectColor")->Tag());
  for (const auto& s : kShapeActions)
    if (Action(Form, s.action)->Checked()) marker.shape = s.shape;
  for (const auto& c : kCornerActions)
    if (Action(Form, c.action)->Checked()) marker.corner = c.corner;
  ElementOf(tile)->SetAttribute(cv::MARKER, MarkerToText(marker));
  Form.setMarkerShape(tile);
}

// The colour dialog starts with the tag's colour; a colour chosen becomes it.
void SelectColor(TfVelmora& Form) {
  auto* dialog = Form.Named<TColorDialog>(QStringLiteral("cdMain"));
  TAction* colour = Action(Form, "aContextSelectColor");
  dialog->SetColor(TColor(colour->Tag()));
  if (!dialog->Execute()) return;
  colour->SetTag(int(dialog->Color()));
  UpdateMarker(Form);
}
} // namespace

void WireMarkers(TfVelmora& Form) {
  auto* menu = Form.Named<TPopupMenu>(QStringLiteral("pmContext"));
  menu->OnPopup = [&Form](TObject*) { ReflectMarker(Form); };
  // The tiles are cloned from the template, their menu and its guard with them.
  auto* tileTemplate = Form.Named<TControl>(QStringLiteral("spDragTemplate"));
  tileTemplate->SetPopupMenu(menu);
  tileTemplate->OnContextPopup = [&Form](TObject* sender, QPoint, bool& handled) { handled = !MayTag(Form, sender); };
  for (const auto& s : kShapeActions)
    Action(Form, s.action)->OnExecute = [&Form](TObject*) { UpdateMarker(Form); };
  for (const auto& c : kCornerActions)
    Action(Form, c.action)->OnExecute = [&Form](TObject*) { UpdateMarker(Form); };
  Action(Form, "aContextTagItem")->OnExecute = [&Form](TObject*) { UpdateMarker(Form); };
  Action(Form, "aContextSelectColor")->OnExecute = [&Form](TObject*) { SelectColor(Form); };
}
