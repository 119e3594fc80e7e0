// The design format's reader. Elements it does not know are logged and skipped with their content.
#include "platform/report/Design.h"

#include "platform/rtl/Streams.h"

#include <QXmlStreamReader>
#include <QtDebug>
#include <cmath>

namespace {

class TDesignReader {
public:
  // The reader works on the whole text in memory; the size limit is checked by the caller before
  // construction.
  explicit TDesignReader(const QByteArray& text) : fXml(text) {}

  TReportDesign Read() {
    TReportDesign design;
    // The first element must be the ReportDesign root; any other start, or an empty text, fails
    // with the current line.
    if (!fXml.readNextStartElement() || fXml.name() != QLatin1String("ReportDesign"))
      fail(QStringLiteral("not a report design"));
    design.Title = attr(QStringLiteral("title"));
    while (nextChild()) {
      if (fXml.name() == QLatin1String("Page")) {
        // The limit is checked before the page is read, so a seventeenth Page element fails as
        // soon as it opens.
        if (design.Pages.size() >= kMaxDesignPages) fail(QStringLiteral("too many pages"));
        design.Pages.push_back(readPage());
      } else
        skipUnknown(2);
    }
    checkXml();
    return design;
  }

private:
  [[noreturn]] void fail(const QString& why) {
    // Every error carries the reader's current line, so a message names where in the text reading
    // stopped.
    throw EReportDesignError(Format(QStringLiteral("Report design error at line %d: %s"), {fXml.lineNumber(), why}));
  }

  void checkXml() {
    if (fXml.hasError()) fail(fXml.errorString());
  }

  // Advances to the next child element of the current one; false at its end.
  bool nextChild() {
    // An XML error also ends readNextStartElement with false, so the check has to run before the
    // false is taken as the element's end.
    const bool found = fXml.readNextStartElement();
    checkXml();
    return found;
  }

  // Reads to the end of the current element, which stands at depth (the root is 1), and answers the
  // text directly inside it; elements inside it are skipped, to kMaxDesignDepth levels.
  QString readContent(int depth) {
    QString text;
    // inner counts the elements open inside the current one; the loop ends when the current
    // element's own end tag takes it to -1.
    for (int inner = 0; inner >= 0;) {
      switch (fXml.readNext()) {
      case QXmlStreamReader::StartElement:
        // For a Text at depth 4 with a limit of 16, twelve levels of elements may open inside it,
        // and the thirteenth fails.
        if (depth + ++inner > kMaxDesignDepth) fail(QStringLiteral("elements nested too deeply"));
        break;
      case QXmlStreamReader::EndElement:
        --inner;
        break;
      case QXmlStreamReader::Characters:
        if (inner == 0) text += fXml.text();
        break;
      // Invalid comes on an XML error or when the text ends before the element closes; the first
      // gives the parser's message, the second this one.
      case QXmlStreamReader::Invalid:
        checkXml();
        fail(QStringLiteral("unexpected end"));
      default:
        break;
      }
    }
    return text;
  }

  void skipUnknown(int depth) {
    qWarning().noquote() << "Report design: skipped unknown element" << fXml.name().toString() << "at line"
                         << fXml.lineNumber();
    readContent(depth);
  }

  QString attr(const QString& name) const { return fXml.attributes().value(name).toString(); }

  // Rejects text that is not a number, NaN or infinity, values below min and values above
  // kMaxDesignLength; for example "-1" fails where min is 0.
  double number(const QString& name, double def, double min = 0) {
    const QString text = attr(name);
    if (text.isEmpty()) return def;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > kMaxDesignLength)
      fail(Format(QStringLiteral("'%s' is no valid %s"), {text, name}));
    return v;
  }

  bool flag(const QString& name, bool def = false) {
    const QString text = attr(name);
    // Only "1" or "true" in any case count as true; any other non-empty text, "yes" among it, is
    // false.
    return text.isEmpty() ? def
                          : text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  }

  QColor colour(const QString& name, const QColor& def) {
    const QString text = attr(name);
    if (text.isEmpty()) return def;
    // "none" is accepted besides whatever QColor::fromString reads, such as colour names and
    // "#rrggbb".
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return Qt::transparent;
    const QColor c = QColor::fromString(text);
    if (!c.isValid()) fail(Format(QStringLiteral("'%s' is no colour"), {text}));
    return c;
  }

  TReportPage readPage() {
    TReportPage page;
    page.Name = attr(QStringLiteral("name"));
    page.PaperWidth = number(QStringLiteral("width"), 210, 1);
    page.PaperHeight = number(QStringLiteral("height"), 297, 1);
    page.Landscape = attr(QStringLiteral("orientation")) == QLatin1String("landscape");
    // Orientation only makes the longer side the width: 210 by 297 landscape becomes 297 by 210,
    // while a sheet already wider stays as it is.
    if (page.Landscape && page.PaperWidth < page.PaperHeight) std::swap(page.PaperWidth, page.PaperHeight);
    page.LeftMargin = number(QStringLiteral("left"), 10);
    page.TopMargin = number(QStringLiteral("top"), 10);
    page.RightMargin = number(QStringLiteral("right"), 10);
    page.BottomMargin = number(QStringLiteral("bottom"), 10);
    // Margins must leave a positive width and height: left 100 and right 110 on a 210 mm sheet
    // fail.
    if (page.LeftMargin + page.RightMargin >= page.PaperWidth || page.TopMargin + page.BottomMargin >= page.PaperHeight)
      fail(QStringLiteral("the margins leave no room"));
    while (nextChild()) {
      if (fXml.name() == QLatin1String("Band")) {
        if (page.Bands.size() >= kMaxDesignBands) fail(QStringLiteral("too many bands"));
        page.Bands.push_back(readBand());
      } else
        skipUnknown(3);
    }
    return page;
  }

