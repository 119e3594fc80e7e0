/*
 * Shows a prepared report one page at a time, as an image at a zoom, in a window with a tool bar
 * and keyboard shortcuts for paging, zoom, find, print, page set-up and PDF or HTML export.
 * TReportPreview owns the TPreviewWindow and sets its owner pointer right after building it; the
 * window's actions and shortcuts call back through that pointer. The window holds the report, the
 * printer that both Print and PageSetup use, and the current page index, zoom and last searched
 * text. Each change of page, zoom or find text goes through TReportPreview and ends in Refresh,
 * which redraws the page image and the labels.
 */
#include "platform/report/Preview.h"

#include "platform/report/HtmlExport.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Render.h"
#include "platform/ui/Forms.h"
#include "platform/ui/qt/WidgetAccess.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

class TPreviewWindow : public QWidget {
public:
  // The actions and shortcuts built here call through owner, which is null until TReportPreview's
  // constructor sets it, so none of them may run before then.
  TPreviewWindow(TPreparedReport report, QWidget* parent)
      : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
        fReport(std::move(report)), fPrinter(QPrinter::HighResolution) {
    setWindowTitle(fReport.Title.isEmpty() ? QStringLiteral("Preview") : fReport.Title);
    resize(900, 1000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    fScroll = new QScrollArea(this);
    fScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fScroll->setBackgroundRole(QPalette::Dark);
    fPage = new QLabel;
    fPage->setMargin(12);
    fScroll->setWidget(fPage);
    layout->addWidget(fScroll, 1);

    // Wraps an action so that a std::exception from it goes to the application's handler instead
    // of leaving the Qt slot; paging, zoom and find are not wrapped.
    auto handled = [this](auto f) {
      return [this, f] {
        try {
          f();
        } catch (const std::exception& e) {
          Application()->HandleException(nullptr, e);
        }
      };
    };
    // First, where a narrow window keeps it: without a window manager there is no frame to close it by.
    bar->addAction(QStringLiteral("Close"), this, [this] { hide(); })->setToolTip(QStringLiteral("Close (Esc)"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Print..."), this, handled([this] { owner->Print(); }));
    bar->addAction(QStringLiteral("Page Setup..."), this, handled([this] { owner->PageSetup(); }));
    bar->addAction(QStringLiteral("PDF..."), this, handled([this] { owner->ExportPdf(); }));
    bar->addAction(QStringLiteral("HTML..."), this, handled([this] { owner->ExportHtml(); }));
    bar->addSeparator();
    bar->addAction(QStringLiteral("\u2212"), this, [this] { owner->ZoomOut(); })
        ->setToolTip(QStringLiteral("Zoom out"));
    fZoomLabel = new QLabel(bar);
    fZoomLabel->setMinimumWidth(48);
    fZoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(fZoomLabel);
    bar->addAction(QStringLiteral("+"), this, [this] { owner->ZoomIn(); })->setToolTip(QStringLiteral("Zoom in"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("\u25C0"), this, [this] { owner->PriorPage(); })
        ->setToolTip(QStringLiteral("Previous page"));
    fPageLabel = new QLabel(bar);
    fPageLabel->setMinimumWidth(90);
    fPageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(fPageLabel);
    bar->addAction(QStringLiteral("\u25B6"), this, [this] { owner->NextPage(); })
        ->setToolTip(QStringLiteral("Next page"));
    bar->addSeparator();
    fFind = new QLineEdit(bar);
    fFind->setPlaceholderText(QStringLiteral("Find"));
    fFind->setMaximumWidth(180);
    bar->addWidget(fFind);
    connect(fFind, &QLineEdit::returnPressed, this, [this] { owner->Find(fFind->text()); });

    // FindNext repeats Find with the same text, so it goes on past the current page rather than
    // finding the same page again.
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence(Qt::Key_PageDown), [this] { owner->NextPage(); }},
        {QKeySequence(Qt::Key_PageUp), [this] { owner->PriorPage(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { owner->SetPageIndex(0); }},
        {QKeySequence(Qt::CTRL | Qt::Key_End), [this] { owner->SetPageIndex(owner->PageCount() - 1); }},
        {QKeySequence::ZoomIn, [this] { owner->ZoomIn(); }},
        {QKeySequence::ZoomOut, [this] { owner->ZoomOut(); }},
        {QKeySequence::Find,
         [this] {
           fFind->setFocus();
           fFind->selectAll();
         }},
        {QKeySequence::FindNext, [this] { owner->Find(fFind->text()); }},
        {QKeySequence::Print, handled([this] { owner->Print(); })},
    };
    for (const auto& [key, run] : keys)
      connect(new QShortcut(key, this), &QShortcut::activated, this, run);
  }

  void Show() {
    // The window fits the screen it opens on.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // A 1920 × 1080 available area gives room for 1728 × 972, so the default 900 × 1000 window
      // becomes 900 × 972; the window is only ever shrunk here.
      const QSize room = screen->availableGeometry().size() * 0.9;
      resize(std::min(width(), room.width()), std::min(height(), room.height()));
    }
    show();
    raise();
  }

  // Esc closes the window: it has no close button, and without a window manager no frame either.
  void keyPressEvent(QKeyEvent* event) override {
    // Only a bare Esc hides the window; Esc with a modifier and every other key go to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
      hide();
    else
      QWidget::keyPressEvent(event);
  }

  // An empty report shows a message instead of a page, and fIndex stays 0. adjustSize lets the
  // scroll area see the label's new size after a zoom.
  void Refresh() {
    if (fReport.Pages.empty()) {
      fPage->setText(QStringLiteral("The report has no pages"));
      fPageLabel->setText(QString());
    } else {
      QImage image = PageImage(fReport.Pages[fIndex], fZoom);
      highlightFound(image);
      fPage->setPixmap(QPixmap::fromImage(image));
      fPageLabel->setText(QStringLiteral("Page %1 of %2").arg(fIndex + 1).arg(fReport.Pages.size()));
    }
    fPage->adjustSize();
    fZoomLabel->setText(QStringLiteral("%1%").arg(qRound(fZoom * 100)));
  }

  // Marks the items that show the text last found.
  void highlightFound(QImage& image) const {
    if (fLastFind.isEmpty()) return;
    QPainter painter(&image);
    // Items are in millimetres and the scale takes 96 pixels per inch at zoom 1; at zoom 1.25 a 10
    // mm item spans 10 × 96 / 25.4 × 1.25 ≈ 47 pixels.
    const double scale = 96 / 25.4 * fZoom;
    for (const TDisplayItem& item : fReport.Pages[fIndex].Items)
      if (DisplayText(item).contains(fLastFind, Qt::CaseInsensitive)) {
        // A clipped item is marked only over its visible part.
        const QRectF r = item.Clip.isEmpty() ? item.Rect : item.Rect.intersected(item.Clip);
        painter.fillRect(QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale),
                         QColor(255, 210, 0, 90));
      }
  }

  QString SaveName(const QString& filter, const QString& suffix) {
    QString name = QFileDialog::getSaveFileName(this, QString(), fReport.Title + suffix, filter);
    // A typed name with no suffix gets one, so "report" becomes "report.pdf"; a name with any
    // suffix, even a different one, is kept as typed.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += suffix;
    return name;
  }

  TReportPreview* owner = nullptr;
  TPreparedReport fReport;
  QPrinter fPrinter;
  int fIndex = 0;
  double fZoom = 1.0;
  QString fLastFind;
  QScrollArea* fScroll;
  QLabel *fPage, *fPageLabel, *fZoomLabel;
  QLineEdit* fFind;
};

// When the owner has a widget, the window's parent is that widget's top-level window; otherwise
// the preview is a window of its own.
TReportPreview::TReportPreview(TPreparedReport report, const TControl* owner)
    : fWindow(
          std::make_unique<TPreviewWindow>(std::move(report), WidgetOf(owner) ? WidgetOf(owner)->window() : nullptr)) {
  fWindow->owner = this;
  fWindow->Refresh();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::Show() {
  fWindow->Show();
}
void TReportPreview::Close() {
  fWindow->hide();
}
bool TReportPreview::Visible() const {
  return fWindow->isVisible();
}
int TReportPreview::PageCount() const {
  return static_cast<int>(fWindow->fReport.Pages.size());
}
int TReportPreview::PageIndex() const {
  return fWindow->fIndex;
}

void TReportPreview::SetPageIndex(int index) {
  // With 3 pages an index of 5 becomes 2 and -1 becomes 0; with no pages the upper bound max(0,
  // -1) is 0. The scroll goes back to the top only on a real change of page.
  const int clamped = std::clamp(index, 0, std::max(0, PageCount() - 1));
  if (clamped == fWindow->fIndex) return;
  fWindow->fIndex = clamped;
  fWindow->Refresh();
  fWindow->fScroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::NextPage() {
  SetPageIndex(PageIndex() + 1);
}
void TReportPreview::PriorPage() {
  SetPageIndex(PageIndex() - 1);
}
double TReportPreview::Zoom() const {
  return fWindow->fZoom;
}

void TReportPreview::SetZoom(double zoom) {
  // From 1.0, ZoomIn steps through 1.25, 1.5625 and so on, and ZoomOut divides the same way; both
  // stop at kMinZoom and kMaxZoom through this clamp.
  fWindow->fZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  fWindow->Refresh();
}

void TReportPreview::ZoomIn() {
  SetZoom(Zoom() * 1.25);
}
void TReportPreview::ZoomOut() {
  SetZoom(Zoom() / 1.25);
}

int TReportPreview::Find(const QString& text) {
  if (text.isEmpty() || PageCount() == 0) return -1;
  // Asking again for the same text goes on after the page it was last found on.
  const int start = text == fWindow->fLastFind ? PageIndex() + 1 : PageIndex();
  fWindow->fLastFind = text;
  for (int k = 0; k < PageCount(); ++k) {
    const int i = (start + k) % PageCount();
    for (const TDisplayItem& item : fWindow->fReport.Pages[i].Items)
      if (DisplayText(item).contains(text, Qt::CaseInsensitive)) {
        SetPageIndex(i);
        // SetPageIndex does not redraw when the match is on the current page, so this call draws
        // the marks for the new fLastFind.
        fWindow->Refresh();
        return i;
      }
  }
  // With no match, the redraw still clears the marks of the earlier search text from the current
  // page.
  fWindow->Refresh();
  return -1;
}

void TReportPreview::Print() {
  QPrintDialog dialog(&fWindow->fPrinter, fWindow.get());
  // Limits the range of pages the dialog offers to the report's pages.
  dialog.setMinMax(1, PageCount());
  // Printing uses fPrinter, so settings chosen in PageSetup or in an earlier print dialog carry
  // over.
  if (dialog.exec() == QDialog::Accepted) PrintReport(fWindow->fReport, fWindow->fPrinter);
}

void TReportPreview::PageSetup() {
  QPageSetupDialog dialog(&fWindow->fPrinter, fWindow.get());
  dialog.exec();
}

void TReportPreview::ExportPdf() {
  const QString name = fWindow->SaveName(QStringLiteral("PDF File (*.pdf)"), QStringLiteral(".pdf"));
  if (!name.isEmpty()) ::ExportPdf(fWindow->fReport, name);
}

void TReportPreview::ExportHtml() {
  const QString name = fWindow->SaveName(QStringLiteral("HTML File (*.html)"), QStringLiteral(".html"));
  if (!name.isEmpty()) ::ExportHtml(fWindow->fReport, name);
}

QImage TReportPreview::Grab() const {
  return fWindow->grab().toImage();
}
