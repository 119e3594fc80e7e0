/*
 * Builds the usage data window in code and fills it each time it is shown: the grid lists each
 * counter's readable name and count from UsageDataRows, and the label gets the period's start
 * after its caption's colon. When a settings object is set, the window's place is restored on show
 * and saved on close. When a translator is set, the texts go through it. ProcessStrings hands out
 * the same texts so they can be collected. On resize, the name column takes whatever width the
 * count column leaves.
 */
#include "online/UsageDataForm.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xlate/Xlate.h"
#include "online/UsageDataRows.h"

namespace {

constexpr int kRightInset = 25, kTopInset = 2;
constexpr int kCountColumnWidth = 80;
const QString kNoUsageData = QStringLiteral("No usage data recorded");

} // namespace

void TUsageDataGrid::DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) {
  // The text rectangle is the cell less 25 pixels on the right and 2 at the top. Its width is held
  // at 0 or more, so a column narrower than 25 pixels gets an empty rectangle, not a negative one.
  QRect text(Rect.left(), Rect.top() + kTopInset, std::max(Rect.width() - kRightInset, 0), Rect.height() - kTopInset);
  // A clear brush draws the text without filling its background.
  Canvas()->Brush()->SetStyle(bsClear);
  Canvas()->DrawText(Cells(ACol, ARow), text, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  TDrawGrid::DrawCell(ACol, ARow, Rect, State);
}

TfUsageData::TfUsageData(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(QStringLiteral("fUsageData"));
  SetCaption(QStringLiteral("Usage Data"));
  SetPosition(TPosition::poMainFormCenter);
  SetClientWidth(328);
  SetClientHeight(378);

  sgData = new TUsageDataGrid(this);
  sgData->SetName(QStringLiteral("sgData"));
  sgData->SetParent(this);
  sgData->SetBounds(8, 8, 312, 310);
  sgData->SetAnchors(akLeft | akTop | akRight | akBottom);
  sgData->SetColCount(2);
  sgData->SetRowCount(2);
  sgData->SetFixedCols(1);
  sgData->SetFixedRows(1);
  sgData->SetDefaultRowHeight(18);
  sgData->SetColWidths(1, kCountColumnWidth);
  sgData->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
  sgData->SetScrollBars(TScrollStyle::ssVertical);

  lDataSince = new TLabel(this);
  lDataSince->SetName(QStringLiteral("lDataSince"));
  lDataSince->SetParent(this);
  lDataSince->SetBounds(8, 324, 312, 13);
  lDataSince->SetAnchors(akLeft | akBottom);
  lDataSince->SetCaption(QStringLiteral("Usage data since (UTC): "));

  Button1 = new TButton(this);
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetParent(this);
  Button1->SetBounds(245, 345, 75, 25);
  Button1->SetAnchors(akRight | akBottom);
  Button1->SetCaption(QStringLiteral("OK"));
  Button1->SetDefault(true);
  Button1->SetCancel(true);
  Button1->SetModalResult(mrOk);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  Loaded();
}

QString TfUsageData::Xlate(const QString& text) const {
  return Xlator ? Xlator->Xlate(text) : text;
}

void TfUsageData::FormShow(TObject*) {
  if (rc) rc->RestoreLocation(this, false);
  const TUsageData data = bcs ? UsageDataRows(*bcs) : TUsageData();
  const QString caption = lDataSince->Caption();
  const qsizetype colon = caption.indexOf(u':');
  // Only the caption up to and including its first colon is kept, plus a space, so a second show
  // replaces the earlier value instead of adding to it: "Usage data since (UTC): X" becomes "Usage
  // data since (UTC): " plus the new start. A caption without a colon gets the value added to it
  // whole.
  lDataSince->SetCaption((colon < 0 ? caption : caption.left(colon + 1) + u' ') + data.dataSince);
  // A grid keeps one row under its header: without counters that row says there are none.
  sgData->SetRowCount(std::max(int(data.rows.size()) + 1, 2));
  sgData->SetFixedRows(1);
  sgData->SetCells(0, 0, Xlate(QStringLiteral("Counter")));
  sgData->SetCells(1, 0, Xlate(QStringLiteral("Value")));
  // With 3 counters the grid has 4 rows, and rows 1 to 3 take counters 0 to 2. With none it has 2
  // rows, and row 1 holds the translated no-data text with an empty count.
  for (int row = 1; row < sgData->RowCount(); ++row) {
    const TUsageDataRow shown =
        data.rows.isEmpty() ? TUsageDataRow{Xlate(kNoUsageData), QString()} : data.rows.value(row - 1);
    sgData->SetCells(0, row, shown.name);
    sgData->SetCells(1, row, shown.count);
  }
  // Sizes the name column for the grid as it now stands, without waiting for a resize.
  FormResize(this);
}

void TfUsageData::FormResize(TObject*) {
  // Worked example: a client width of 312, a count column of 80 and grid lines of 1 give 312 - 80
  // - 2 = 230. A grid narrower than that gives 0, never a negative width.
  sgData->SetColWidths(0, std::max(0, sgData->ClientWidth() - sgData->ColWidths(1) - 2 * sgData->GridLineWidth()));
}

void TfUsageData::FormClose(TObject*, TCloseAction&) {
  if (rc) rc->SaveLocation(this);
}

// These are the three literal texts that FormShow passes through Xlate. The processor's return
// values are ignored.
void TfUsageData::ProcessStrings(const std::function<QString(const QString&)>& processor) {
  processor(QStringLiteral("Counter"));
  processor(QStringLiteral("Value"));
  processor(kNoUsageData);
}
