#include "platform/report/Layout.h"

#include "platform/report/DataSet.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportText.h"
#include "platform/rtf/RtfCodec.h"
#include "platform/rtl/Streams.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// A piece of a band: an item positioned from the band's top. Atomic pieces are never cut by a page break
// unless they alone are taller than a page; rectangles may be cut anywhere.
struct TFragment {
  TDisplayItem Item;
  bool Atomic = true;
};

struct TBandInstance {
  std::vector<TFragment> Fragments;
  double Height = 0;
};

std::vector<std::pair<double, double>> linesOf(const QTextDocument& doc) {
  std::vector<std::pair<double, double>> lines;
  const QAbstractTextDocumentLayout* layout = doc.documentLayout();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* l = b.layout();
    if (!l) continue;
    const double blockTop = layout->blockBoundingRect(b).top();
    for (int i = 0; i < l->lineCount(); ++i) {
      const QTextLine line = l->lineAt(i);
      lines.emplace_back(blockTop + line.y(), blockTop + line.y() + line.height());
    }
  }
  return lines;
}

// A picture that cannot be read leaves its place empty; the report goes on. Only a page that is drawn needs the
// picture's bytes: for counting the pages its size is enough.
std::shared_ptr<const TReportPicture> pictureOf(const TReportObject& o, const TReportDataSets& data, bool withBytes) {
  try {
    if (!o.DataField.isEmpty()) {
      TField* field = ReportField(o.DataField, data);
      if (!field || !field->DataSet()->Active()) return nullptr;
      return field->DataSet()->Picture(field, !withBytes);
    }
    if (o.FileField.isEmpty()) return nullptr;
    TField* field = ReportField(o.FileField, data);
    const QString file = field ? field->AsString() : QString();
    if (file.isEmpty()) return nullptr;
    TFileStream stream(file, fmOpenRead);
    return TReportPicture::Read(stream, !withBytes);
  } catch (const EStreamError&) {
    return nullptr;
  }
}

// Where a picture goes inside its object's bounds.
QRectF pictureRect(QSize pixels, const QRectF& bounds, TReportPictureMode mode) {
  if (mode == rpmStretch) return bounds;
  // The picture's own size at 96 dots per inch; centred pictures larger than the bounds shrink to fit.
  QSizeF size(pixels.width() * 25.4 / 96, pixels.height() * 25.4 / 96);
  if (mode == rpmProportional || size.width() > bounds.width() || size.height() > bounds.height())
    size.scale(bounds.size(), Qt::KeepAspectRatio);
  return QRectF(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
                size.height());
}

class TLayout {
public:
  // pageDone receives each page as it is complete; without it the pages are only counted.
  TLayout(const TReportDesign& design, const TReportDataSets& data, int totalPages, const TPageSink* pageDone)
      : fDesign(design), fData(data), fTotal(totalPages), fPageDone(pageDone) {}

  // Answers the number of pages.
  int Run() {
    for (const TReportPage& page : fDesign.Pages)
      runPage(page);
    if (fPages > 0) deliver();
    return fPages;
  }

private:
  const TReportBand* bandOf(const TReportPage& page, TReportBandKind kind) const {
    for (const TReportBand& b : page.Bands)
      if (b.Kind == kind) return &b;
    return nullptr;
  }

  void runPage(const TReportPage& page) {
    fPage = &page;
    fHeader = bandOf(page, rbkPageHeader);
    fFooter = bandOf(page, rbkPageFooter);
    const TReportBand* title = bandOf(page, rbkReportTitle);
    fFirstOfPage = true;
    fTitlePending = title != nullptr;
    startPage();
    if (title) {
      place(build(*title), *title);
      fTitlePending = false;
      if (fPages == fFirstPageNumber && fHeader) placeFixed(build(*fHeader));
      fBodyTop = fY;
    }
    for (const TReportBand& band : page.Bands) {
      if (band.Kind != rbkMasterData) continue;
      TDataSet* ds = fData.Find(band.DataSet);
      if (!ds || !ds->Active()) continue;
      for (ds->First(); !ds->Eof(); ds->Next())
        place(build(band), band);
    }
    if (const TReportBand* summary = bandOf(page, rbkReportSummary)) place(build(*summary), *summary);
    finishPage();
  }

