/*
 * Holds an ordered list of strings, each with an untyped object pointer, with optional sorted
 * order, a duplicate rule and name=value access. Every comparison goes through CompareStrings and
 * its case flag. In a sorted list Find's binary search decides where AddObject inserts and what
 * IndexOf finds, so the items must stay in CompareStrings order. Text and CommaText turn the whole
 * list into one string and back.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextFiles.h"

#include <algorithm>

void TStringList::checkIndex(int index) const {
  if (index < 0 || index >= fItems.size())
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

const QString& TStringList::Strings(int index) const {
  checkIndex(index);
  return fItems[index].s;
}

void TStringList::SetStrings(int index, const QString& s) {
  checkIndex(index);
  fItems[index].s = s;
}

void* TStringList::Objects(int index) const {
  checkIndex(index);
  return fItems[index].obj;
}

void TStringList::SetObjects(int index, void* obj) {
  checkIndex(index);
  fItems[index].obj = obj;
}

int TStringList::CompareStrings(const QString& a, const QString& b) const {
  return fCaseSensitive ? QString::compare(a, b, Qt::CaseSensitive) : AnsiCompareText(a, b);
}

// Binary search: returns whether s is present, and index gets a match or the place that keeps the
// order. With dupAccept it keeps narrowing left to the first equal item: for "a","b","b","c" and
// "b", mid 1 matches, hi drops to 0, mid 0 is smaller, lo ends at 1.
bool TStringList::Find(const QString& s, int& index) const {
  int lo = 0, hi = fItems.size() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(fItems[mid].s, s);
    if (c < 0) lo = mid + 1;
    else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Otherwise lo becomes mid, which passes hi = mid - 1 and ends the loop on this match.
        if (fDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, void* obj) {
  int index = fItems.size();
  // A sorted list inserts where Find points, so with dupAccept a duplicate goes before its equals;
  // dupIgnore returns the existing index instead.
  if (fSorted) {
    if (Find(s, index)) {
      if (fDuplicates == dupIgnore) return index;
      if (fDuplicates == dupError) throw EListError("String list does not allow duplicates");
    }
  }
  fItems.insert(index, Item{s, obj});
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  for (const auto& it : other.fItems) AddObject(it.s, it.obj);
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, void* obj) {
  // A chosen place could break the order Find relies on; index may equal the count to append.
  if (fSorted) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index > fItems.size()) throw EListError(Format("List index out of bounds (%d)", {index}));
  fItems.insert(index, Item{s, obj});
}

void TStringList::Delete(int index) {
  checkIndex(index);
  fItems.removeAt(index);
}

void TStringList::Move(int from, int to) {
  // Equal indexes return before the bounds checks, so Move(i, i) never raises.
  if (from == to) return;
  checkIndex(from);
  checkIndex(to);
  fItems.move(from, to);
}

void TStringList::Exchange(int a, int b) {
  checkIndex(a);
  checkIndex(b);
  std::swap(fItems[a], fItems[b]);
}

void TStringList::Clear() { fItems.clear(); }

// Only the items are copied; the sorted, case and duplicate settings stay this list's own.
void TStringList::Assign(const TStringList& other) {
  fItems = other.fItems;
}

int TStringList::IndexOf(const QString& s) const {
  if (fSorted) {
    int i;
    return Find(s, i) ? i : -1;
  }
  for (int i = 0; i < fItems.size(); ++i)
    if (CompareStrings(fItems[i].s, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfObject(const void* obj) const {
  for (int i = 0; i < fItems.size(); ++i)
    if (fItems[i].obj == obj) return i;
  return -1;
}

int TStringList::IndexOfName(const QString& name) const {
  for (int i = 0; i < fItems.size(); ++i) {
    const QString& s = fItems[i].s;
    int p = s.indexOf(fSeparator);
    // The whole text before the first separator must match: with "=", "ab=1" matches "ab" but not
    // "a".
    if (p >= 0 && p == name.size() && CompareStrings(s.left(p), name) == 0) return i;
  }
  return -1;
}

QString TStringList::Names(int index) const {
  const QString& s = Strings(index);
  int p = s.indexOf(fSeparator);
  return p < 0 ? QString() : s.left(p);
}

QString TStringList::ValueFromIndex(int index) const {
  const QString& s = Strings(index);
  int p = s.indexOf(fSeparator);
  return p < 0 ? QString() : s.mid(p + 1);
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
  // An empty value deletes the item instead of leaving "name=".
  if (value.isEmpty()) {
    Delete(index);
    return;
  }
  QString name = Names(index);
  SetStrings(index, name + fSeparator + value);
}

QString TStringList::Values(const QString& name) const {
  int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value) {
  int i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  // A new pair goes through Add, so a sorted list keeps its order and duplicate rule.
  if (i < 0) Add(name + fSeparator + value);
  else fItems[i].s = name + fSeparator + value;
}

QString TStringList::Text() const {
  QString out;
  qsizetype total = 0;
  // Each item counts 2 more for its "\r\n", so the text is allocated once.
  for (const auto& it : fItems) total += it.s.size() + 2;
  out.reserve(total);
  for (const auto& it : fItems) {
    out += it.s;
    out += QLatin1String("\r\n");
  }
  return out;
}

void TStringList::SetText(const QString& text) {
  Clear();
  for (const QString& line : SplitLines(text)) Add(line);
}

QString TStringList::DelimitedText(QChar delimiter) const {
  QString out;
  for (int i = 0; i < fItems.size(); ++i) {
    if (i) out += delimiter;
    const QString& s = fItems[i].s;
    // Quoted when empty, or holding the delimiter, a quote or any character up to a blank, so
    // SetCommaText reads it back whole; inner quotes are doubled, a"b becoming "a""b".
    bool quote = s.isEmpty() || s.contains(delimiter) || s.contains('"');
    for (QChar c : s)
      if (c.unicode() <= ' ') quote = true;
    if (quote) {
      QString q = s;
      out += '"' + q.replace("\"", "\"\"") + '"';
    } else out += s;
  }
  return out;
}

QString TStringList::CommaText() const { return DelimitedText(','); }

// Blanks and control characters end an unquoted item, so "a b" gives two items; inside quotes
// anything goes and "" is one quote. For example ` a, "b c",` gives "a", "b c" and a final empty
// item.
void TStringList::SetCommaText(const QString& text) {
  Clear();
  int i = 0;
  const int n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i].unicode() <= ' ') ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] != ',' && text[i].unicode() > ' ') item += text[i++];
    }
    Add(item);
    skipBlanks();
    if (i < n && text[i] == ',') {
      ++i;
      skipBlanks();
      if (i >= n) Add(QString());
    }
  }
}

void TStringList::SetSorted(bool sorted) {
  // Turning sorting on sorts at once; turning it off keeps the present order.
  if (sorted && !fSorted) {
    fSorted = true;
    Sort();
  }
  fSorted = sorted;
}

void TStringList::Sort() {
  // stable_sort keeps equal items in the order they had.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
}

void TStringList::SetCaseSensitive(bool cs) {
  if (cs == fCaseSensitive) return;
  fCaseSensitive = cs;
  // A new case rule changes the order Find needs, so a sorted list is sorted again.
  if (fSorted) Sort();
}

void TStringList::LoadFromFile(const QString& fileName, int64_t maxSize) {
  // The list is replaced only after the whole file has been read.
  SetText(ReadTextFile(fileName, maxSize));
}

void TStringList::SaveToFile(const QString& fileName) const { WriteTextFile(fileName, Text()); }

QStringList TStringList::ToQStringList() const {
  QStringList r;
  r.reserve(fItems.size());
  for (const auto& it : fItems) r << it.s;
  return r;
}
