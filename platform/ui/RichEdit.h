// The rich-text editor: an editor (it keeps the keys it types from the form's shortcuts) whose
// content is a formatted document, read and written as RTF (platform/rtf). Links are reported,
// never opened; pasting inserts plain text.
#pragma once

#include "platform/ui/StdCtrls.h"

#include <memory>

class QTextDocument;

using TURLEvent = std::function<void(TObject* Sender, const QString& URL)>;

class TRichEdit : public TCustomEdit {
public:
  explicit TRichEdit(TComponent* AOwner);
  ~TRichEdit() override;
  VELMORA_CLONEABLE(TRichEdit)
  void CopyFrom(const TComponent* Source) override;

  // The content as rich text; loading it is no edit that Undo takes back. Fires OnChange.
  QString Rtf() const;
  void SetRtf(const QString& Value);
  // The content's text, paragraphs separated by '\n' (also what Text holds).
  QString PlainText() const;

  // Whether the selection stays marked while another control has the focus.
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  // Tab types a tab instead of moving the focus on.
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value);
  bool WantsKey(TVirtualKey Key, TShiftState Shift) const override;

  // The editor's own commands on its selection.
  bool CanUndo() const;
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void SelectAll();
  int SelLength() const;

  // The height in pixels the whole content takes laid out Width pixels wide, without margins.
  int ContentHeight(int Width) const;

  // A left press on a link (of the document, or an address written in the text).
  TURLEvent OnURLEvent;

protected:
  void WsSetEditText() override;
  void WsSetReadOnly() override;
  void WsSetBorderStyle() override;
  void FontChanged() override;

private:
  // The toolkit side (platform/ui/qt).
  QWidget* CreateWidget() override;
  void InitWidget() override;
  void WsSetHideSelection();
  void WsReleaseDocument();
  void DocumentChanged();

  std::unique_ptr<QTextDocument> fDoc;
  bool fHideSelection = true, fWantTabs = false, fLoading = false;
};

// The web or mail address written in Text around the character at Pos (http://, https://, mailto:
// or www.), without the punctuation that ends a sentence; empty when there is none.
QString URLInText(const QString& Text, int Pos);