  int pageNumber() const { return fPages; }

  double bodyBottom() const { return fPage->PaperHeight - fPage->BottomMargin - (fFooter ? fFooter->Height : 0); }

  // The finished page goes to its receiver and is dropped.
  void deliver() {
    if (fPageDone) (*fPageDone)(fCurrent, fPages, fTotal);
    fCurrent = TPreparedPage();
  }

  void startPage() {
    if (fPages >= kMaxReportPages)
      throw EReportError(Format(QStringLiteral("The report has more than %d pages"), {kMaxReportPages}));
    if (fPages > 0) deliver();
    ++fPages;
    if (fFirstOfPage) fFirstPageNumber = fPages;
    fFirstOfPage = false;
    fCurrent.Width = fPage->PaperWidth;
    fCurrent.Height = fPage->PaperHeight;
    fY = fPage->TopMargin;
    // On a report's first page the title comes before the page header.
    if (fHeader && !(fTitlePending && fPages == fFirstPageNumber)) placeFixed(build(*fHeader));
    fBodyTop = fY;
  }

  void finishPage() {
    if (!fFooter) return;
    const double y = fPage->PaperHeight - fPage->BottomMargin - fFooter->Height;
    put(build(*fFooter).Fragments, y, 1e9);
  }

  void newPage() {
    finishPage();
    startPage();
  }

  void placeFixed(const TBandInstance& band) {
    put(band.Fragments, fY, 1e9);
    fY += band.Height;
  }

  // Puts the band's fragments on the current page from fY, cutting it over as many pages as it needs.
  void place(TBandInstance band, const TReportBand& design) {
    const double freshRoom = bodyBottom() - fPage->TopMargin - (fHeader ? fHeader->Height : 0);
    while (true) {
      const double room = bodyBottom() - fY;
      const bool pageEmpty = fY <= fBodyTop;
      if (room <= 1e-9) {
        if (freshRoom <= 1e-9)
          throw EReportError(QStringLiteral("The page header and footer leave no room on the page"));
        newPage();
        continue;
      }
      if (band.Height <= room + 1e-9) {
        put(band.Fragments, fY, 1e9);
        fY += band.Height;
        return;
      }
      const bool mayMove = !pageEmpty && band.Height <= freshRoom;
      if (mayMove && (design.KeepTogether || !design.AllowSplit)) {
        newPage();
        continue;
      }
      double cut = cutAt(band.Fragments, room);
      if (cut <= 1e-9) {
        if (!pageEmpty) {
          newPage();
          continue;
        }
        cut = room; // a piece taller than a page: cut it where the page ends
      }
      put(band.Fragments, fY, cut);
      band = rest(band, cut);
      newPage();
    }
  }

  // The lowest cut at or above room that runs through no atomic piece.
  static double cutAt(const std::vector<TFragment>& fragments, double room) {
    double cut = room;
    for (bool moved = true; moved;) {
      moved = false;
      for (const TFragment& f : fragments)
        if (f.Atomic && f.Item.Rect.top() < cut - 1e-9 && f.Item.Rect.bottom() > cut + 1e-9) {
          cut = f.Item.Rect.top();
          moved = true;
        }
    }
    return cut;
  }

  static TBandInstance rest(const TBandInstance& band, double cut) {
    TBandInstance r;
    r.Height = band.Height - cut;
    for (const TFragment& f : band.Fragments) {
      if (f.Item.Rect.bottom() <= cut + 1e-9) continue;
      TFragment moved = f;
      moved.Item.Rect.translate(0, -cut);
      if (!moved.Item.Clip.isEmpty()) moved.Item.Clip.translate(0, -cut);
      if (f.Item.Rect.top() < cut) {
        const QRectF below(moved.Item.Rect.left(), 0, moved.Item.Rect.width(), moved.Item.Rect.bottom());
        moved.Item.Clip = moved.Item.Clip.isEmpty() ? below : moved.Item.Clip.intersected(below);
      }
      r.Fragments.push_back(std::move(moved));
    }
    return r;
  }

