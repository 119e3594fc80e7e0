// The usage counters: tags from names and texts, the outcomes of multi-state controls, and the STATS
// file read back after writing.
#include "foundation/xml/XMLModel.h"
#include "online/UsageStats.h"
#include "online/UsageStatsFile.h"
#include "platform/rtl/TextFiles.h"

#include "platform/ui/Actions.h"
#include "platform/ui/StdCtrls.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The collector's counters after a save and a reload into a fresh collector.
struct Reloaded {
  QTemporaryDir dir;
  QString file = dir.filePath("user.stats");
  TSarnCollectStats stats{nullptr};
  explicit Reloaded(TSarnCollectStats& from) {
    SaveStatsFile(from, file);
    ReloadStatsFile(stats, file);
  }
};

void LoadXML(TSarnCollectStats& stats, const QString& text) {
  TXMLElement element;
  element.XMLFromString(text);
  stats.fromXML(&element);
}

} // namespace

TEST(UsageStats, TagsAndTheirTexts) {
  TSarnCollectStats stats(nullptr);
  // Fixed tags stop below 100, where the run-time ones begin; case does not make a new tag.
  for (const auto& [text, tag] :
       {std::pair{"Val-0", 0}, {"Val-99", 99}, {"Val-100", -1}, {"Val--5", -1}, {"Val-x", -1}})
    EXPECT_EQ(stats.TagFromString(text), tag) << text;
  EXPECT_EQ(stats.TagFromString("aFirst"), 100);
  EXPECT_EQ(stats.TagFromString("aSecond"), 101);
  EXPECT_EQ(stats.TagFromString("AFIRST"), 100);
  EXPECT_EQ(stats.StringFromTag(99), "Val-99");
  EXPECT_EQ(stats.StringFromTag(100), "aFirst");
  EXPECT_EQ(stats.StringFromTag(102), "");

  // A numbered copy counts as its original; a name that only begins the same does not.
  TControl original(nullptr), copy(nullptr), other(nullptr);
  original.SetName("sibPlay_");
  copy.SetName("sibPlay_12");
  other.SetName("sibPlayX_1");
  stats.TrackControl(&original, false);
  stats.TrackControl(&copy, false);
  stats.TrackControl(&other, false);
  EXPECT_EQ(copy.StatsTag(), original.StatsTag());
  EXPECT_EQ(stats.Count(stats.TagFromString("sibPlay_")), 2);
  EXPECT_EQ(stats.Count(stats.TagFromString("sibPlayX_")), 1);

  // An action keeps a fixed tag; one without gets its name's; -1 is never counted.
  TAction fixed(nullptr), named(nullptr), never(nullptr);
  fixed.SetStatsTag(3);
  named.SetName("aPlay");
  never.SetStatsTag(-1);
  stats.TrackAction(&fixed, false);
  stats.TrackAction(&named, false);
  stats.TrackAction(&never, false);
  EXPECT_EQ(stats.Count(3), 1);
  EXPECT_EQ(stats.Count(stats.TagFromString("aPlay")), 1);
  EXPECT_EQ(stats.Count(-1), 0);
}

TEST(UsageStats, RepeatsCountOnlyWhenAllowed) {
  TSarnCollectStats stats(nullptr);
  const int tag = stats.TagFromString("Search");
  stats.TrackString("Search", true);
  stats.TrackString("Search", true);
  EXPECT_EQ(stats.Count(tag), 1);
  stats.TrackClearLast();
  stats.TrackString("Search", true);
  EXPECT_EQ(stats.Count(tag), 2);
  stats.TrackString("Search", false);
  EXPECT_EQ(stats.Count(tag), 3);

  stats.TrackStringChange("Search");
  stats.TrackStringChange("Search");
  EXPECT_EQ(stats.Count(tag), 4);

  stats.SetTracking(false);
  stats.TrackString("Search", false);
  EXPECT_EQ(stats.Count(tag), 4);
}

TEST(UsageStats, CheckBoxOutcomesKeepTheirOwnTagsAfterAReload) {
  // The file knows only the checked outcome: the unchecked one is registered after it.
  TSarnCollectStats stats(nullptr);
  LoadXML(stats, R"(<STATS><DATA cbLoop:on="2"/></STATS>)");
  TCheckBox box(nullptr);
  box.SetName("cbLoop");
  box.SetChecked(true);
  stats.TrackCheckBox(&box);
  box.SetChecked(false);
  stats.TrackCheckBox(&box);
  EXPECT_EQ(stats.Count(stats.TagFromString("cbLoop:on")), 3);
  EXPECT_EQ(stats.Count(stats.TagFromString("cbLoop:off")), 1);
}

