/*
 * Lays a caption out in lines drawn closer together (or further apart) by VCompress pixels, and
 * paints it for TSarnLabel. DrawLabelText picks the text and colours. DrawLines either hands the
 * text to the canvas unchanged (VCompress 0) or takes a layout from LayoutVCompressed and then
 * measures or draws it. Measuring (DT_CALCRECT) and drawing use the same layout, so the measured
 * size matches what is drawn.
 */
#include "uikit/controls/SarnLabel.h"

#include "platform/ui/graphics/TextLayout.h"

namespace {

bool IsLineBreak(QChar c) { return c == '\r' || c == '\n'; }

// The characters after which a too long line may break.
bool IsBreakAfter(QChar c) {
  static const QString chars = QStringLiteral(" !),-.?]");
  return chars.contains(c);
}

// Without leading and trailing blanks and control characters.
QString TrimBlanks(const QString& s) {
  qsizetype from = 0, to = s.size();
  while (from < to && s[from] <= ' ') ++from;
  while (to > from && s[to - 1] <= ' ') --to;
  return s.mid(from, to - from);
}

} // namespace

TVCompressLayout LayoutVCompressed(const QString& Text, int RectWidth, int VCompress, TAlignment Alignment,
                                   const QFontMetrics& Metrics) {
  TVCompressLayout layout;
  const int lineHeight = Metrics.height();
  // The first line starts VCompress above 0 and each next one lineHeight - VCompress lower; with
  // height 16 and VCompress 3, three lines get Y -3, 10 and 23.
  int y = -VCompress;
  QString rest = Text;
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && !IsLineBreak(rest[end])) ++end;
    const QString candidate = rest.left(end);
    int fit = TextFitCount(candidate, RectWidth, 0, Metrics);
    // When the line does not fit whole and the split falls inside a word, p backs up to just after
    // the last break character; rest[fit] is candidate[fit] here. For "Hello world" with 8
    // characters fitting, p stops at 6, after the blank, so the line is "Hello " with the blank
    // counted in its width. With no break character p reaches 0 and the word is split where it
    // stopped fitting.
    if (fit < candidate.size() && rest[fit] != ' ') {
      int p = fit;
      while (p > 0 && !IsBreakAfter(candidate[p - 1])) --p;
      if (p > 0) fit = p;
    }
    // Narrower than one character: the line still takes one, so the text always advances.
    if (fit == 0 && !candidate.isEmpty()) fit = 1;
    TVCompressLine line;
    line.Text = candidate.left(fit);
    line.Width = Metrics.horizontalAdvance(line.Text);
    line.Y = y;
    if (Alignment == TAlignment::taRightJustify) line.X = RectWidth - line.Width;
    if (Alignment == TAlignment::taCenter) line.X = (RectWidth - line.Width) / 2;
    layout.Width = std::max(layout.Width, line.Width);
    layout.Lines.append(line);
    y += lineHeight - VCompress;
    qsizetype next = fit;
    while (next < rest.size() && (IsLineBreak(rest[next]) || rest[next] == ' ')) ++next;
    // Line breaks and blanks after the split are skipped and the rest trimmed, so empty lines
    // inside the text give no line of their own.
    rest = TrimBlanks(rest.mid(next));
  }
  // In the example above, Height is -3 + 3 × 13 = 36.
  layout.Height = y;
  return layout;
}

void TSarnLabel::SetVCompress(int Value) {
  fVCompress = Value;
  Invalidate();
}

void TSarnLabel::DrawLabelText(TCanvas* c, QRect& Rect, unsigned Flags) {
  QString text = Caption();
  // An empty text (or a lone "&" shown as a prefix) measures as one blank.
  if ((Flags & DT_CALCRECT) && (text.isEmpty() || (ShowAccelChar() && text == QLatin1String("&")))) text = " ";
  c->Font()->Assign(Font());
  // Measuring draws once, even for a disabled label; the two-pass disabled look applies only to
  // painting.
  if (Enabled() || (Flags & DT_CALCRECT)) {
    DrawLines(c, text, Rect, Flags);
    return;
  }
  // Disabled: once offset in the highlight colour, then in place in the shadow colour.
  QRect shifted = Rect.translated(1, 1);
  c->Font()->SetColor(clBtnHighlight);
  DrawLines(c, text, shifted, Flags);
  c->Font()->SetColor(clBtnShadow);
  DrawLines(c, text, Rect, Flags);
}

void TSarnLabel::DrawLines(TCanvas* c, const QString& Text, QRect& Rect, unsigned Flags) {
  if (fVCompress == 0) {
    c->DrawText(Text, Rect, Flags);
    return;
  }
  const TAlignment alignment =
      (Flags & DT_RIGHT) ? TAlignment::taRightJustify : (Flags & DT_CENTER) ? TAlignment::taCenter : TAlignment::taLeftJustify;
  const TVCompressLayout layout = LayoutVCompressed(Text, Rect.width(), fVCompress, alignment, c->FontMetrics());
  if (Flags & DT_CALCRECT) {
    Rect.setWidth(layout.Width);
    Rect.setHeight(layout.Height);
    return;
  }
  // Lines go to their layout positions; Rect's top-left is not added.
  for (const TVCompressLine& line : layout.Lines) c->TextOut(line.X, line.Y, line.Text);
}

void TSarnLabel::CopyFrom(const TComponent* Source) {
  TLabel::CopyFrom(Source);
  if (auto* s = dynamic_cast<const TSarnLabel*>(Source)) fVCompress = s->fVCompress;
}
