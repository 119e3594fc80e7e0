#include "foundation/xml/XMLInternedNames.h"

#include <QHash>
#include <mutex>

namespace {

struct TInternedNames {
  std::mutex lock;
  // Keys view the kept text, which is never freed.
  QHash<QStringView, QString> names;
};

TInternedNames& table() {
  // Never destroyed: strings over the kept text may outlive every other static.
  static auto* names = new TInternedNames;
  return *names;
}

} // namespace

QString InternedXMLName(QStringView name) {
  if (name.isEmpty() || name.size() > kLongestInternedName) return name.toString();
  TInternedNames& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  if (auto it = t.names.constFind(name); it != t.names.constEnd()) return it.value();
  if (t.names.size() >= kMostInternedNames) return name.toString();
  // Kept ended by a null character, as the text of any other string is.
  auto* text = new QChar[name.size() + 1];
  std::copy(name.begin(), name.end(), text);
  text[name.size()] = QChar();
  const QString kept = QString::fromRawData(text, name.size());
  t.names.insert(QStringView(text, name.size()), kept);
  return kept;
}
