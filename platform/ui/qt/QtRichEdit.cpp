// The toolkit widget behind the rich-text editor: a text edit showing the control's document, which
// pastes plain text and reports a left press on a link.
#include "platform/ui/RichEdit.h"
#include "platform/ui/qt/WidgetHost.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace {

class TRichEditWidget : public TWidgetHost<QTextEdit> {
public:
  using TWidgetHost<QTextEdit>::TWidgetHost;
  std::function<void(const QString&)> OnLinkPressed;

  // The link under a viewport point: an anchor, or an address written in the text.
  QString LinkAt(const QPoint& Pos) const {
    const QString anchor = anchorAt(Pos);
    if (!anchor.isEmpty()) return anchor;
    const QPointF at(Pos.x() + horizontalScrollBar()->value(), Pos.y() + verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(at, Qt::ExactHit);
    if (hit < 0) return QString();
    const QTextBlock block = document()->findBlock(hit);
    return URLInText(block.text(), hit - block.position());
  }

protected:
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText()) textCursor().insertText(source->text());
  }
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress && OnLinkPressed) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        const QString url = LinkAt(me->position().toPoint());
        if (!url.isEmpty() && fControl) RunGuarded(fControl, [&] { OnLinkPressed(url); });
      }
    }
    return TWidgetHost<QTextEdit>::viewportEvent(e);
  }
};

} // namespace

QWidget* TRichEdit::CreateWidget() {
  auto* w = new TRichEditWidget(this);
  w->setDocument(fDoc.get());
  w->setAcceptRichText(false);
  w->OnLinkPressed = [this](const QString& url) {
    if (OnURLEvent) OnURLEvent(this, url);
  };
  return w;
}

void TRichEdit::InitWidget() {
  TWidgetAccess::InitPlainWidget(this);
  WsSetReadOnly();
  WsSetHideSelection();
  WsSetBorderStyle();
}

void TRichEdit::WsReleaseDocument() {
  // The widget goes later than the control; it must not keep the control's document.
  if (auto* w = WidgetOf<QTextEdit>(this)) w->setDocument(nullptr);
}

void TRichEdit::WsSetReadOnly() {
  auto* w = WidgetOf<QTextEdit>(this);
  if (!w) return;
  w->setReadOnly(ReadOnly());
  // A read-only box still selects, copies and follows its links with the mouse.
  if (ReadOnly()) w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  w->setTabChangesFocus(!fWantTabs);
}

void TRichEdit::WsSetHideSelection() {
  auto* w = WidgetOf<QTextEdit>(this);
  if (!w) return;
  QPalette p = QApplication::palette(w);
  if (fHideSelection) {
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
  }
  w->setPalette(p);
}

void TRichEdit::WsSetBorderStyle() {
  // Without its frame the box shows the text alone, without the document's margin either: ContentHeight
  // is then the height that shows all of it. The margin is no edit that Undo takes back.
  const qreal margin = BorderStyle() == TBorderStyle::bsNone ? 0 : QTextDocument().documentMargin();
  if (fDoc->documentMargin() != margin) {
    const bool undo = fDoc->isUndoRedoEnabled();
    fDoc->setUndoRedoEnabled(false);
    fDoc->setDocumentMargin(margin);
    fDoc->setUndoRedoEnabled(undo);
  }
  if (auto* w = WidgetOf<QTextEdit>(this))
    w->setFrameShape(BorderStyle() == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TRichEdit::Undo() {
  if (auto* w = WidgetOf<QTextEdit>(this))
    w->undo();
  else
    fDoc->undo();
}

void TRichEdit::CutToClipboard() {
  if (auto* w = WidgetOf<QTextEdit>(this); w && !ReadOnly()) w->cut();
}

void TRichEdit::CopyToClipboard() {
  if (auto* w = WidgetOf<QTextEdit>(this)) w->copy();
}

void TRichEdit::PasteFromClipboard() {
  if (auto* w = WidgetOf<QTextEdit>(this); w && !ReadOnly()) w->paste();
}

void TRichEdit::ClearSelection() {
  if (auto* w = WidgetOf<QTextEdit>(this); w && !ReadOnly()) w->textCursor().removeSelectedText();
}

void TRichEdit::SelectAll() {
  HandleNeeded();
  WidgetOf<QTextEdit>(this)->selectAll();
}

int TRichEdit::SelLength() const {
  auto* w = WidgetOf<QTextEdit>(this);
  if (!w) return 0;
  const QTextCursor c = w->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
