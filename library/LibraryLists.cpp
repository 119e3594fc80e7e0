#include "library/LibraryLists.h"

#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/lists/ControlLookup.h"
#include "library/lists/MarkerShape.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/templates/TemplateClone.h"

#include <algorithm>

namespace {
const QString kCaptionName = QStringLiteral("lCaption");

template <class T> T* Sub(const TWinControl* control, const char* name) {
  return dynamic_cast<T*>(GetSubControlByName(control, QString::fromLatin1(name)));
}

intptr_t TagOf(TXMLElement* e) {
  return reinterpret_cast<intptr_t>(e);
}

TDragPanel* PanelAt(const TLibraryListBox& list, int i) {
  const QString name = list.Box->Name() + '_' + QString::number(i);
  for (int c = 0; c < list.Box->ControlCount(); ++c)
    if (auto* p = dynamic_cast<TDragPanel*>(list.Box->Controls(c)); p && p->Name() == name) return p;
  auto* panel = new TDragPanel(list.Box->Owner());
  panel->SetName(name);
  panel->SetBevelOuter(TPanelBevel::bvNone);
  panel->SetAlign(TAlign::alTop);
  panel->SetAutoWrap(true);
  panel->SetHangingIndent(list.HangingIndent);
  panel->SetParent(list.Box);
  panel->OnDragOver = list.Box->OnDragOver;
  panel->OnDragDrop = list.Box->OnDragDrop;
  auto* info = dynamic_cast<TPanel*>(GetTemplateClone(list.InfoTemplate, QString(), panel));
  if (info) {
    info->SetAlign(TAlign::alNone);
    info->Show();
    panel->SetInfoArea(info);
  }
  panel->SetHeight(list.InfoTemplate->Height());
  panel->SetActive(true);
  panel->SetActive(false);
  return panel;
}

// The text panel of a group without tiles (the search summary, the favourites text, the blank presentation).
void ShowTextPanel(TDragPanel* panel, const TGroupModel& group) {
  const QString name = panel->Name() + '_' + kCaptionName;
  TSarnPanel* text = nullptr;
  for (int c = 0; c < panel->ControlCount(); ++c)
    if (panel->Controls(c)->Name() == name) text = dynamic_cast<TSarnPanel*>(panel->Controls(c));
  if (group.textPanel == tpNone || !group.tiles.empty()) {
    Free(text);
    return;
  }
  if (!text) {
    text = new TSarnPanel(panel->Owner());
    text->SetName(name);
    text->SetParent(panel);
  }
  text->SetBevelOuter(TPanelBevel::bvNone);
  text->SetParentColor(true);
  text->SetAlignment(TAlignment::taLeftJustify);
  text->Font()->SetStyle(text->Font()->Style() | fsItalic);
  text->Font()->SetColor(clWhite);
  text->SetCaption(group.text);
  text->SetTag(panel->Tag());
  const int infoWidth = panel->InfoArea() ? panel->InfoArea()->Width() : 0;
  text->SetBounds(0, 0, std::max(40, panel->Width() - infoWidth - 10), panel->Height());
}

void ShowMarkers(TDragPanel* panel, const TGroupModel& group) {
  TPanel* info = panel->InfoArea();
  if (!info) return;
  // The name's back shape and the order-changed label show only for a tile that asks for them.
  if (auto* back = Sub<TShape>(info, "sNameBack")) {
    back->Brush()->SetStyle(bsClear);
    back->Hide();
  }
  if (auto* order = Sub<TControl>(info, "lOrderChangedLabel")) order->Hide();
  for (int c = 0; c < info->ControlCount(); ++c) {
    TControl* control = info->Controls(c);
    const qsizetype at = control->Name().indexOf(QStringLiteral("Visible"));
    if (at < 0) continue;
    QString kind = control->Name().mid(at + 7);
    if (const qsizetype cut = kind.indexOf(QStringLiteral("_Clone_")); cut >= 0) kind.truncate(cut);
    control->SetVisible(!group.pseudo && group.markers.contains(kind));
  }
  if (auto* favorite = Sub<TSarnImageButton>(info, "sibPresentationFavoriteVisibleDupable")) {
    favorite->SetVisible(group.favoriteButton);
    if (group.favoriteButton)
      favorite->SetButtonState(group.favorite ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  }
}

void ShowTile(const TLibraryListBox& list, TWinControl* tile, const TTileModel& t, bool reload) {
  tile->SetTag(TagOf(t.item));
  tile->SetHint(t.hint);
  tile->SetShowHint(true);
  if (auto* title = Sub<TSarnLabel>(tile, "lDropTitle")) {
    title->SetCaption(t.title);
    if (list.Colors) title->Font()->SetColor(list.Colors->ContrastColorBiasWhite(t.back));
  }
  if (auto* back = Sub<TShape>(tile, "sDropBack")) {
    back->Brush()->SetColor(t.back);
    back->Pen()->SetColor(t.back);
  }
  auto* image = Sub<TImage>(tile, "iDrop");
  if (image && list.Cache && (reload || image->Tag() != TagOf(t.item))) {
    image->SetTag(TagOf(t.item));
    if (list.NoWait)
      list.Cache->GetThumbnailNoWait(t.thumbnail, list.Thumbnail, image->Picture());
    else if (TPicture* picture = list.Cache->GetThumbnail(t.thumbnail, list.Thumbnail))
      image->Picture()->Assign(picture);
  }
  SetMarkerShape(Sub<TSarnShape>(tile, "sDecoration"), image, t.marker);
  if (auto* favorite = Sub<TSarnImageButton>(tile, "sibFavorite")) {
    favorite->SetVisible(t.favoriteButton && favorite->Enabled());
    if (t.favoriteButton) {
      favorite->BringToFront();
      favorite->SetButtonState(t.favorite ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    }
  }
  const QString maskName = QStringLiteral("di_") + tile->Name();
  TImage* mask = nullptr;
  for (int c = 0; c < tile->ControlCount(); ++c)
    if (tile->Controls(c)->Name() == maskName) mask = dynamic_cast<TImage*>(tile->Controls(c));
  if (t.disabled && !mask && list.DisableMask) {
    mask = new TImage(tile);
    mask->SetName(maskName);
    mask->SetParent(tile);
    mask->SetAlign(TAlign::alClient);
    mask->SetStretch(true);
    mask->Picture()->Assign(list.DisableMask);
    mask->BringToFront();
  } else if (!t.disabled && mask)
    Free(mask);
  tile->SetVisible(t.visible);
}

void ReleaseTile(const TLibraryListBox& list, TWinControl* tile) {
  if (auto* image = Sub<TImage>(tile, "iDrop"); image && list.Cache) {
    list.Cache->ReleasePicture(image->Picture());
    image->SetTag(0);
  }
  ReturnTemplateClone(list.TileTemplate, tile);
}

void ShowTiles(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group, bool rebuild) {
  QList<TWinControl*> tiles = PanelTiles(panel);
  for (size_t i = 0; i < group.tiles.size(); ++i) {
    TWinControl* tile = i < size_t(tiles.size()) ? tiles[int(i)] : nullptr;
    if (!tile) {
      tile = dynamic_cast<TWinControl*>(GetTemplateClone(list.TileTemplate, QString(), panel));
      if (!tile) return;
      tile->Show();
    }
    ShowTile(list, tile, group.tiles[i], rebuild);
  }
  for (qsizetype i = qsizetype(group.tiles.size()); i < tiles.size(); ++i)
    ReleaseTile(list, tiles[i]);
}
} // namespace

QList<TDragPanel*> GroupPanels(const TWinControl* box) {
  QList<TDragPanel*> panels;
  for (int c = 0; box && c < box->ControlCount(); ++c)
    if (auto* p = dynamic_cast<TDragPanel*>(box->Controls(c))) panels << p;
  return panels;
}

QList<TWinControl*> PanelTiles(const TDragPanel* panel) {
  QList<TWinControl*> tiles;
  for (int c = 0; c < panel->ControlCount(); ++c) {
    auto* tile = dynamic_cast<TWinControl*>(panel->Controls(c));
    if (!tile || tile == panel->InfoArea() || tile->Name().contains(QStringLiteral("_info_")) ||
        tile->Name().endsWith('_' + kCaptionName))
      continue;
    tiles << tile;
  }
  return tiles;
}

int ShowGroups(const TLibraryListBox& list, const std::vector<TGroupModel>& groups, int continueAt, bool rebuildTiles,
               bool isFinal, const QString&) {
  int i = continueAt;
  for (const TGroupModel& group : groups) {
    TDragPanel* panel = PanelAt(list, i++);
    const bool changed = panel->Tag() != TagOf(group.group);
    panel->SetTag(TagOf(group.group));
    if (panel->InfoArea()) panel->InfoArea()->SetTag(TagOf(group.group));
    panel->SetActiveColor(group.active);
    panel->SetInactiveColor(group.inactive);
    panel->SetActive(panel->Active());
    ShowMarkers(panel, group);
    ShowTiles(list, panel, group, rebuildTiles || changed);
    ShowTextPanel(panel, group);
    const TAdjustColor bias = [&list](TColor c, bool) {
      return list.Colors ? list.Colors->ContrastColorBias(c) : clWhite;
    };
    const bool textOnly = group.textPanel != tpNone && group.tiles.empty();
    panel->SetTitle(textOnly ? QString(kTitleClear) : group.caption, bias);
    panel->SetVisible(group.visible);
  }
  if (!isFinal) return i;
  const QList<TDragPanel*> panels = GroupPanels(list.Box);
  for (TDragPanel* panel : panels) {
    const QString name = panel->Name();
    const int index = name.mid(name.lastIndexOf('_') + 1).toInt();
    if (index >= i) TidySubPanel(list.Tidy, list.TileTemplate, panel, true);
  }
  return i;
}

void SizeTiles(TWinControl* box, QSize tile) {
  int top = 0;
  for (TDragPanel* panel : GroupPanels(box)) {
    if (TPanel* info = panel->InfoArea()) {
      int w = tile.width() * (tile.height() <= 74 ? 2 : 1);
      info->SetBounds(info->Left(), info->Top(), (w / 5 + 1) * 5, tile.height());
    }
    for (TWinControl* t : PanelTiles(panel))
      t->SetBounds(t->Left(), t->Top(), tile.width(), tile.height());
    panel->SetTop(top);
    panel->Realign();
    int bottom = 0;
    for (int c = 0; c < panel->ControlCount(); ++c)
      if (TControl* child = panel->Controls(c); child->Visible())
        bottom = std::max(bottom, child->Top() + child->Height());
    panel->SetHeight(std::max(bottom, 1));
    if (panel->Visible()) top += panel->Height();
  }
  box->Realign();
}
