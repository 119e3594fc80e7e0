// The panel of one presentation item: it lays its tiles out in rows with gaps and a hanging indent,
// and keeps its information area (title, caption, markers) readable and free of overlaps.
#pragma once

#include "platform/ui/ExtCtrls.h"

#include <QHash>
#include <QPoint>
#include <QSize>
#include <QVector>
#include <functional>

// Gives the text colour that reads well on a background colour.
using TAdjustColor = std::function<TColor(TColor aColor, bool addToResults)>;

// The one-character titles SetTitle takes as orders rather than as text.
constexpr QChar kTitleKeep = QChar(1);  // leave the text, only recolour it
constexpr QChar kTitleClear = QChar(2); // empty the text and switch its hint off

class TDragPanel : public TFlowPanel {
public:
  explicit TDragPanel(TComponent* AOwner);
  VELMORA_CLONEABLE(TDragPanel)
  void CopyFrom(const TComponent* Source) override;

  TColor activeColor() const { return fActiveColor; }
  void SetActiveColor(TColor Value);
  TColor inactiveColor() const { return fInactiveColor; }
  void SetInactiveColor(TColor Value);
  bool Active() const { return fActive; }
  void SetActive(bool Value);
  // Stored for the list that owns the panel.
  TAnchors InfoAreaPosition() const { return fInfoAreaPosition; }
  void SetInfoAreaPosition(TAnchors Value) { fInfoAreaPosition = Value; }
  // The panel holding title, caption and markers; nil until the owner sets it.
  TPanel* InfoArea() const { return fInfoArea; }
  void SetInfoArea(TPanel* Value);
  // The first child's width (height in the column styles) and gap indent every later row (column).
  bool HangingIndent() const { return fHangingIndent; }
  void SetHangingIndent(bool Value);
  int ControlXGap() const { return fControlXGap; }
  void SetControlXGap(int Value);
  int ControlYGap() const { return fControlYGap; }
  void SetControlYGap(int Value);

  // A panel may stand for more tiles than it holds: after its other children it lays out Count slots of Size, as
  // if each held a tile, and puts a child given a slot there. With no slots every child flows in its order. A
  // panel whose children are still to come takes a Lead: the room its first child (the information area) will
  // take ahead of the slots, as that child would, so that the slots lie where its tiles will.
  void SetSlots(int Count, QSize Size, QSize Lead = QSize());
  int SlotCount() const { return fSlotCount; }
  QSize SlotSize() const { return fSlotSize; }
  QSize SlotLead() const { return fSlotLead; }
  // The child goes in the slot (-1: it flows again with the other children).
  void PlaceInSlot(TControl* Child, int Slot);
  // Where the slot lies in the panel, as last laid out; empty for one that is not.
  QRect SlotRect(int Slot) const;

  // Puts Value in the information area's title label (kTitleKeep and kTitleClear see above), then
  // colours the label for its background when AdjustColor is given.
  void SetTitle(const QString& Value, const TAdjustColor& AdjustColor);
  // Shows or hides the information area's children named "...Visible<Indicator>"; with AlwaysVisible
  // they stay shown and are enabled or disabled instead.
  void SetVisibility(bool TorF, const QString& Indicator, bool AlwaysVisible);
  // Pins the information area's child named "...<Name>" at Margin from Side (akLeft or akRight) and
  // moves the markers it covers, in Tag order, Gap apart beside it; it then shrinks clear of them.
  void DisOverlap(const QString& Name, TAnchors Side, int Margin, int Gap);

protected:
  void AlignControls(TControl* AControl, QRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TColor fActiveColor = clBtnFace;
  TColor fInactiveColor = clBtnFace;
  bool fActive = false;
  TAnchors fInfoAreaPosition = akLeft;
  TPanel* fInfoArea = nullptr;
  bool fHangingIndent = false;
  int fControlXGap = 0;
  int fControlYGap = 0;
  int fSlotCount = 0;
  QSize fSlotSize;
  QSize fSlotLead;
  QHash<const TControl*, int> fSlotOf; // the children placed in slots
  QVector<QPoint> fSlotAt;             // each slot's top left corner, as last laid out
};
