/*
 * Lays out DrawText-style text. LayoutText strips accelerator prefixes and splits the text at CR
 * or LF, or folds it into one line. It can also break each paragraph at blanks, then measures each
 * line and shortens an overflowing one with an end or path ellipsis. Every width goes through
 * TextLineWidth, which expands tabs to stops eight average characters apart when DT_EXPANDTABS is
 * set. TextFitCount searches on that same width, so fitting, breaking and ellipses agree with
 * where TextSegmentOffsets places the tab pieces.
 */
#include "platform/ui/graphics/TextLayout.h"

#include "platform/ui/graphics/Canvas.h"

namespace {

const QString kEllipsis = QStringLiteral("...");

// The width is floored at 1 so that a tab stop is never 0, which would divide by zero in
// TextSegmentOffsets.
int TabWidth(const QFontMetrics& metrics) { return 8 * std::max(1, metrics.averageCharWidth()); }

// Removes "&" prefixes ("&&" stands for one "&"); returns the index of the underlined character.
QString StripPrefixes(const QString& text, int& accelIndex) {
  // "&File" gives "File" with index 0, and "a&&b" gives "a&b" with -1; only the first marked
  // character counts.
  QString out;
  out.reserve(text.size());
  accelIndex = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 >= text.size()) break; // a lone "&" at the end shows nothing
      ++i;
      if (text[i] != '&' && accelIndex < 0) accelIndex = int(out.size());
    }
    out += text[i];
  }
  return out;
}

QString EndEllipsis(const QString& line, int maxWidth, unsigned format, const QFontMetrics& metrics) {
  // Widths do not add up exactly (fractional advances), so the estimate is checked as a whole.
  const int room = maxWidth - metrics.horizontalAdvance(kEllipsis);
  // When even the ellipsis is too wide, room is 0 or less and the bare ellipsis comes back, which
  // may still overflow.
  int keep = room > 0 ? TextFitCount(line, room, format, metrics) : 0;
  while (keep > 0 && TextLineWidth(line.left(keep) + kEllipsis, format, metrics) > maxWidth) --keep;
  return line.left(keep) + kEllipsis;
}

// Keeps the last part of a path ("...\file.txt") and as much of the front as fits.
QString PathEllipsis(const QString& line, int maxWidth, unsigned format, const QFontMetrics& metrics) {
  // The later of the last backslash or slash starts the tail, and the tail keeps that separator.
  const int sep = int(std::max(line.lastIndexOf('\\'), line.lastIndexOf('/')));
  if (sep < 0) return EndEllipsis(line, maxWidth, format, metrics);
  const QString head = line.left(sep), tail = line.mid(sep);
  // The head loses one character at a time from its end; if no length fits, the tail itself is cut
  // with an end ellipsis.
  for (int n = int(head.size()) - 1; n >= 0; --n) {
    const QString candidate = head.left(n) + kEllipsis + tail;
    if (TextLineWidth(candidate, format, metrics) <= maxWidth) return candidate;
  }
  return EndEllipsis(kEllipsis + tail, maxWidth, format, metrics);
}

// One paragraph broken into lines at blanks; a word wider than the line stays whole.
QList<QPair<int, int>> BreakParagraph(const QString& text, int start, int end, int maxWidth, unsigned format,
                                      const QFontMetrics& metrics) {
  QList<QPair<int, int>> lines; // [from, to) in text
  int pos = start;
  // An empty paragraph still gives one empty line, so blank lines keep their height.
  if (pos == end) lines.append({pos, pos});
  while (pos < end) {
    const QString rest = text.mid(pos, end - pos);
    const int fit = TextFitCount(rest, maxWidth, format, metrics);
    if (fit >= rest.size()) {
      lines.append({pos, end});
      break;
    }
    int cut = -1;
    // The search looks back from the first character that did not fit; it stops above 0, so a cut
    // never leaves an empty line.
    for (int i = fit; i > 0; --i)
      if (rest[i] == ' ') {
        cut = i;
        break;
      }
    if (cut < 0) { // no blank in the part that fits: the word runs on to the next blank
      cut = fit;
      while (cut < rest.size() && rest[cut] != ' ') ++cut;
      // cut stays 0 only when rest starts with a blank and nothing fits; taking one character
      // keeps the loop moving.
      if (cut == 0) cut = 1;
    }
    int lineEnd = pos + cut;
    while (lineEnd > pos && text[lineEnd - 1] == ' ') --lineEnd;
    lines.append({pos, lineEnd});
    pos += cut;
    while (pos < end && text[pos] == ' ') ++pos;
  }
  return lines;
}

} // namespace

