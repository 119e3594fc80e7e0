/*
 * Evaluates arithmetic text by recursive descent. Sum handles + and -, Product handles * and /,
 * Unary handles leading signs, and Primary handles numbers, names and parentheses. Each level
 * calls the next one for its operands, so * binds tighter than + and operators on one level group
 * from the left. A short-lived evaluation object holds the read position and the nesting depth for
 * a single call, and the first fault throws with its one-based position.
 */
#include "foundation/expr/ExpressionParser.h"

#include <cmath>

namespace {

// Caps on the text's length and on nested signs and parentheses; together they bound the
// recursion.
constexpr int kMaxLength = 4096;
constexpr int kMaxDepth = 64;

class TEvaluation {
public:
  TEvaluation(const QString& text, const QHash<QString, double>& variables) : s(text), vars(variables) {}

  double Run() {
    const double v = Sum();
    Skip();
    // Text left over after a whole sum, such as the ")" of "1)", is an error, not ignored.
    if (pos < s.size()) Fail(QStringLiteral("unexpected \"%1\"").arg(s[pos]));
    return v;
  }

private:
  [[noreturn]] void Fail(const QString& what) const {
    throw EExpressionError(QStringLiteral("Expression error at position %1: %2").arg(pos + 1).arg(what));
  }
  void Skip() {
    while (pos < s.size() && s[pos].isSpace()) ++pos;
  }
  bool Take(QChar c) {
    Skip();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }

  double Sum() {
    double v = Product();
    for (;;) {
      if (Take('+'))
        v += Product();
      else if (Take('-'))
        v -= Product();
      else
        return v;
    }
  }

  double Product() {
    double v = Unary();
    for (;;) {
      if (Take('*'))
        v *= Unary();
      else if (Take('/')) {
        const double d = Unary();
        // Only a zero divisor is refused here. Overflow such as 1e308*10 is caught by the finite
        // check in Evaluate.
        if (d == 0) Fail(QStringLiteral("division by zero"));
        v /= d;
      } else
        return v;
    }
  }

  double Unary() {
    // Every sign and every parenthesis passes through here, so "((1))" reaches depth 3.
    if (++depth > kMaxDepth) Fail(QStringLiteral("nested too deeply"));
    double v;
    if (Take('-'))
      v = -Unary();
    else if (Take('+'))
      v = Unary();
    else
      v = Primary();
    --depth;
    return v;
  }

  double Primary() {
    Skip();
    if (pos >= s.size()) Fail(QStringLiteral("value expected"));
    if (Take('(')) {
      const double v = Sum();
      if (!Take(')')) Fail(QStringLiteral("\")\" expected"));
      return v;
    }
    const int start = pos;
    if (s[pos].isDigit() || s[pos] == '.') {
      while (pos < s.size() && (s[pos].isDigit() || s[pos] == '.')) ++pos;
      bool ok = false;
      const double v = s.mid(start, pos - start).toDouble(&ok);
      if (!ok) {
        pos = start;
        Fail(QStringLiteral("bad number"));
      }
      return v;
    }
    if (s[pos].isLetter() || s[pos] == '_') {
      while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == '_')) ++pos;
      const QString name = s.mid(start, pos - start);
      // Variables are stored upper-cased, so "x" finds one that was set as "X".
      const auto it = vars.constFind(name.toUpper());
      if (it == vars.constEnd()) {
        pos = start;
        Fail(QStringLiteral("unknown name \"%1\"").arg(name));
      }
      return *it;
    }
    Fail(QStringLiteral("unexpected \"%1\"").arg(s[pos]));
  }

  const QString& s;
  const QHash<QString, double>& vars;
  int pos = 0;
  int depth = 0;
};

} // namespace

double TExpressionParser::Evaluate(const QString& expression) const {
  if (expression.size() > kMaxLength) throw EExpressionError(QStringLiteral("Expression error: too long"));
  const double v = TEvaluation(expression, fVariables).Run();
  if (!std::isfinite(v)) throw EExpressionError(QStringLiteral("Expression error: result out of range"));
  return v;
}
