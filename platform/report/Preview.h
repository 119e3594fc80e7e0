// The report's preview window: its pages at a zoom, page navigation, find, print with page set-up, and
// export to PDF and HTML. It allows no editing; its tool bar's Close, Esc or its owner closes it.
#pragma once

#include "platform/report/Layout.h"

#include <QImage>
#include <memory>

class TControl;
class TPreviewWindow;

class TReportPreview {
public:
  // With an owner that has a window the preview is a window of that window, so that it stays usable while a modal owner
  // runs; the owner must outlive the preview.
  explicit TReportPreview(TPreparedReport report, const TControl* owner = nullptr);
  ~TReportPreview();
  TReportPreview(const TReportPreview&) = delete;
  TReportPreview& operator=(const TReportPreview&) = delete;

  void Show();
  void Close();
  bool Visible() const;

  int PageCount() const;
  int PageIndex() const;
  void SetPageIndex(int index);
  void NextPage();
  void PriorPage();
  double Zoom() const;
  // Between kMinZoom and kMaxZoom.
  void SetZoom(double zoom);
  void ZoomIn();
  void ZoomOut();
  // Shows the first page from the current one on (then from the first) that shows the text, without
  // regard to case, and answers its index; -1 when no page does.
  int Find(const QString& text);

  // The print dialog, then printing; the page set-up dialog for the printer used.
  void Print();
  void PageSetup();
  // A save dialog, then the export.
  void ExportPdf();
  void ExportHtml();

  // The whole window as it shows now.
  QImage Grab() const;

  static constexpr double kMinZoom = 0.25, kMaxZoom = 4.0;

private:
  std::unique_ptr<TPreviewWindow> fWindow;
};