int TextLineWidth(const QString& line, unsigned format, const QFontMetrics& metrics) {
  if (!(format & DT_EXPANDTABS) || !line.contains('\t')) return metrics.horizontalAdvance(line);
  const QList<int> offsets = TextSegmentOffsets(line, format, metrics);
  // The width is the last tab stop plus the width of the piece after the last tab.
  return offsets.last() + metrics.horizontalAdvance(line.section('\t', -1));
}

QList<int> TextSegmentOffsets(const QString& line, unsigned format, const QFontMetrics& metrics) {
  QList<int> offsets{0};
  if (!(format & DT_EXPANDTABS)) return offsets;
  const int tab = TabWidth(metrics);
  int x = 0;
  const QStringList pieces = line.split('\t');
  for (int i = 0; i + 1 < pieces.size(); ++i) {
    x += metrics.horizontalAdvance(pieces[i]);
    // This always moves strictly past x: with tab 64, x=10 goes to 64 and x=64 goes to 128.
    x = (x / tab + 1) * tab;
    offsets.append(x);
  }
  return offsets;
}

int TextFitCount(const QString& line, int maxWidth, unsigned format, const QFontMetrics& metrics) {
  // A binary search for the longest prefix that fits, assuming width grows with length. mid rounds
  // up so that lo = mid always moves. For length 5: 3 fits, so lo is 3; 4 fails, so hi is 3.
  int lo = 0, hi = int(line.size()); // the answer lies in [lo, hi]
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (TextLineWidth(line.left(mid), format, metrics) <= maxWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

TTextLayout LayoutText(const QString& source, int maxWidth, unsigned format, const QFontMetrics& metrics) {
  TTextLayout layout;
  layout.LineHeight = metrics.height();
  int accel = -1;
  QString text = source;
  if (!(format & DT_NOPREFIX)) {
    text = StripPrefixes(source, accel);
    // DT_HIDEPREFIX still removes the ampersands but underlines nothing.
    if (format & DT_HIDEPREFIX) accel = -1;
  }

  // Lines: [from, to) ranges of text.
  QList<QPair<int, int>> ranges;
  if (format & DT_SINGLELINE) {
    for (auto& ch : text)
      if (ch == '\r' || ch == '\n') ch = ' ';
    ranges.append({0, int(text.size())});
  } else {
    int start = 0;
    // i runs up to text.size(), so the last paragraph is closed too, including an empty one after
    // a trailing break; CR LF counts as one break.
    for (int i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
      if (format & DT_WORDBREAK)
        ranges += BreakParagraph(text, start, i, maxWidth, format, metrics);
      else
        ranges.append({start, i});
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }

  for (const auto& [from, to] : ranges) {
    TTextLine line;
    line.Text = text.mid(from, to - from);
    line.Width = TextLineWidth(line.Text, format, metrics);
    // The accelerator index is in the stripped text, so it lands in a line only if that character
    // kept its place in one.
    if (accel >= from && accel < to) line.AccelIndex = accel - from;
    if (line.Width > maxWidth && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))) {
      line.Text = (format & DT_PATH_ELLIPSIS) ? PathEllipsis(line.Text, maxWidth, format, metrics)
                                              : EndEllipsis(line.Text, maxWidth, format, metrics);
      line.Width = TextLineWidth(line.Text, format, metrics);
      // Only the characters before the ellipsis keep their old indices, so an accelerator at or
      // past it is dropped.
      if (line.AccelIndex >= line.Text.indexOf(kEllipsis)) line.AccelIndex = -1;
    }
    layout.Width = std::max(layout.Width, line.Width);
    layout.Lines.append(line);
  }
  layout.Height = int(layout.Lines.size()) * layout.LineHeight;
  return layout;
}
