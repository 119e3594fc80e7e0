#include "foundation/xml/XMLDiff.h"

#include "foundation/xml/XMLNames.h"

#include <QHash>
#include <algorithm>
#include <cstdint>

namespace {

struct TMarkerForm {
  const char* prefix;
  TDiffMarker marker;
};

constexpr TMarkerForm kMarkerForms[] = {
    {"@@x", dmSkip},           {"velmora:SKIP_", dmSkip},
    {"velmora:SEEK_", dmSeek}, {"velmora:HERE_", dmSeek},
    {"velmora:FIND_", dmFind}, {"@@=", dmMatch},
    {"@@-", dmDelete},         {"velmora:DELE_", dmDelete},
    {"@@+", dmInsert},         {"velmora:PLUS_", dmInsert},
    {"@@<", dmBack},           {"velmora:BACK_", dmBack},
};

const QString kSkip = QStringLiteral("velmora:SKIP_");
const QString kDelete = QStringLiteral("velmora:DELE_");
const QString kInsert = QStringLiteral("velmora:PLUS_");

// Beyond this many cells the table would take too much memory: the changed lines are then given as
// removed and added whole, which is still a true difference, only a longer one.
constexpr size_t kMaxTableCells = size_t(1) << 25;
// A cell holds at most the shorter side's length, which within the limit is below 5793.
static_assert(kMaxTableCells < size_t(0xFFFF) * 0xFFFF, "LCS cells are 16 bits wide");

// The LCS table over the lines before the common tail.
void walkTable(const TStringList& A, const TStringList& B, int n, int m, std::vector<TDiffStep>& steps) {
  const size_t w = static_cast<size_t>(m) + 1;
  std::vector<uint16_t> L((static_cast<size_t>(n) + 1) * w, 0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j)
      L[i * w + j] = A[i - 1] == B[j - 1] ? L[(i - 1) * w + j - 1] + 1 : std::max(L[i * w + j - 1], L[(i - 1) * w + j]);
  int i = n, j = m;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && A[i - 1] == B[j - 1]) {
      --i, --j;
      steps.push_back({TDiffStep::dsSame, i, j});
    } else if (j > 0 && (i == 0 || L[i * w + j - 1] >= L[(i - 1) * w + j])) {
      --j;
      steps.push_back({TDiffStep::dsAdded, -1, j});
    } else {
      --i;
      steps.push_back({TDiffStep::dsRemoved, i, -1});
    }
  }
}

} // namespace

TDiffMarker ClassifyDiffMarker(const QString& name, QString& plainName) {
  for (const auto& form : kMarkerForms) {
    const QLatin1String prefix(form.prefix);
    if (name.startsWith(prefix)) {
      plainName = name.mid(prefix.size());
      return form.marker;
    }
  }
  plainName = name;
  return dmPlain;
}

std::vector<TDiffStep> DiffSteps(const TStringList& A, const TStringList& B) {
  int n = A.Count(), m = B.Count();
  // The walk back from the end takes equal last lines first, so a common tail needs no table.
  std::vector<TDiffStep> tail;
  while (n > 0 && m > 0 && A[n - 1] == B[m - 1]) {
    --n, --m;
    tail.push_back({TDiffStep::dsSame, n, m});
  }
  std::vector<TDiffStep> steps = std::move(tail);
  if ((static_cast<size_t>(n) + 1) * (static_cast<size_t>(m) + 1) > kMaxTableCells) {
    for (int j = m - 1; j >= 0; --j)
      steps.push_back({TDiffStep::dsAdded, -1, j});
    for (int i = n - 1; i >= 0; --i)
      steps.push_back({TDiffStep::dsRemoved, i, -1});
  } else
    walkTable(A, B, n, m, steps);
  std::reverse(steps.begin(), steps.end());
  return steps;
}

TStringList DiffStringLists(const TStringList& A, const TStringList& B) {
  TStringList result;
  for (const TDiffStep& s : DiffSteps(A, B)) {
    if (s.kind == TDiffStep::dsSame)
      result.Add(A[s.a]);
    else if (s.kind == TDiffStep::dsRemoved)
      result.Add(u'-' + A[s.a]);
    else
      result.Add(u'+' + B[s.b]);
  }
  return result;
}

