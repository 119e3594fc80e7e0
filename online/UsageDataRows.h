// What the usage data viewer shows, without a window: one row per counter that would be sent, with the
// name the user can read and the count, and the start of the counting period.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TSarnCollectStats;

struct TUsageDataRow {
  QString name, count;
  bool operator==(const TUsageDataRow&) const = default;
};

struct TUsageData {
  QString dataSince; // the period's start as the statistics XML writes it
  QList<TUsageDataRow> rows;
};

// The counters in the order they are sent. A run-time tag shows its text whole; a fixed tag its display
// name, else its "Val-N" text. Changes no counter.
TUsageData UsageDataRows(TSarnCollectStats& stats);

// The display names of the fixed usage tags, made on first use: the main window's actions with fixed tags
// by their names, and the names of an earlier numbering from 100 up.
const QHash<int, QString>& StatsTagNames();
