/*
 * Expands the bracketed forms in a design's text. Data sets are looked up by name without regard
 * to case, and fields are looked up through their data set.
 */
#include "platform/report/ReportText.h"

#include "platform/report/DataSet.h"
#include "platform/report/Layout.h"

TDataSet* TReportDataSets::Find(const QString& name) const {
  // When several names match, the first one wins.
  for (const auto& [n, ds] : fSets)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return ds;
  return nullptr;
}

TField* ReportField(const QString& reference, const TReportDataSets& data) {
  const qsizetype dot = reference.indexOf(QLatin1Char('.'));
  // No dot, or a dot at the very start, names no data set. Only the first dot splits the
  // reference, so the field part may hold more dots.
  if (dot <= 0) return nullptr;
  auto unquote = [](QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
    return s;
  };
  TDataSet* ds = data.Find(unquote(reference.left(dot)));
  return ds ? ds->FindField(unquote(reference.mid(dot + 1))) : nullptr;
}

QString ExpandReportText(const QString& text, const TReportDataSets& data, int page, int totalPages) {
  QString out;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('['), pos);
    // A '[' with no ']' after it ends the expansion, and the rest is copied as it stands.
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) {
      out += text.mid(pos);
      break;
    }
    out += text.mid(pos, open - pos);
    // The inner text runs to the first ']', so brackets do not nest. On page 2, "[Page#]" gives
    // "2", and an unknown form is copied with its brackets.
    const QString inner = text.mid(open + 1, close - open - 1);
    if (inner == QLatin1String("Page#"))
      out += QString::number(page);
    else if (inner == QLatin1String("TotalPages#"))
      out += QString::number(totalPages);
    else if (TField* field = ReportField(inner, data))
      out += field->AsString();
    else
      out += text.mid(open, close - open + 1);
    pos = close + 1;
  }
  return out;
}
