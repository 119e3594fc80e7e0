/*
 * Writes a prepared report as one HTML document in which each page is a relatively positioned
 * block of its paper size and each display item is an absolutely positioned element inside it,
 * measured in millimetres. Pages and their items are visited in order; each item is wrapped in a
 * box of its clip when it has one, then rendered by kind. Pictures are decoded, saved as PNG into
 * the "_files" folder as they are met and linked by relative path, while the HTML text is built in
 * memory and written in one atomic write at the end.
 */
#include "platform/report/HtmlExport.h"

#include "platform/rtl/AtomicFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

namespace {

// Two decimals keep the markup compact and steady: 3.5 becomes "3.50mm".
QString mm(double v) {
  return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// The page block is position:relative, so these coordinates count from the page's top left corner.
QString box(const QRectF& r) {
  return QStringLiteral("position:absolute;left:%1;top:%2;width:%3;height:%4;")
      .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// HexRgb gives "#rrggbb" and drops alpha; callers handle transparency themselves.
QString colour(const QColor& c) {
  return c.name(QColor::HexRgb);
}

// A font family as CSS may hold it: letters, digits, blanks and hyphens only.
QString family(const QString& name) {
  // Dropping every other character, quotes and semicolons among them, keeps the name inside the
  // quoted font-family value: "Times New Roman" stays, "A';x" becomes "Ax".
  QString safe;
  for (const QChar c : name)
    if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-')) safe += c;
  return safe;
}

QString escaped(const QString& text) {
  // QTextFragment text marks line and paragraph breaks with these Unicode separators, which
  // browsers would not show as breaks; a plain newline is kept and shown by the white-space
  // setting of the text div.
  QString out = text.toHtmlEscaped();
  out.replace(QChar::LineSeparator, QStringLiteral("<br/>"));
  out.replace(QChar::ParagraphSeparator, QStringLiteral("<br/>"));
  return out;
}

QString fontStyle(const QFont& f, const QColor& c) {
  QString s = QStringLiteral("font-family:'%1';color:%2;").arg(family(f.family()), colour(c));
  // A font sized in pixels reports -1 here, so no font-size is written and the page's default
  // applies.
  if (f.pointSizeF() > 0) s += QStringLiteral("font-size:%1pt;").arg(f.pointSizeF());
  if (f.bold()) s += QStringLiteral("font-weight:bold;");
  if (f.italic()) s += QStringLiteral("font-style:italic;");
  if (f.underline()) s += QStringLiteral("text-decoration:underline;");
  return s;
}

// The blocks of the slice, each a paragraph of spans carrying their formats.
QString richHtml(const TDisplayItem& item) {
  QString html;
  const QAbstractTextDocumentLayout* layout = item.Doc->documentLayout();
  for (QTextBlock b = item.Doc->begin(); b.isValid(); b = b.next()) {
    // A block belongs to the slice in which its top lies, with a small tolerance, so a block split
    // across pages is written once, on the page where it starts.
    const double top = layout->blockBoundingRect(b).top();
    if (top < item.SliceTop - 1e-6 || top >= item.SliceBottom - 1e-6) continue;
    const Qt::Alignment a = b.blockFormat().alignment();
    const char* align = a & Qt::AlignHCenter ? "center" : a & Qt::AlignRight ? "right" : "left";
    html += QStringLiteral("<p style=\"margin:0;text-align:%1;\">").arg(QLatin1String(align));
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat fmt = f.charFormat();
      // A fragment with no foreground brush draws in the default colour, taken here as black.
      const QColor c = fmt.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : fmt.foreground().color();
      html += QStringLiteral("<span style=\"%1\">%2</span>").arg(fontStyle(fmt.font(), c), escaped(f.text()));
    }
    // An empty block has no fragments; the break keeps its line height.
    if (b.text().isEmpty()) html += QStringLiteral("<br/>");
    html += QStringLiteral("</p>\n");
  }
  return html;
}

void writeFile(const QString& fileName, const QByteArray& bytes) {
  try {
    WriteFileAtomic(fileName, bytes);
  } catch (const EStreamError& e) {
    throw EReportError(e.Message());
  }
}

} // namespace

void ExportHtml(const TPreparedReport& report, const QString& fileName) {
  const QFileInfo info(fileName);
  // For "out/report.html" the folder is "out/report_files"; completeBaseName keeps inner dots, so
  // "a.b.html" gives "a.b_files".
  const QString folderName = info.completeBaseName() + QStringLiteral("_files");
  const QString folder = info.absoluteDir().filePath(folderName);
  // Counts the pictures written so far; it names the files picture1.png, picture2.png and so on,
  // and its zero value marks that the folder still has to be made.
  int pictures = 0;
  TPictureDecoder decoder;
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>%1</title>\n"
                                "<style>.page{position:relative;overflow:hidden;margin:0 0 8mm 0;}"
                                ".page div{overflow:hidden;}p{margin:0;}</style></head>\n<body>\n")
                     .arg(escaped(report.Title));
  for (const TPreparedPage& page : report.Pages) {
    html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2;\">\n").arg(mm(page.Width), mm(page.Height));
    for (const TDisplayItem& item : page.Items) {
      // A clipped item stands in a box of its clip, positioned inside it.
      QRectF r = item.Rect;
      // The wrapper stands at the clip and, through the stylesheet's overflow:hidden on page divs,
      // hides what lies outside it; the item is moved by the clip's top left so that its position
      // counts from the wrapper.
      if (!item.Clip.isEmpty()) {
        html += QStringLiteral("<div style=\"%1\">").arg(box(item.Clip));
        r.translate(-item.Clip.topLeft());
      }
      switch (item.Kind) {
      case dkRect: {
        QString style = box(r);
        // A fully transparent fill writes no background at all.
        if (item.Fill.alpha()) style += QStringLiteral("background:%1;").arg(colour(item.Fill));
        // border-box keeps the one-pixel frame inside the rectangle's width and height.
        if (item.Frame)
          style += QStringLiteral("box-sizing:border-box;border:1px solid %1;").arg(colour(item.FrameColor));
        html += QStringLiteral("<div style=\"%1\"></div>").arg(style);
        break;
      }
      case dkText: {
        const char* align = item.Align == rhaCenter ? "center" : item.Align == rhaRight ? "right" : "left";
        QFont f(item.Font.Family);
        f.setPointSizeF(item.Font.Size);
        f.setBold(item.Font.Bold);
        f.setItalic(item.Font.Italic);
        html += QStringLiteral("<div style=\"%1%2text-align:%3;white-space:%4;\">%5</div>")
                    .arg(box(r), fontStyle(f, item.Font.Color), QLatin1String(align),
                         item.WordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"), escaped(item.Text));
        break;
      }
      case dkImage: {
        // The folder is made only when the first picture comes, so a report without pictures
        // leaves none behind.
        if (pictures == 0 && !QDir().mkpath(folder))
          throw EReportError(Format(QStringLiteral("Cannot create folder \"%s\"."), {folder}));
        const QString name = QStringLiteral("picture%1.png").arg(++pictures);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        decoder.Image(*item.Picture).save(&buffer, "PNG");
        writeFile(QDir(folder).filePath(name), png);
        // The folder name is percent-encoded because it comes from the file name and may hold
        // blanks or other characters not allowed in a URL.
        html += QStringLiteral("<img style=\"%1\" src=\"%2/%3\" alt=\"\"/>")
                    .arg(box(r), QString(QUrl::toPercentEncoding(folderName)), name);
        break;
      }
      case dkRich:
        html += QStringLiteral("<div style=\"%1\">%2</div>").arg(box(r), richHtml(item));
        break;
      }
      if (!item.Clip.isEmpty()) html += QStringLiteral("</div>");
      html += QLatin1Char('\n');
    }
    html += QStringLiteral("</div>\n");
  }
  html += QStringLiteral("</body></html>\n");
  // The HTML is written only after every picture file has been written; a failure in a picture
  // stops the export before this file exists.
  writeFile(fileName, html.toUtf8());
}
