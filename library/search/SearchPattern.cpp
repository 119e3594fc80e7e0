#include "library/search/SearchPattern.h"

TSearchPattern::TSearchPattern(const QString& text) {
  const QString s = text.left(kMaxSearchPatternLength);
  auto add = [this](TKind kind, QChar ch) {
    // Runs of "any run" are one.
    if (kind == TKind::AnyRun && !fTokens.empty() && fTokens.back().kind == TKind::AnyRun) return;
    fTokens.push_back({kind, ch});
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    const bool doubled = i + 1 < s.size() && s.at(i + 1) == c;
    if (c == u'*' || c == u'?') {
      if (doubled) {
        add(TKind::Literal, c);
        ++i;
      } else
        add(c == u'*' ? TKind::AnyRun : TKind::AnyOne, c);
    } else
      add(TKind::Literal, c.toCaseFolded());
  }
  for (const TToken& t : fTokens)
    if (t.kind != TKind::AnyRun) fOnlyRuns = false;
}

bool TSearchPattern::Matches(const QString& text) const {
  // A pattern of runs alone fits any non-empty part; any other fits only non-empty parts.
  if (fOnlyRuns) return !text.isEmpty();
  return matchesFrom(text);
}

// Unanchored wildcard match: the pattern is taken as if framed by "any run" on both sides. Backtracking
// returns only to the last "any run", so the walk is at most text length times pattern length steps.
bool TSearchPattern::matchesFrom(const QString& text) const {
  const qsizetype n = text.size();
  const qsizetype m = static_cast<qsizetype>(fTokens.size());
  qsizetype ti = 0, pi = 0;
  // The implicit leading run: a failed attempt restarts one character further on.
  qsizetype starPi = -1, starTi = 0;
  bool implicitStar = true;
  while (true) {
    if (pi == m) return true; // the trailing implicit run takes the rest
    if (ti < n) {
      const TToken& t = fTokens[pi];
      if (t.kind == TKind::AnyRun) {
        starPi = pi++;
        starTi = ti;
        implicitStar = false;
        continue;
      }
      if (t.kind == TKind::AnyOne || text.at(ti).toCaseFolded() == t.ch) {
        ++ti;
        ++pi;
        continue;
      }
    } else if (fTokens[pi].kind == TKind::AnyRun) {
      ++pi;
      continue;
    }
    if (starPi >= 0 && starTi < n) {
      pi = starPi + 1;
      ti = ++starTi;
      continue;
    }
    if (implicitStar && starTi < n) {
      pi = 0;
      ti = ++starTi;
      continue;
    }
    return false;
  }
}
