/*
 * Turns a collector's counters into rows the viewer can show, reading them back from the
 * collector's own STATS XML, so the order and the names are those that asXML writes. StatsEntry
 * splits each attribute line of DATA into a name and a count. The name is mapped to its tag, and
 * the tag to a display text: a run-time tag shows its registered text, and a fixed tag shows its
 * entry in StatsTagNames or else its "Val-N" text. The name table is a function-local static,
 * built once on first use.
 */
#include "online/UsageDataRows.h"

#include "foundation/xml/XMLModel.h"
#include "online/UsageStats.h"

#include <memory>

TUsageData UsageDataRows(TSarnCollectStats& stats) {
  TUsageData result;
  // asXML returns a new element that the caller owns; the unique_ptr frees it on every path out of
  // the function.
  const std::unique_ptr<TXMLElement> element(stats.asXML(TXMLDataInAttributes));
  // Without a DATES element dataSince stays empty, and the label then shows only its caption's
  // prefix.
  if (const TXMLElement* dates = element->GetFirstElementByName(QStringLiteral("DATES")))
    result.dataSince = dates->GetAttribute(QStringLiteral("DATESTART"));
  const TXMLElement* data = element->GetFirstElementByName(QStringLiteral("DATA"));
  // Without a DATA element the loop never runs, so there are no rows and the form shows its
  // no-data row.
  for (int i = 0; data && i < data->AttributeCount(); ++i) {
    const TStatsEntry entry = StatsEntry(data->AttributeLine(i));
    // The names come from the collector's StringFromTag, so a registered text maps back to its
    // run-time tag, and "Val-N" gives N.
    const int tag = stats.TagFromString(entry.name.toString());
    // Examples: "Val-3" gives tag 3 and shows "aAppendSequence". "Val-8" has no table entry and
    // shows "Val-8". A text registered at tag 104 shows that text. Tag 0 ("Val-0") or -1 (such as
    // "Val-x") shows an empty name.
    const QString shown = tag >= kStatsTagBase ? stats.StringFromTag(tag)
                          : tag > 0            ? StatsTagNames().value(tag, stats.StringFromTag(tag))
                                               : QString();
    // The count is kept as its XML text and is not parsed, so the grid shows exactly what was
    // written.
    result.rows.append({shown, entry.count.toString()});
  }
  return result;
}

// A function-local static is initialised once, on first call, even when several threads call at
// the same time; every caller gets a reference to that one table.
const QHash<int, QString>& StatsTagNames() {
  // The main window's actions that count under the fixed tags 1 to 7 show their names, as the other
  // actions do; the names from 100 up are those of an earlier numbering.
  static const QHash<int, QString> names{{1, "aHideFolder"},
                                         {2, "aViewPresInfo"},
                                         {3, "aAppendSequence"},
                                         {4, "aExportSequences"},
                                         {5, "aDuplicateSequence"},
                                         {6, "aPlaybackSettings"},
                                         {7, "aPlaySequence"},
                                         {101, "SysMenu"},
                                         {102, "Minimize"},
                                         {103, "Maximize"},
                                         {104, "XClose"},
                                         {105, "Menu"},
                                         {106, "Info"},
                                         {107, "Help"},
                                         {108, "Start Record"},
                                         {109, "Stop Record"},
                                         {110, "Session Preview"},
                                         {111, "Session Log"},
                                         {112, "Session Report"},
                                         {113, "Movie"},
                                         {114, "Picture"},
                                         {115, "Albums"},
                                         {116, "Previous"},
                                         {117, "Next"},
                                         {118, "Play"},
                                         {119, "LoopOn"},
                                         {120, "LoopOff"},
                                         {121, "Speed"},
                                         {122, "Next Frame"},
                                         {123, "Previous Frame"},
                                         {124, "Circle Control"},
                                         {130, "Create Session"},
                                         {131, "Delete Session"},
                                         {132, "Start Session"},
                                         {133, "End Session"},
                                         {140, "Hide Pictures"},
                                         {141, "OpenAlbum"},
                                         {142, "Thumbnails: Small"},
                                         {143, "Thumbnails: Medium"},
                                         {144, "Thumbnails: Large"},
                                         {150, "Tracker"},
                                         {160, "Edit Note"},
                                         {200, "Sequences: Delete"},
                                         {201, "Sequences: Import"},
                                         {202, "Sequences: Export"},
                                         {203, "Sequences: Duplicate"},
                                         {204, "Sequences: Edit Play"},
                                         {205, "Sequences: Play"},
                                         {206, "Sequences: Reorder"},
                                         {207, "Sequences: Edit by Drag"},
                                         {400, "Menu: Options"},
                                         {401, "Menu: Main Screen"},
                                         {402, "Menu: Full Screen"},
                                         {403, "Menu: Hide"},
                                         {404, "Menu: Export"},
                                         {405, "Menu: Import"},
                                         {406, "Menu: Edict Notes"},
                                         {407, "Menu: Help"},
                                         {408, "Menu: User Guide"},
                                         {409, "Menu: About"},
                                         {411, "Menu: Updates"},
                                         {412, "Menu: Close"},
                                         {500, "Options: Help Location"},
                                         {501, "Options: Hanging Indent"},
                                         {502, "Options: Session Report Image Resolution"},
                                         {503, "Options: Check Update"},
                                         {504, "Options: Download Update"},
                                         {505, "Options: Install Update"},
                                         {510, "Options: Auto Session Title"},
                                         {511, "Options: Restrict Next/Previous"},
                                         {512, "Options: Record Unplayed"},
                                         {513, "Options: Remember per-Movie Speed"},
                                         {514, "Options: Keep Session Events"},
                                         {515, "Options: Frames Per Degree"},
                                         {516, "Options: Drag Delay"},
                                         {517, "Options: Clear Event Log"},
                                         {518, "Options: Refresh Thumbnails"},
                                         {519, "Options: Fade Time"},
                                         {520, "Options: Load Images in Background"},
                                         {521, "Options: Language"}};
  return names;
}