  // Puts the fragments lying above `to` on the page at y, clipping those that reach below it; the lines
  // of one rich document become one slice.
  void put(const std::vector<TFragment>& fragments, double y, double to) {
    auto& items = fCurrent.Items;
    const size_t firstNew = items.size();
    for (const TFragment& f : fragments) {
      if (f.Item.Rect.top() >= to - 1e-9) continue;
      TDisplayItem item = f.Item;
      if (item.Rect.bottom() > to + 1e-9) {
        const QRectF above(item.Rect.left(), item.Rect.top(), item.Rect.width(), to - item.Rect.top());
        item.Clip = item.Clip.isEmpty() ? above : item.Clip.intersected(above);
      }
      item.Rect.translate(fPage->LeftMargin, y);
      if (!item.Clip.isEmpty()) item.Clip.translate(fPage->LeftMargin, y);
      if (item.Kind == dkRich) {
        auto same = std::find_if(items.begin() + firstNew, items.end(),
                                 [&](const TDisplayItem& i) { return i.Kind == dkRich && i.Doc == item.Doc; });
        if (same != items.end()) {
          same->Rect = same->Rect.united(item.Rect);
          same->SliceTop = std::min(same->SliceTop, item.SliceTop);
          same->SliceBottom = std::max(same->SliceBottom, item.SliceBottom);
          if (!item.Clip.isEmpty() || !same->Clip.isEmpty())
            same->Clip = same->Clip.united(item.Clip.isEmpty() ? item.Rect : item.Clip);
          continue;
        }
      }
      items.push_back(std::move(item));
    }
  }

  // An object standing wholly below a stretching one, in the columns it spans, moves down by as much as that
  // one grew; an object beside it (a cell of the same row) stays where it is.
  static void shiftBelowStretched(const TReportBand& band, const std::vector<size_t>& firstFragment,
                                  TBandInstance& inst) {
    std::vector<double> shift(band.Objects.size(), 0);
    for (size_t s = 0; s < band.Objects.size(); ++s) {
      const TReportObject& grown = band.Objects[s];
      if (!grown.Stretch) continue;
      double bottom = grown.Bounds.bottom();
      for (size_t f = firstFragment[s]; f < firstFragment[s + 1]; ++f)
        bottom = std::max(bottom, inst.Fragments[f].Item.Rect.bottom());
      for (size_t o = 0; o < band.Objects.size(); ++o)
        if (o != s && band.Objects[o].Bounds.top() >= grown.Bounds.bottom() - 1e-9 &&
            band.Objects[o].Bounds.left() < grown.Bounds.right() - 1e-9 &&
            band.Objects[o].Bounds.right() > grown.Bounds.left() + 1e-9)
          shift[o] = std::max(shift[o], bottom - grown.Bounds.bottom());
    }
    for (size_t o = 0; o < band.Objects.size(); ++o)
      for (size_t f = firstFragment[o]; f < firstFragment[o + 1]; ++f)
        inst.Fragments[f].Item.Rect.translate(0, shift[o]);
  }

  TBandInstance build(const TReportBand& band) {
    TBandInstance inst;
    // The fragments of object i are firstFragment[i] to firstFragment[i + 1].
    std::vector<size_t> firstFragment;
    for (const TReportObject& o : band.Objects) {
      firstFragment.push_back(inst.Fragments.size());
      TDisplayItem item;
      item.ObjectName = o.Name;
      item.Rect = o.Bounds;
      switch (o.Kind) {
      case rokShape:
        item.Kind = dkRect;
        item.Fill = o.Fill;
        item.Frame = o.Frame;
        item.FrameColor = o.FrameColor;
        inst.Fragments.push_back({item, false});
        break;
      case rokText:
        item.Kind = dkText;
        item.Text = ExpandReportText(o.Text, fData, pageNumber(), fTotal);
        item.Font = o.Font;
        item.Align = o.Align;
        item.WordWrap = o.WordWrap;
        if (o.Stretch)
          item.Rect.setHeight(
              std::max(o.Bounds.height(), TextHeightMm(item.Text, o.Font, o.Bounds.width(), o.WordWrap)));
        inst.Fragments.push_back({item, true});
        break;
      case rokPicture: {
        std::shared_ptr<const TReportPicture> picture = pictureOf(o, fData, fPageDone != nullptr);
        if (!picture) break;
        item.Kind = dkImage;
        item.Rect = pictureRect(picture->Size(), o.Bounds, o.PictureMode);
        item.Picture = std::move(picture);
        inst.Fragments.push_back({item, true});
        break;
      }
      case rokRich:
        addRich(o, inst);
        break;
      }
    }
    firstFragment.push_back(inst.Fragments.size());
    shiftBelowStretched(band, firstFragment, inst);
    inst.Height = band.Height;
    if (band.Stretch) {
      // A picture with nothing to show gives its room back: the band ends as far below what it shows as the
      // design has it below its lowest object, then grows to what stretched.
      double designBottom = 0, shownBottom = 0;
      for (size_t o = 0; o < band.Objects.size(); ++o) {
        const double bottom = band.Objects[o].Bounds.bottom();
        designBottom = std::max(designBottom, bottom);
        if (band.Objects[o].Kind != rokPicture || firstFragment[o] != firstFragment[o + 1])
          shownBottom = std::max(shownBottom, bottom);
      }
      inst.Height -= designBottom - shownBottom;
      for (const TFragment& f : inst.Fragments)
        inst.Height = std::max(inst.Height, f.Item.Rect.bottom());
    }
    return inst;
  }

