// The usage counters' file: the STATS element's lines, kept between runs.
#pragma once

#include <QString>

class TSarnCollectStats;

// Reads the file into the collector when it exists. A file that cannot be read or parsed is deleted and
// every counter removed, so counting starts again from zero.
void ReloadStatsFile(TSarnCollectStats& stats, const QString& fileName);
// Writes the counters, those of an upload not yet confirmed included, atomically; raises when the file
// cannot be written.
void SaveStatsFile(TSarnCollectStats& stats, const QString& fileName);
