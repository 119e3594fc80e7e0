/*
 * Evaluates Enabled texts against the option values, and cuts a radio button's name down to its
 * option.
 */
#include "uikit/options/OptionRules.h"

#include "uikit/options/OptionValues.h"

std::optional<bool> OptionEnabled(const QString& rule, TOptionValues& values) {
  if (rule.isEmpty()) return std::nullopt;
  const qsizetype equals = rule.indexOf('=');
  // No "=", or one at the very start, makes the whole text a boolean option's name.
  if (equals <= 0) return values.GetBooleanValue(rule);
  QString name = rule.left(equals);
  const QString value = rule.mid(equals + 1);
  if (name.endsWith('!')) {
    name.chop(1);
    return values.GetStringValue(name) != value;
  }
  return values.GetStringValue(name) == value;
}

QString OptionGroupName(const QString& controlName) {
  const qsizetype underscore = controlName.indexOf('_');
  return underscore < 0 ? controlName : controlName.left(underscore);
}
