/*
 * Holds the editor's content in a QTextDocument it owns, which the codec reads and writes as RTF,
 * and keeps the control's Text equal to the document's plain text. Typed edits reach Text through
 * DocumentChanged and EditChanged, and a Text set by code reaches the document through
 * WsSetEditText. fLoading marks the changes the control makes itself, so the document's change
 * signal does not feed them back.
 */
#include "platform/ui/RichEdit.h"

#include "platform/rtf/RtfCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <cmath>

TRichEdit::TRichEdit(TComponent* AOwner) : TCustomEdit(AOwner), fDoc(std::make_unique<QTextDocument>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
  fDoc->setDefaultFont(Font()->ToQFont());
  QObject::connect(fDoc.get(), &QTextDocument::contentsChanged, fDoc.get(), [this] { DocumentChanged(); });
}

TRichEdit::~TRichEdit() {
  WsReleaseDocument();
}

void TRichEdit::CopyFrom(const TComponent* Source) {
  TCustomEdit::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TRichEdit*>(Source)) {
    // A copy is made, not edited: its handler hears nothing of the content it starts with.
    const TNotifyEvent onChange = std::move(OnChange);
    OnChange = nullptr;
    // SetRtf reaches OnChange in both of its branches, so the handler is taken out around the load
    // and put back afterwards.
    SetRtf(s->Rtf());
    OnChange = onChange;
    SetHideSelection(s->fHideSelection);
    SetWantTabs(s->fWantTabs);
    OnURLEvent = s->OnURLEvent;
  }
}

QString TRichEdit::Rtf() const {
  return DocumentToRtf(*fDoc);
}

void TRichEdit::SetRtf(const QString& Value) {
  {
    // Set only for the conversion, so the contents signals it raises are ignored; the rollback
    // clears it even if RtfToDocument throws.
    const QScopedValueRollback loading(fLoading, true);
    RtfToDocument(Value, *fDoc);
  }
  const QString plain = fDoc->toPlainText();
  // A load that changes the text goes through EditChanged, whose TextChanged fires OnChange. A
  // load that changes only formatting leaves Text as it was, so OnChange is called directly.
  if (plain != Text())
    EditChanged(plain);
  else if (OnChange)
    OnChange(this);
}

QString TRichEdit::PlainText() const {
  return fDoc->toPlainText();
}

void TRichEdit::DocumentChanged() {
  if (fLoading) return;
  EditChanged(fDoc->toPlainText());
}

void TRichEdit::WsSetEditText() {
  // Nothing is done when the document already holds this text, as after typing, because replacing
  // it would drop the formatting.
  if (fDoc->toPlainText() == Text()) return;
  const QScopedValueRollback loading(fLoading, true);
  fDoc->setPlainText(Text());
}

void TRichEdit::FontChanged() {
  TCustomEdit::FontChanged();
  fDoc->setDefaultFont(Font()->ToQFont());
}

void TRichEdit::SetHideSelection(bool Value) {
  fHideSelection = Value;
  WsSetHideSelection();
}

void TRichEdit::SetWantTabs(bool Value) {
  fWantTabs = Value;
  WsSetReadOnly(); // the widget takes the tab key with its editing settings
}

bool TRichEdit::WantsKey(TVirtualKey Key, TShiftState Shift) const {
  // Tab is kept only with WantTabs, and, like the vertical movement keys and Enter, only without
  // Ctrl or Alt; the base editor hands all of these to the form.
  if (Key == VK_TAB) return fWantTabs && (Shift & (ssCtrl | ssAlt)) == 0;
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_RETURN)
    return (Shift & (ssCtrl | ssAlt)) == 0;
  return TCustomEdit::WantsKey(Key, Shift);
}

bool TRichEdit::CanUndo() const {
  return fDoc->isUndoAvailable();
}

int TRichEdit::ContentHeight(int Width) const {
  // Measured on a clone so the shown document keeps its margin and width. A Width of 0 or less is
  // laid out 1 pixel wide, and a height of 40.2 rounds up to 41.
  const std::unique_ptr<QTextDocument> doc(fDoc->clone());
  doc->setDefaultFont(fDoc->defaultFont());
  doc->setDocumentMargin(0);
  doc->setTextWidth(std::max(Width, 1));
  return static_cast<int>(std::ceil(doc->documentLayout()->documentSize().height()));
}

QString URLInText(const QString& Text, int Pos) {
  if (Pos < 0 || Pos >= Text.size() || Text[Pos].isSpace()) return QString();
  qsizetype start = Pos, end = Pos + 1;
  while (start > 0 && !Text[start - 1].isSpace())
    --start;
  while (end < Text.size() && !Text[end].isSpace())
    ++end;
  QString word = Text.mid(start, end - start);
  // Quotes and brackets around it, and a sentence's punctuation after it.
  static const QRegularExpression kLead(QStringLiteral("^[\"'(<\\[]+")), kTrail(QStringLiteral("[\"')>\\].,;:!?]+$"));
  const qsizetype lead = kLead.match(word).capturedLength();
  const qsizetype trail = kTrail.match(word).capturedLength();
  if (Pos < start + lead || Pos >= end - trail) return QString();
  word = word.mid(lead, word.size() - lead - trail);
  static const QRegularExpression kAddress(QStringLiteral("^(https?://\\S+|mailto:\\S+@\\S+|www\\.\\S+\\.\\S+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  return kAddress.match(word).hasMatch() ? word : QString();
}
