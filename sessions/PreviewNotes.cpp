/*
 * ShowPreviewNotes fills a box. TPreviewNotesHeights fills its own windowless copy of the model
 * the same way, measures the content height at the fixed width and caches it per text.
 */
#include "sessions/PreviewNotes.h"

#include "platform/ui/RichEdit.h"

void ShowPreviewNotes(TRichEdit* box, const QString& notes) {
  if (notes.isEmpty())
    box->SetText(QStringLiteral(" "));
  else
    box->SetRtf(notes);
}

void TPreviewNotesHeights::TFree::operator()(TRichEdit* editor) const {
  Free(editor);
}

TPreviewNotesHeights::TPreviewNotesHeights(const TRichEdit& model, int width)
    : fEditor(new TRichEdit(nullptr)), fWidth(width) {
  fEditor->CopyFrom(&model);
}

TPreviewNotesHeights::~TPreviewNotesHeights() = default;

int TPreviewNotesHeights::Height(const QString& notes) {
  // A text already measured returns its cached height without touching the editor.
  if (const auto known = fHeights.constFind(notes); known != fHeights.constEnd()) return *known;
  ShowPreviewNotes(fEditor.get(), notes);
  return *fHeights.insert(notes, fEditor->ContentHeight(fWidth));
}
