// The usage data viewer: the rows it builds from the counters and the window that shows them.
#include "../platform/UiTestEnvironment.h"
#include "online/UsageDataForm.h"
#include "online/UsageDataRows.h"
#include "online/UsageStats.h"
#include "foundation/xml/XMLModel.h"

#include <memory>

namespace {

// The DATA and DATES lines the counters would be sent as, but for the time they are made.
QString Counters(TSarnCollectStats& stats) {
  std::unique_ptr<TXMLElement> element(stats.asXML(TXMLDataInAttributes));
  element->GetFirstElementByName("DATES")->SetAttribute("DATEOFRECORD", "");
  return element->AsString();
}

} // namespace

TEST(UsageViewer, EachCounterShowsItsWholeNameAndCount) {
  TSarnCollectStats stats(nullptr);
  stats.addn(7, 2);  // a main-window action with a fixed tag
  stats.addn(12, 3); // a fixed tag without a name
  stats.TrackString("aWhatsNew", false);
  stats.TrackString("MessageBox:Cannot play\r\nthe file", false);
  stats.TrackString("Option[Language=de-DE]", false);
  stats.TrackString("Option[Language=de-DE]", false);
  stats.TagFromString("aNeverCounted");
  const QString before = Counters(stats);

  const TUsageData data = UsageDataRows(stats);
  EXPECT_EQ(data.rows, (QList<TUsageDataRow>{{"aPlaySequence", "2"},
                                             {"Val-12", "3"},
                                             {"aWhatsNew", "1"},
                                             {"MessageBox:Cannot play\r\nthe file", "1"},
                                             {"Option[Language=de-DE]", "2"}}));
  EXPECT_EQ(Counters(stats), before) << "looking changes nothing";
}

TEST(UsageViewer, TheWindowShowsTheRowsUnderItsHeaderAndThePeriodsStart) {
  TSarnCollectStats stats(nullptr);
  stats.SetCheckpoint(EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0));
  std::unique_ptr<TXMLElement> xml(stats.asXML(TXMLDataInAttributes));
  const QString start = xml->GetFirstElementByName("DATES")->GetAttribute("DATESTART");
  TfUsageData viewer(nullptr);
  viewer.bcs = &stats;

  // Without counters: the header over a row that says so, and the period's start.
  viewer.Show();
  ASSERT_EQ(viewer.sgData->RowCount(), 2);
  EXPECT_EQ(viewer.sgData->FixedRows(), 1);
  EXPECT_EQ(viewer.sgData->Cells(0, 1), "No usage data recorded");
  EXPECT_EQ(viewer.sgData->Cells(1, 1), "");
  EXPECT_EQ(viewer.sgData->Cells(0, 0), "Counter");
  EXPECT_EQ(viewer.sgData->Cells(1, 0), "Value");
  EXPECT_EQ(viewer.lDataSince->Caption(), "Usage data since (UTC): " + start);
  viewer.Hide();

  // Shown again with counters: one row each, the label's date replaced rather than added to.
  stats.TrackString("MessageBox:A rather long title that does not fit into the name column", false);
  stats.addn(1, 4);
  viewer.Show();
  ASSERT_EQ(viewer.sgData->RowCount(), 3);
  EXPECT_EQ(viewer.sgData->FixedRows(), 1);
  EXPECT_EQ(viewer.sgData->Cells(0, 1), "aHideFolder");
  EXPECT_EQ(viewer.sgData->Cells(1, 1), "4");
  EXPECT_EQ(viewer.sgData->Cells(0, 2), "MessageBox:A rather long title that does not fit into the name column");
  EXPECT_EQ(viewer.lDataSince->Caption(), "Usage data since (UTC): " + start);
  // The name column takes what the count column leaves, at any width.
  for (int width : {328, 500}) {
    viewer.SetClientWidth(width);
    EXPECT_EQ(viewer.sgData->ColWidths(0) + viewer.sgData->ColWidths(1) + 2 * viewer.sgData->GridLineWidth(),
              viewer.sgData->ClientWidth())
        << width;
  }
  viewer.Hide();

  // Cleared: no row of before stays behind.
  stats.purge(false);
  viewer.Show();
  EXPECT_EQ(viewer.sgData->RowCount(), 2);
  EXPECT_EQ(viewer.sgData->Cells(0, 1) + viewer.sgData->Cells(1, 1), "No usage data recorded");
  viewer.Hide();

  QStringList texts;
  TfUsageData::ProcessStrings([&texts](const QString& text) {
    texts << text;
    return text;
  });
  EXPECT_EQ(texts, (QStringList{"Counter", "Value", "No usage data recorded"}));
}
