// A small arithmetic evaluator: numbers with "." as the decimal separator, named variables, unary
// signs, + - * / and parentheses. Names compare without regard to case.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QHash>
#include <QString>

VELMORA_EXCEPTION(EExpressionError, Exception)

class TExpressionParser {
public:
  void SetVariable(const QString& name, double value) { fVariables.insert(name.toUpper(), value); }
  // Raises EExpressionError with the position of the fault for a malformed expression, an unknown
  // name or a division by zero.
  double Evaluate(const QString& expression) const;

private:
  QHash<QString, double> fVariables;
};
