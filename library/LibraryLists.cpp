#include "library/LibraryLists.h"

#include "foundation/imagecache/ImageCache.h"
#include "foundation/log/Log.h"
#include "foundation/xml/XMLModel.h"
#include "uikit/controls/ControlLookup.h"
#include "library/NearPanels.h"
#include "library/NearTiles.h"
#include "library/lists/MarkerHints.h"
#include "library/lists/MarkerShape.h"
#include "library/lists/TextFit.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnShape.h"
#include "uikit/templates/TemplateClone.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <algorithm>

namespace {
const QString kCaptionName = QStringLiteral("lCaption");
constexpr int kCaptionLines = 2;

intptr_t TagOf(TXMLElement* e) {
  return reinterpret_cast<intptr_t>(e);
}

// The box's panels by name.
using TPanelsByName = QHash<QString, TDragPanel*>;

// The panel at an index, made bare when the box has none (made tells which).
TDragPanel* PanelAt(const TLibraryListBox& list, const TPanelsByName& panels, int i, bool& made) {
  const QString name = list.Box->Name() + '_' + QString::number(i);
  made = false;
  if (TDragPanel* p = panels.value(name)) return p;
  made = true;
  auto* panel = new TDragPanel(list.Box->Owner());
  // A new panel stays hidden until its group is shown on it (ShowGroups). Every child shown within a showing
  // panel has the window system queue a layout request for the panel, and each further request for the same
  // panel searches the whole queue: with thousands of panels built in one go that cost the square of their number.
  panel->SetVisible(false);
  panel->SetName(name);
  panel->SetBevelOuter(TPanelBevel::bvNone);
  panel->SetAlign(TAlign::alTop);
  panel->SetAutoWrap(true);
  panel->SetHangingIndent(list.HangingIndent);
  panel->SetParent(list.Box);
  panel->OnDragOver = list.Box->OnDragOver;
  panel->OnDragDrop = list.Box->OnDragDrop;
  panel->OnClick = list.PanelClick;
  panel->SetHeight(list.InfoTemplate->Height());
  panel->SetActive(true);
  panel->SetActive(false);
  return panel;
}

// The panel's information area, copied from the template when it has none yet.
void GiveInfoArea(const TLibraryListBox& list, TDragPanel* panel) {
  if (panel->InfoArea()) return;
  auto* info = dynamic_cast<TPanel*>(GetTemplateClone(list.InfoTemplate, QString(), panel));
  // A copy that fails (the cloner gives nothing) leaves the panel without its information area.
  if (!info) {
    LogIf(llGenericLists, QStringLiteral("RefreshGenericList 1 (Exception ignored: EComponentError): cannot copy ") +
                              list.InfoTemplate->Name() + QStringLiteral(" for ") + panel->Name());
    return;
  }
  info->SetAlign(TAlign::alNone);
  info->Show();
  panel->SetInfoArea(info);
}

// The text panel that stands in for a group's tiles, when the panel has one.
TSarnPanel* TextPanelOf(const TDragPanel* panel) {
  const QString name = panel->Name() + '_' + kCaptionName;
  for (int c = 0; c < panel->ControlCount(); ++c)
    if (panel->Controls(c)->Name() == name) return dynamic_cast<TSarnPanel*>(panel->Controls(c));
  return nullptr;
}

int InfoWidthOf(const TDragPanel* panel) {
  return panel->InfoArea() ? panel->InfoArea()->Width() : 0;
}

// The text panel of a group without tiles (the search summary, the favourites text, the blank presentation): in
// the caption's font in italics, as large as its text takes wrapped within the box and 10 pixels more each way.
// A double click on it does what one on the caption does.
void ShowTextPanel(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group) {
  TSarnPanel* text = TextPanelOf(panel);
  // Only a panel whose text stands in for its tiles follows its width with the text.
  panel->OnResize = nullptr;
  if (group.textPanel == tpNone || !group.tiles.empty()) {
    Free(text);
    return;
  }
  if (!text) {
    text = new TSarnPanel(panel->Owner());
    text->SetName(panel->Name() + '_' + kCaptionName);
    text->SetParent(panel);
  }
  text->SetBevelOuter(TPanelBevel::bvNone);
  text->SetParentColor(true);
  text->SetAlignment(TAlignment::taLeftJustify);
  text->SetVerticalAlignment(group.textPanel == tpBlankPresentation ? TVerticalAlignment::taVerticalCenter
                                                                    : TVerticalAlignment::taAlignTop);
  if (TLabel* caption = panel->InfoArea() ? SubControl<TLabel>(panel->InfoArea(), "lCaption") : nullptr) {
    text->Font()->Assign(caption->Font());
    text->OnDblClick = caption->OnDblClick;
  }
  text->Font()->SetStyle(text->Font()->Style() | fsItalic);
  text->SetCaption(group.text);
  text->SetTag(panel->Tag());
  // A drag over the text is one over its group's panel.
  text->OnDragOver = panel->OnDragOver;
  text->OnDragDrop = panel->OnDragDrop;
  const QRect within(0, 0, list.Box->ClientWidth(), list.Box->ClientHeight());
  const QSize size = QFontMetrics(text->Font()->ToQFont())
                         .boundingRect(within, Qt::TextWordWrap,
                                       QString(group.text).replace(QLatin1String("\r\n"), QLatin1String("\n")))
                         .size();
  text->SetBounds(0, 0, size.width() + 10, size.height() + 10);
  if (group.textPanel == tpSearchSummary || group.textPanel == tpBlankPresentation)
    panel->OnResize = [panel](TObject*) {
      if (TSarnPanel* child = TextPanelOf(panel))
        child->SetWidth(std::max(0, panel->Width() - InfoWidthOf(panel) - 10));
    };
}

// The hint keyword of an information area's control: its action's, else the one the list knows for the name the
// control's name ends with (a clone's name ends with its template's).
QString HintKeywordOf(const TLibraryListBox& list, const TControl* control) {
  if (const auto* action = dynamic_cast<const TAction*>(control->Action())) return action->HelpKeyword();
  for (auto k = list.HintKeywords.cbegin(); k != list.HintKeywords.cend(); ++k)
    if (control->Name().endsWith(k.key())) return k.value();
  return {};
}

void ShowMarkers(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group) {
  TPanel* info = panel->InfoArea();
  if (!info) return;
  // The name's back shape and the order-changed label show only for a tile that asks for them.
  if (auto* back = SubControl<TShape>(info, "sNameBack")) {
    back->Brush()->SetStyle(bsClear);
    back->Hide();
  }
  if (auto* order = SubControl<TControl>(info, "lOrderChangedLabel")) order->Hide();
  for (int c = 0; c < info->ControlCount(); ++c) {
    TControl* control = info->Controls(c);
    const qsizetype at = control->Name().indexOf(QStringLiteral("Visible"));
    if (at < 0) continue;
    QString kind = control->Name().mid(at + 7);
    if (const qsizetype cut = kind.indexOf(QStringLiteral("_Clone_")); cut >= 0) kind.truncate(cut);
    control->SetVisible(!group.pseudo && group.markers.contains(kind));
  }
  // A control whose action (or whose keyword the list knows) pairs element names with hints tells what it does to
  // this kind of group.
  const QString element = group.group ? group.group->Name() : QString();
  for (int c = 0; c < info->ControlCount(); ++c) {
    TControl* control = info->Controls(c);
    if (const QString keyword = HintKeywordOf(list, control); !keyword.isEmpty())
      control->SetHint(MarkerHintFor(keyword, element));
  }
  if (auto* favorite = SubControl<TSarnImageButton>(info, "sibPresentationFavoriteVisibleDupable")) {
    favorite->SetVisible(group.favoriteButton);
    if (group.favoriteButton)
      favorite->SetButtonState(group.favorite ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
  }
}

} // namespace

TTileModel DescribedTile(const TLibraryListBox& list, TTileModel t) {
  if (t.item && list.Describe) list.Describe(t);
  return t;
}

void ShowTile(const TLibraryListBox& list, TWinControl* tile, const TTileModel& t, bool reload) {
  tile->SetTag(TagOf(t.item));
  tile->SetHint(t.hint);
  tile->SetShowHint(true);
  if (auto* title = SubControl<TSarnLabel>(tile, "lDropTitle")) {
    title->SetCaption(t.title);
    if (list.Colors) title->Font()->SetColor(list.Colors->ContrastColorBiasWhite(t.back));
  }
  if (auto* back = SubControl<TShape>(tile, "sDropBack")) {
    back->Brush()->SetColor(t.back);
    back->Pen()->SetColor(t.back);
  }
  auto* image = SubControl<TImage>(tile, "iDrop");
  // A list of tiles made near the view asks for a tile's thumbnail as it makes the tile.
  if (image && list.Cache && !list.Near && (reload || image->Tag() != TagOf(t.item))) {
    image->SetTag(TagOf(t.item));
    TNearTiles::Ask(list.Cache, list.Thumbnail, list.NoWait, image, t.thumbnail);
  }
  SetMarkerShape(SubControl<TSarnShape>(tile, "sDecoration"), image, t.marker);
  if (auto* favorite = SubControl<TSarnImageButton>(tile, "sibFavorite")) {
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
  if (auto* image = SubControl<TImage>(tile, "iDrop"); image && image->OnEndDock)
    image->OnEndDock(image, nullptr, 0, 0);
  ReturnTemplateClone(list.TileTemplate, tile);
}

namespace {
void ShowTiles(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group, bool rebuild) {
  if (list.Near) {
    if (group.listed)
      list.Near->Hold(list, panel, *group.listed, rebuild);
    else
      list.Near->Hold(list, panel, group.tiles, rebuild);
    return;
  }
  QList<TWinControl*> tiles = PanelTiles(panel);
  for (size_t i = 0; i < group.tiles.size(); ++i) {
    TWinControl* tile = i < size_t(tiles.size()) ? tiles[int(i)] : nullptr;
    if (!tile) {
      tile = dynamic_cast<TWinControl*>(GetTemplateClone(list.TileTemplate, QString(), panel));
      if (!tile) return;
      tile->Show();
    }
    ShowTile(list, tile, DescribedTile(list, group.tiles[i]), rebuild);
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

void FillPanel(const TLibraryListBox& list, TDragPanel* panel, const TGroupModel& group, bool rebuildTiles) {
  GiveInfoArea(list, panel);
  if (panel->InfoArea()) panel->InfoArea()->SetTag(panel->Tag());
  ShowMarkers(list, panel, group);
  ShowTiles(list, panel, group, rebuildTiles);
  ShowTextPanel(list, panel, group);
  const TAdjustColor bias = [&list](TColor c, bool) {
    return list.Colors ? list.Colors->ContrastColorBias(c) : clWhite;
  };
  panel->SetTitle(group.captionTitle ? group.caption : QString(kTitleClear), bias);
  // The full caption, for the hint and for fitting it again whenever the information area changes size.
  if (TPanel* info = panel->InfoArea())
    if (auto* caption = SubControl<TLabel>(info, kCaptionName.toLatin1().constData()))
      caption->SetHint(group.captionTitle ? group.caption : QString());
}

int ShowGroups(const TLibraryListBox& list, const std::vector<TGroupModel>& groups, int continueAt, bool rebuildTiles,
               bool isFinal) {
  // The box, and each panel with its tiles, are laid out once for the whole batch rather than again for every
  // panel or tile added: that would cost the square of their number.
  list.Box->DisableAlign();
  const auto align = qScopeGuard([&list] { list.Box->EnableAlign(); });
  TPanelsByName panels;
  for (TDragPanel* p : GroupPanels(list.Box))
    if (!panels.contains(p->Name())) panels.insert(p->Name(), p);
  int i = continueAt;
  for (const TGroupModel& group : groups) {
    if (list.Progress) list.Progress(i);
    bool made = false;
    TDragPanel* panel = PanelAt(list, panels, i++, made);
    panel->DisableAlign();
    const auto alignPanel = qScopeGuard([panel] { panel->EnableAlign(); });
    const bool changed = panel->Tag() != TagOf(group.group);
    panel->SetTag(TagOf(group.group));
    panel->SetActiveColor(group.active);
    panel->SetInactiveColor(group.inactive);
    panel->SetActive(panel->Active());
    // A panel not filled yet waits, bare, until it comes near the view.
    if (list.NearPanels && (made || list.NearPanels->Holds(panel)))
      list.NearPanels->Hold(list, panel, group);
    else
      FillPanel(list, panel, group, rebuildTiles || changed);
    panel->SetVisible(group.visible);
  }
  if (!isFinal) return i;
  for (TDragPanel* panel : GroupPanels(list.Box)) {
    const QString name = panel->Name();
    const int index = name.mid(name.lastIndexOf('_') + 1).toInt();
    if (index >= i) TidySubPanel(list.Tidy, list.TileTemplate, panel, true);
  }
  return i;
}

void FitInfoArea(TPanel* info) {
  int bottom = info->Height() - 4;
  auto* caption = SubControl<TLabel>(info, kCaptionName.toLatin1().constData());
  // A group without a caption (the blank presentation) keeps none from the group its panel showed before, nor
  // its room over the buttons.
  if (caption && caption->Hint().isEmpty()) {
    caption->SetCaption(QString());
    caption->SetBounds(caption->Left(), bottom, caption->Width(), 0);
  }
  if (caption && !caption->Hint().isEmpty()) {
    const QFontMetrics metrics(caption->Font()->ToQFont());
    const int width = std::max(1, info->Width() - 2 * caption->Left());
    const QStringList lines = WrapCaption(caption->Hint(), width, kCaptionLines,
                                          [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
    caption->SetCaption(lines.join(QLatin1String("\r\n")));
    const int height = metrics.height() * int(std::max<qsizetype>(1, lines.size()));
    caption->SetBounds(caption->Left(), bottom - height, width, height);
    bottom = caption->Top() - 2;
  }
  // The top row's markers keep to the right edge, in their order.
  QList<TControl*> top;
  for (int c = 0; c < info->ControlCount(); ++c)
    if (TControl* m = info->Controls(c);
        m->Visible() && m->Name().contains(QStringLiteral("Visible")) && (m->Anchors() & akTop))
      top << m;
  std::stable_sort(top.begin(), top.end(), [](TControl* a, TControl* b) { return a->Left() > b->Left(); });
  int right = info->Width() - 4;
  for (TControl* m : top) {
    m->SetLeft(std::max(0, right - m->Width()));
    right = m->Left() - 3;
  }
  // The lower markers in rows from the left, the rows stacked upwards from the caption.
  QList<TControl*> markers;
  for (int c = 0; c < info->ControlCount(); ++c)
    if (TControl* m = info->Controls(c); m->Visible() && m->Name().contains(QStringLiteral("Visible")) &&
                                         (m->Anchors() & akBottom) && !(m->Anchors() & akTop))
      markers << m;
  int left = 4;
  int rowHeight = 0;
  for (TControl* m : markers) {
    if (left > 4 && left + m->Width() > info->Width() - 4) {
      bottom -= rowHeight + 2;
      left = 4;
      rowHeight = 0;
    }
    m->SetBounds(left, bottom - m->Height(), m->Width(), m->Height());
    left += m->Width() + 2;
    rowHeight = std::max(rowHeight, m->Height());
  }
}

int InfoAreaWidth(QSize tile) {
  const int w = tile.width() * (tile.height() <= 74 ? 2 : 1);
  return (w / 5 + 1) * 5;
}

void SizePanel(TDragPanel* panel, QSize tile) {
  if (TPanel* info = panel->InfoArea()) {
    info->SetBounds(info->Left(), info->Top(), InfoAreaWidth(tile), tile.height());
    FitInfoArea(info);
  }
  for (TWinControl* t : PanelTiles(panel))
    t->SetBounds(t->Left(), t->Top(), tile.width(), tile.height());
  // A bare panel's lead keeps the room of the information area it will have.
  const QSize lead = panel->SlotLead().isEmpty() ? QSize() : QSize(InfoAreaWidth(tile), tile.height());
  panel->SetSlots(panel->SlotCount(), tile, lead);
  // A text in place of the tiles takes the room beside the information area.
  if (TSarnPanel* text = TextPanelOf(panel))
    text->SetBounds(text->Left(), text->Top(), std::max(0, panel->Width() - InfoWidthOf(panel) - 10), tile.height());
  panel->Realign();
  int bottom = lead.height();
  for (int c = 0; c < panel->ControlCount(); ++c)
    if (TControl* child = panel->Controls(c); child->Visible())
      bottom = std::max(bottom, child->Top() + child->Height());
  // The items without a tile take their room as well.
  if (panel->SlotCount() > 0) bottom = std::max(bottom, panel->SlotRect(panel->SlotCount() - 1).bottom() + 1);
  panel->SetHeight(std::max(bottom, 1));
}

void SizeTiles(TWinControl* box, QSize tile) {
  // The box is laid out once, after every panel has its height.
  box->DisableAlign();
  auto align = qScopeGuard([box] { box->EnableAlign(); });
  int top = 0;
  for (TDragPanel* panel : GroupPanels(box)) {
    panel->SetTop(top);
    SizePanel(panel, tile);
    if (panel->Visible()) top += panel->Height();
  }
  align.dismiss();
  box->EnableAlign();
  box->Realign();
}