namespace {

TStringList briefs(const TXMLElementHolder* h) {
  TStringList sl;
  for (int i = 0; i < h->ElementCount(); ++i)
    sl.Add(h->GetElement(i)->AsBriefString());
  return sl;
}

TXMLElement* renamedCopy(const TXMLElement* e, const QString& name) {
  TXMLElement* copy = e->Clone();
  copy->SetName(name);
  return copy;
}

bool isMarker(const TXMLElement* e, TDiffMarker wanted) {
  QString plain;
  return ClassifyDiffMarker(e->Name(), plain) == wanted;
}

// A child whose attributes changed: the attribute difference as delete and insert markers, the
// trailing insert markers without their prefix when the child keeps its Name.
TXMLElement* changedChild(TXMLElementHolder* T, const TXMLElement* b, const TXMLElement* n) {
  TXMLElement* E = T->NewElement(b->Name());
  const QString name = b->GetAttribute("Name");
  if (!name.isEmpty() && name == n->GetAttribute("Name")) E->SetAttribute("Name", name);
  const TStringList& ba = b->Attributes();
  const TStringList& na = n->Attributes();
  TStringList& ea = E->Attributes();
  for (const TDiffStep& s : DiffSteps(ba, na)) {
    if (s.kind == TDiffStep::dsRemoved)
      ea.Add(kDelete + ba[s.a]);
    else if (s.kind == TDiffStep::dsAdded)
      ea.Add(kInsert + na[s.b]);
  }
  // Without a Name the markers are what tells the merge that this child changes its base child rather
  // than being appended after it, so they stay.
  if (E->hasAttribute("Name"))
    for (int i = ea.Count() - 1; i >= 0 && ea[i].startsWith(kInsert); --i)
      ea.SetStrings(i, ea[i].mid(kInsert.size()));
  // A childless element's text goes with the change.
  if (n->Value() != b->Value()) E->SetValue(n->Value());
  return E;
}

// How many children of a holder have each merge key.
QHash<QString, int> keyCounts(const TXMLElementHolder* h) {
  QHash<QString, int> counts;
  for (int i = 0; i < h->ElementCount(); ++i)
    ++counts[MergeChildKey(h->GetElement(i))];
  return counts;
}

// Shortens the diff T of base B and new tree N where the merge still gives N back.
void cleanUp(TXMLElementHolder* T, const TXMLElementHolder* B, const TXMLElementHolder* N) {
  auto isSkip = [](const TXMLElement* e) { return isMarker(e, dmSkip); };
  auto isInsert = [](const TXMLElement* e) { return isMarker(e, dmInsert); };
  const int count = T->ElementCount();
  int L = 0;
  while (L < count && isSkip(T->GetElement(L)))
    ++L;
  int K = count - 1;
  while (K > L && isInsert(T->GetElement(K)))
    --K;
  // Only a diff that just appends children becomes the plain list of the new children: when the child
  // after the leading skips describes a change, the skips keep it aligned with its base child. The L
  // skipped children are the whole base and the appended ones are N's from L on; the list stays marked when
  // the merge would take one of them for a change of a base child.
  auto takenAsChange = [&] {
    for (int j = L; j < N->ElementCount(); ++j)
      for (int i = 0; i < B->ElementCount(); ++i)
        if (MergeTakesAsChange(N->GetElement(j), B->GetElement(i))) return true;
    return false;
  };
  if (L < count && K == L && isInsert(T->GetElement(L)) && !takenAsChange()) {
    for (int i = 0; i < L; ++i)
      T->DeleteElement(T->GetElement(0));
    for (int i = 0; i < T->ElementCount() && isInsert(T->GetElement(i)); ++i)
      T->GetElement(i)->SetName(T->GetElement(i)->Name().mid(kInsert.size()));
  }
  // Trailing skips stand for the last base children, which the merge's completion brings back, one of each
  // key. A skip whose key another child of either tree shares (siblings without a Name, an item listed
  // twice) stays, so that the merge meets its base child in turn.
  if (T->ElementCount() == 0 || !isSkip(T->GetElement(T->ElementCount() - 1))) return;
  const QHash<QString, int> baseKeys = keyCounts(B), newKeys = keyCounts(N);
  for (int b = B->ElementCount() - 1; b >= 0 && T->ElementCount() > 0 && isSkip(T->GetElement(T->ElementCount() - 1));
       --b) {
    const QString key = MergeChildKey(B->GetElement(b));
    if (baseKeys.value(key) > 1 || newKeys.value(key) > 1) break;
    T->DeleteElement(T->GetElement(T->ElementCount() - 1));
  }
}

} // namespace

void TXMLElementHolder::XMLFromDiff(const TXMLElementHolder* baseXML, const TXMLElementHolder* thisXML) {
  if (!baseXML || !thisXML || IdenticalElements(baseXML, thisXML, true)) return;
  const std::vector<TDiffStep> steps = DiffSteps(briefs(baseXML), briefs(thisXML));
  int bi = 0, ni = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const TXMLElement* b = baseXML->GetElement(bi);
    const TXMLElement* n = thisXML->GetElement(ni);
    switch (steps[k].kind) {
    case TDiffStep::dsRemoved:
      if (b && n && b->Name() == n->Name() && k + 1 < steps.size() && steps[k + 1].kind == TDiffStep::dsAdded) {
        changedChild(this, b, n)->XMLFromDiff(b, n);
        ++bi, ++ni, ++k;
      } else {
        NewElement(kDelete + b->Name());
        ++bi;
      }
      break;
    case TDiffStep::dsAdded:
      AddElement(renamedCopy(n, kInsert + n->Name()));
      ++ni;
      break;
    case TDiffStep::dsSame:
      if (IdenticalElements(b, n, true))
        NewElement(kSkip + n->Name());
      else if (b->ElementCount() == 0 && n->ElementCount() == 0 &&
               SameAttributeLines(b->Attributes(), n->Attributes())) {
        // Only the text differs: the new child replaces the base child.
        NewElement(kDelete + b->Name());
        AddElement(renamedCopy(n, kInsert + n->Name()));
      } else {
        TXMLElement* E = NewElement(n->Name());
        if (!SameAttributeLines(b->Attributes(), n->Attributes())) E->Attributes().Assign(n->Attributes());
        E->XMLFromDiff(b, n);
      }
      ++bi, ++ni;
      break;
    }
  }
  cleanUp(this, baseXML, thisXML);
}
