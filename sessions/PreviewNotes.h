// The notes a panel of the session preview shows, and the height they take in its notes box, measured without a
// window (a session of thousands of entries is laid out before any of their panels is made).
#pragma once

#include <QHash>
#include <QString>

#include <memory>

class TRichEdit;

// The notes box shows the notes: their rich text, or one blank line when there are none.
void ShowPreviewNotes(TRichEdit* box, const QString& notes);

// The height notes take in boxes like the model, that wide: measured in one editor without a window copied from
// the model, and remembered per text (most entries of a session share theirs: none).
class TPreviewNotesHeights {
public:
  TPreviewNotesHeights(const TRichEdit& model, int width);
  ~TPreviewNotesHeights();
  int Height(const QString& notes);

private:
  struct TFree {
    void operator()(TRichEdit* editor) const;
  };
  std::unique_ptr<TRichEdit, TFree> fEditor;
  int fWidth;
  QHash<QString, int> fHeights;
};
