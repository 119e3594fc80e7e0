// A panel with a colour gradient, bevels, a brush style of its own, erasing that spares its children,
// and a see-through mode that shows a snapshot of the control behind it, optionally tinted.
#pragma once

#include "uikit/controls/SarnGradient.h"

#include "platform/ui/ExtCtrls.h"

// Posted by a see-through panel to itself: many invalidations in one turn give one refresh.
constexpr unsigned WM_PanelRefreshBackground = WM_USER + 0x258;

class TSarnPanel : public TPanel {
public:
  using TPanel::TPanel;
  ~TSarnPanel() override;
  VELMORA_CLONEABLE(TSarnPanel)
  void CopyFrom(const TComponent* Source) override;

  TGradientType GradientType() const { return fGradientType; }
  void SetGradientType(TGradientType Value);
  TColor ColorEnd() const { return fColorEnd; }
  void SetColorEnd(TColor Value);
  TBrushStyle BrushStyle() const { return fBrushStyle; }
  void SetBrushStyle(TBrushStyle Value);
  // The control whose picture the panel shows behind its children; nil for an ordinary panel.
  TWinControl* TransparencyParent() const { return fTransparencyParent; }
  void SetTransparencyParent(TWinControl* Value);
  // The snapshot's tint: top byte the strength (0..255), low three bytes the colour.
  TAlphaColor TransparencyScreen() const { return fTransparencyScreen; }
  void SetTransparencyScreen(TAlphaColor Value);
  // Erase only the background that no visible child covers.
  bool EraseUncovered() const { return fEraseUncovered; }
  void SetEraseUncovered(bool Value) { fEraseUncovered = Value; }
  bool isOpaque() const { return (ControlStyle() & csOpaque) != 0; }
  void SetIsOpaque(bool Value);
  // Holds the snapshot; made with the first snapshot, nil until then and when the snapshot is dropped.
  TImage* BackgroundImage() const { return fBackgroundImage; }

  // The gradient's colour at a point of the panel.
  TColor ColorAtPos(const QPoint& Point) const;

  void Invalidate() override;
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void VisibleChanging() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void TakeSnapshot();
  void FreeSnapshot();
  void EraseBackground(TMessage& Message);

  TGradientType fGradientType = TGradientType::gtNone;
  TColor fColorEnd = clBtnFace;
  TBrushStyle fBrushStyle = bsSolid;
  TWinControl* fTransparencyParent = nullptr;
  bool fTransparencyOK = false;
  TAlphaColor fTransparencyScreen = 0;
  bool fEraseUncovered = false;
  TImage* fBackgroundImage = nullptr;
};

// For each child of Container in order: one anchored right grows by dx when also anchored left, else
// moves by dx; one anchored bottom grows by dy when also anchored top, else moves by dy.
void ShiftAnchoredControls(TWinControl* Container, int dx, int dy);