  TReportBand readBand() {
    static const std::pair<const char*, TReportBandKind> kinds[] = {{"ReportTitle", rbkReportTitle},
                                                                    {"PageHeader", rbkPageHeader},
                                                                    {"MasterData", rbkMasterData},
                                                                    {"ReportSummary", rbkReportSummary},
                                                                    {"PageFooter", rbkPageFooter}};
    TReportBand band;
    const QString kind = attr(QStringLiteral("kind"));
    bool known = false;
    for (const auto& [name, k] : kinds)
      if (kind == QLatin1String(name)) {
        band.Kind = k;
        known = true;
      }
    // The kind attribute is required; a missing one is the empty text and fails like an unknown
    // name.
    if (!known) fail(Format(QStringLiteral("'%s' is no band kind"), {kind}));
    band.Name = attr(QStringLiteral("name"));
    band.Height = number(QStringLiteral("height"), 0);
    band.DataSet = attr(QStringLiteral("dataset"));
    band.Stretch = flag(QStringLiteral("stretch"));
    band.KeepTogether = flag(QStringLiteral("keeptogether"));
    band.AllowSplit = flag(QStringLiteral("allowsplit"));
    while (nextChild()) {
      static const std::pair<const char*, TReportObjectKind> objects[] = {
          {"Text", rokText}, {"Picture", rokPicture}, {"Rich", rokRich}, {"Shape", rokShape}};
      const TReportObjectKind* kindOf = nullptr;
      for (const auto& [name, k] : objects)
        if (fXml.name() == QLatin1String(name)) kindOf = &k;
      if (!kindOf) {
        skipUnknown(4);
        continue;
      }
      // fObjects counts over the whole design, not per band, so the limit caps the total number of
      // objects read.
      if (++fObjects > kMaxDesignObjects) fail(QStringLiteral("too many objects"));
      band.Objects.push_back(readObject(*kindOf));
    }
    return band;
  }

  TReportObject readObject(TReportObjectKind kind) {
    TReportObject o;
    o.Kind = kind;
    o.Name = attr(QStringLiteral("name"));
    o.Bounds = QRectF(number(QStringLiteral("left"), 0), number(QStringLiteral("top"), 0),
                      number(QStringLiteral("width"), 0), number(QStringLiteral("height"), 0));
    // A missing or empty font attribute keeps the default family.
    o.Font.Family = attr(QStringLiteral("font")).isEmpty() ? o.Font.Family : attr(QStringLiteral("font"));
    o.Font.Size = number(QStringLiteral("size"), o.Font.Size, 1);
    // Sizes from 1 to 400 points pass; the lower bound comes from number's minimum.
    if (o.Font.Size > 400) fail(QStringLiteral("font size out of range"));
    o.Font.Bold = flag(QStringLiteral("bold"));
    o.Font.Italic = flag(QStringLiteral("italic"));
    o.Font.Color = colour(QStringLiteral("color"), Qt::black);
    const QString align = attr(QStringLiteral("align"));
    o.Align = align == QLatin1String("center") ? rhaCenter : align == QLatin1String("right") ? rhaRight : rhaLeft;
    o.WordWrap = flag(QStringLiteral("wrap"), true);
    o.Stretch = flag(QStringLiteral("stretch"));
    o.DataField = attr(QStringLiteral("field"));
    o.FileField = attr(QStringLiteral("filefield"));
    const QString mode = attr(QStringLiteral("mode"));
    o.PictureMode = mode == QLatin1String("center")    ? rpmCenter
                    : mode == QLatin1String("stretch") ? rpmStretch
                                                       : rpmProportional;
    o.Fill = colour(QStringLiteral("fill"), Qt::transparent);
    o.Frame = flag(QStringLiteral("frame"));
    o.FrameColor = colour(QStringLiteral("framecolor"), Qt::black);
    if (kind == rokText) {
      // Only text directly inside the Text element is kept, so markup nested in it is skipped and
      // its text dropped.
      o.Text = readContent(4);
    } else
      while (nextChild())
        skipUnknown(5);
    return o;
  }

  QXmlStreamReader fXml;
  int fObjects = 0;
};

} // namespace

void TReportDesign::LoadFromText(const QByteArray& text) {
  if (text.size() > kMaxDesignSize)
    throw EReportDesignError(QStringLiteral("Report design error: the file is too large"));
  // Reading into a separate design and moving only after Read returns leaves this design as it was
  // when reading raises.
  TReportDesign read = TDesignReader(text).Read();
  Title = std::move(read.Title);
  Pages = std::move(read.Pages);
}

void TReportDesign::LoadFromStream(TStream& stream) {
  LoadFromText(stream.ReadAll(kMaxDesignSize));
}

void TReportDesign::LoadFromFile(const QString& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

// Pages, bands and objects are searched in order, so the first of several objects with the same
// name wins.
TReportObject* TReportDesign::FindObject(const QString& name) {
  for (auto& page : Pages)
    for (auto& band : page.Bands)
      for (auto& o : band.Objects)
        if (o.Name.compare(name, Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}
