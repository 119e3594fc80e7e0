// The four forms a design's texts may hold: [Name."FIELD"] (any data set's field), [Page#] and
// [TotalPages#]; anything else in brackets stays as it is.
#pragma once

#include <QString>

class TField;
class TReportDataSets;

// "Name.FIELD" or Name."FIELD"; nullptr when the data set or the field is unknown.
TField* ReportField(const QString& reference, const TReportDataSets& data);
QString ExpandReportText(const QString& text, const TReportDataSets& data, int page, int totalPages);