  // Each line of the document is a piece of its own, so that a page break falls between lines.
  void addRich(const TReportObject& o, TBandInstance& inst) {
    TField* field = ReportField(o.DataField, fData);
    const QString rtf = field ? field->AsString() : QString();
    if (rtf.isEmpty()) return;
    auto doc = std::make_shared<QTextDocument>();
    RtfToDocument(rtf, *doc);
    LayoutDocument(*doc, o.Bounds.width());
    for (const auto& [top, bottom] : linesOf(*doc)) {
      if (!o.Stretch && bottom * kMmPerPt > o.Bounds.height() + 1e-9) break;
      TDisplayItem item;
      item.Kind = dkRich;
      item.ObjectName = o.Name;
      item.Doc = doc;
      item.SliceTop = top;
      item.SliceBottom = bottom;
      item.Rect = QRectF(o.Bounds.left(), o.Bounds.top() + top * kMmPerPt, o.Bounds.width(), (bottom - top) * kMmPerPt);
      inst.Fragments.push_back({item, true});
    }
  }

  const TReportDesign& fDesign;
  const TReportDataSets& fData;
  const int fTotal;
  const TPageSink* fPageDone;
  // The page being laid out, the number of pages begun, and the number of the current design page's first.
  TPreparedPage fCurrent;
  int fPages = 0;
  int fFirstPageNumber = 0;
  const TReportPage* fPage = nullptr;
  const TReportBand* fHeader = nullptr;
  const TReportBand* fFooter = nullptr;
  bool fFirstOfPage = true, fTitlePending = false;
  double fY = 0, fBodyTop = 0;
};

} // namespace

std::vector<std::pair<double, double>> DocumentLines(const QTextDocument& doc) {
  return linesOf(doc);
}

int LayoutReport(const TReportDesign& design, const TReportDataSets& data, const TPageSink& pageDone) {
  const int total = TLayout(design, data, 0, nullptr).Run();
  return TLayout(design, data, total, &pageDone).Run();
}

TPreparedReport PrepareReport(const TReportDesign& design, const TReportDataSets& data) {
  TPreparedReport report;
  report.Title = design.Title;
  LayoutReport(design, data, [&report](TPreparedPage& page, int, int) { report.Pages.push_back(std::move(page)); });
  return report;
}

QString DisplayText(const TDisplayItem& item) {
  if (item.Kind == dkText) return item.Text;
  if (item.Kind != dkRich || !item.Doc) return QString();
  QStringList lines;
  const QAbstractTextDocumentLayout* layout = item.Doc->documentLayout();
  for (QTextBlock b = item.Doc->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* l = b.layout();
    const double blockTop = layout->blockBoundingRect(b).top();
    for (int i = 0; l && i < l->lineCount(); ++i) {
      const QTextLine line = l->lineAt(i);
      const double top = blockTop + line.y();
      if (top >= item.SliceTop - 1e-6 && top + line.height() <= item.SliceBottom + 1e-6)
        lines << b.text().mid(line.textStart(), line.textLength());
    }
  }
  return lines.join(QLatin1Char('\n'));
}