TEST(UsageStats, FileKeepsEveryCounter) {
  TSarnCollectStats stats(nullptr);
  const QString boxText = "MessageBox:Cannot play\r\nthe file";
  struct Case {
    QString name;
    int count;
  } cases[] = {{"aPlay", 2}, {"level=2", 3}, {boxText, 1}, {"Val-5", 4}, {"x-2", 5}, {"X-3", 6}};
  for (const Case& c : cases)
    stats.addn(stats.TagFromString(c.name), c.count);
  stats.add1(stats.TagFromString("Zero"));
  stats.addn(stats.TagFromString("Zero"), -1);
  stats.SetCheckpoint(EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7, 0));

  // A text that is no XML name, or that could be taken for the name of such an attribute, travels in the value of an
  // "x-" attribute named by its position.
  std::unique_ptr<TXMLElement> xml(stats.asXML(TXMLDataInAttributes));
  const TXMLElement* data = xml->GetFirstElementByName("DATA");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetAttribute("Val-5"), "4");
  EXPECT_EQ(data->GetAttribute("aPlay"), "2");
  EXPECT_EQ(data->GetAttribute("x-2"), "level=2=3");
  EXPECT_EQ(data->GetAttribute("x-3"), boxText + "=1");
  EXPECT_EQ(data->GetAttribute("x-4"), "x-2=5");
  EXPECT_EQ(data->GetAttribute("x-5"), "X-3=6");
  EXPECT_FALSE(xml->AsString().contains("Zero"));

  Reloaded reloaded(stats);
  for (const Case& c : cases)
    EXPECT_EQ(reloaded.stats.Count(reloaded.stats.TagFromString(c.name)), c.count) << c.name.toStdString();
  EXPECT_DOUBLE_EQ(reloaded.stats.checkpoint(), stats.checkpoint());
}

TEST(UsageStats, ReadingAFile) {
  TSarnCollectStats stats(nullptr);
  // A fixed tag at or above 100 is no counter: it would add to the text counted under that tag.
  LoadXML(stats, R"(<STATS><DATA Val-12="3" Val-x="4" Val-100="6" aFirst="5" aBad="many" aNeg="-2"/></STATS>)");
  EXPECT_EQ(stats.Count(12), 3);
  EXPECT_EQ(stats.Count(stats.TagFromString("aFirst")), 5);
  EXPECT_EQ(stats.Count(100), 5);
  EXPECT_EQ(stats.Count(stats.TagFromString("aBad")), 0);
  EXPECT_EQ(stats.Count(stats.TagFromString("aNeg")), 0);

  // The period's start written under other separators still reads.
  const QString saved = FormatSettings().DateSeparator;
  FormatSettings().DateSeparator = ".";
  LoadXML(stats, R"(<STATS><DATES DATESTART="2025/01/02 03:04:05"/></STATS>)");
  FormatSettings().DateSeparator = saved;
  EXPECT_DOUBLE_EQ(stats.checkpoint(), EncodeDate(2025, 1, 2) + EncodeTime(3, 4, 5, 0));
}

TEST(UsageStats, DamagedFileIsDeletedAndCountingRestarts) {
  QTemporaryDir dir;
  for (const QString& text : {QString("<STATS><DATA a=\"1\""), QString("<OTHER><DATA a=\"1\"/></OTHER>")}) {
    const QString file = dir.filePath("user.stats");
    WriteTextFile(file, text);
    TSarnCollectStats stats(nullptr);
    stats.addn(7, 5);
    ReloadStatsFile(stats, file);
    EXPECT_FALSE(QFile::exists(file)) << text.toStdString();
    EXPECT_EQ(stats.Count(7), 0) << text.toStdString();
  }
  // No file: the counters stay.
  TSarnCollectStats stats(nullptr);
  stats.addn(7, 5);
  ReloadStatsFile(stats, dir.filePath("absent.stats"));
  EXPECT_EQ(stats.Count(7), 5);
}
