// A drawn rounded caption box with a button that drops a panel below it. The panel shows a small
// text document in the line mark-up of DropdownMarkup.h, with aligned columns, indents, style
// toggles and links reported through OnLinkCallback. While the panel is open a message hook closes
// it on a mouse press anywhere else.
#pragma once

#include "uikit/controls/CaptionBox.h"
#include "uikit/controls/DropdownMarkup.h"
#include "uikit/controls/PressElsewhereHook.h"
#include "uikit/controls/SarnImageButton.h"

#include "platform/ui/StdCtrls.h"

using TSarnLinkCallback = std::function<void(const QString& Link)>;

class TSarnDropdownBox : public TCaptionBox {
public:
  explicit TSarnDropdownBox(TComponent* AOwner);

  TAlignment DropdownAlign() const { return fDropdownAlign; }
  void SetDropdownAlign(TAlignment Value);
  int DropdownOffset() const { return fDropdownOffset; }
  void SetDropdownOffset(int Value);
  QString Caption() const { return myCaption->Caption(); }
  void SetCaption(const QString& Value);
  // The caption's font.
  TFont* CaptionFont() { return myCaption->Font(); }
  void SetButtonImage(TPicture* Value);
  void SetButtonImageCount(int Value);
  const QString& ButtonHint() const { return fButtonHint; }
  void SetButtonHint(const QString& Value);
  int DropdownBorder() const { return fDropdownBorder; }
  void SetDropdownBorder(int Value);
  // The panel's frame, background and fonts; a change shows at once in an open panel.
  TPen* DropdownPen() { return &fDropdownPen; }
  TBrush* DropdownBrush() { return &fDropdownBrush; }
  TFont* DropdownFont() { return &fDropdownFont; }
  TFont* DropdownLinkFont() { return &fDropdownLinkFont; }
  TFont* DropdownLinkOverFont() { return &fDropdownLinkOverFont; }
  int IndentSize() const { return fIndentSize; }
  void SetIndentSize(int Value);
  const QString& DropdownData() const { return myDropdownData; }
  // Parses the mark-up; the button works exactly when it has lines. Without lines the panel closes.
  void SetDropdownData(const QString& Value);
  int DataLines() const { return dataLines; }
  const QList<TSarnDropdownDataItem>& DropdownItems() const { return fDropdownData; }

  // Opens (rendered, with no link under the pointer) or closes the panel.
  void SetDropdown(bool TorF);
  bool DroppedDown() const { return myDropdown && myDropdown->Visible(); }
  // The size the box wants within MaxSize: the caption's font steps down from MaxFont to 7 until the
  // caption fits; the caption takes that size.
  QSize requestedSize(QSize MaxSize, int MaxFont);

  TLabel* CaptionLabel() const { return myCaption; }
  TSarnImageButton* Button() const { return myButton; }
  TScrollBox* Panel() const { return myDropdown; }
  TImage* PanelImage() const { return myDropdownImage; }

  TSarnLinkCallback OnLinkCallback;

  void SetParent(TWinControl* AParent) override;
  void Resize() override;

protected:
  void VisibleChanged() override;
  TAlignment SquareCorner() const override { return fDropdownAlign; }
  int ButtonAreaWidth() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void RenderDropdown(QPoint Point);
  void PlaceDropdown();
  void ReRender();
  // The segment with a link under Point, or nil.
  const TSarnDropdownDataItem* LinkAt(QPoint Point) const;
  void ImageMouseMove(int X, int Y);
  void ImageMouseUp(int X, int Y);

  int fDropdownBorder = 0;
  QList<TSarnDropdownDataItem> fDropdownData;
  int dataLines = 0;
  TPressElsewhereHook fHook;
  TAlignment fDropdownAlign = TAlignment::taLeftJustify;
  TPen fDropdownPen;
  TBrush fDropdownBrush;
  TFont fDropdownFont, fDropdownLinkFont, fDropdownLinkOverFont;
  int fIndentSize = 0;
  int fDropdownOffset = 0;
  QString fButtonHint;
  TLabel* myCaption = nullptr;
  TSarnImageButton* myButton = nullptr;
  TScrollBox* myDropdown = nullptr;
  TImage* myDropdownImage = nullptr;
  QString myDropdownData;
};
