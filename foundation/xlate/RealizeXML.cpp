// Localized values of content elements: the tag of the locale (or of a fall-back locale), with its
// placeholders expanded.
#include "foundation/xlate/Xlate.h"

#include "foundation/xml/XMLModel.h"

namespace {
// Placeholders resolved in one call at most: values that multiply each other stop growing here.
constexpr int kPlaceholderBudget = 10000;
} // namespace

QString TXlate::RealizeXML(const QString& tag, const TXMLElement* element) {
  if (!element) return QString();
  const TStringList& fallback = LocaleFallback();
  QString value = element->GetAttributeEx(fLocale + '_' + tag);
  for (int i = 1; value.isEmpty() && i < fallback.Count(); ++i) value = element->GetAttributeEx(fallback[i] + '_' + tag);
  if (value.isEmpty()) value = element->GetAttributeEx(tag);
  QStringList chain;
  int budget = kPlaceholderBudget;
  return expandPlaceholders(value, element, chain, budget);
}

// The value of one placeholder's name. chain holds the names being expanded: a name met again
// inside its own expansion (A = %B%, B = %A%) is empty.
QString TXlate::resolvePlaceholder(const QString& name, const TXMLElement* element, QStringList& chain, int& budget) {
  if (name == QLatin1String("LOCALE")) return fLocale.trimmed();
  if (chain.contains(name) || --budget < 0) return QString();
  const QString self = '%' + name + '%';
  auto valid = [&](const QString& v) { return v.contains(self) ? QString() : v; };
  QString value;
  if (name.startsWith(QLatin1String("LOCALE"))) {
    const QString rest = name.mid(6);
    const TStringList& fallback = LocaleFallback();
    for (int i = 0; value.isEmpty() && i < fallback.Count(); ++i)
      value = valid(element->GetAttributeEx(fallback[i] + rest));
    if (value.isEmpty()) value = valid(element->GetAttributeEx(rest.startsWith('_') ? rest.mid(1) : rest));
  } else {
    value = valid(element->GetAttributeEx(name));
  }
  chain.append(name);
  value = expandPlaceholders(value, element, chain, budget);
  chain.removeLast();
  return value;
}

QString TXlate::expandPlaceholders(QString value, const TXMLElement* element, QStringList& chain, int& budget) {
  int pos = 0;
  for (;;) {
    const int open = value.indexOf('%', pos);
    if (open < 0 || open == value.length() - 1) break;
    const int close = value.indexOf('%', open + 1);
    if (close < 0 || close == open + 1) break;
    QString name = value.mid(open + 1, close - open - 1);
    const bool backslash = name.startsWith('\\');
    if (backslash) name = name.mid(1);
    QString resolved = resolvePlaceholder(name, element, chain, budget);
    if (backslash && !resolved.isEmpty()) resolved.prepend('\\');
    value.replace(open, close - open + 1, resolved);
    // The value was expanded already: the scan goes on behind it.
    pos = open + resolved.length();
  }
  return value;
}
