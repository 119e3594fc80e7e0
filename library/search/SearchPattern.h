// The search box's pattern: "*" stands for any run of characters, "?" for one, "**" and "??" for a literal
// "*" and "?"; everything else is literal and compared without regard to case. A text matches when some
// non-empty part of it fits the pattern. The user's text never becomes a regular expression: matching is a
// wildcard walk whose cost is bounded by the product of the two lengths.
#pragma once

#include <QString>
#include <vector>

// Longer search texts are cut to this many characters.
constexpr int kMaxSearchPatternLength = 256;

class TSearchPattern {
public:
  // An empty text matches every non-empty text.
  explicit TSearchPattern(const QString& text);
  bool Matches(const QString& text) const;

private:
  enum class TKind { Literal, AnyOne, AnyRun };
  struct TToken {
    TKind kind;
    QChar ch;
  };
  bool matchesFrom(const QString& text) const;
  std::vector<TToken> fTokens;
  // The pattern is runs of "any" alone (or empty): it fits every non-empty text.
  bool fOnlyRuns = true;
};
