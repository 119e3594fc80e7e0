// The names a search finds, in the order found, for any source with FindFirst, FindNext and FindClose.
#pragma once

#include "platform/rtl/FindFiles.h"

#include <QStringList>

template <class TSource>
QStringList FoundNames(TSource& source, const QString& mask, int attr = faNormal) {
  QStringList names;
  TSearchRec sr;
  if (source.FindFirst(mask, attr, sr) == 0) {
    do
      names << sr.Name;
    while (source.FindNext(sr) == 0);
    source.FindClose(sr);
  }
  return names;
}
