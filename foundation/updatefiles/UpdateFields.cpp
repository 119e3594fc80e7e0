#include "foundation/updatefiles/UpdateFields.h"

#include <algorithm>

namespace {

bool AllOf(const QString& text, bool (*allowed)(QChar)) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), allowed);
}

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

} // namespace

bool IsUpdateProductText(const QString& text) {
  return AllOf(text, [](QChar c) {
    return IsAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'-';
  });
}

bool IsUpdateVersionText(const QString& text) {
  return AllOf(text, [](QChar c) { return IsAsciiDigit(c) || c == u'.'; });
}

bool IsUpdateDateText(const QString& text) {
  return text.size() == 14 && AllOf(text, IsAsciiDigit);
}
