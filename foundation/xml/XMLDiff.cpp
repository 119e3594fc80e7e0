#include "foundation/xml/XMLDiff.h"

#include "foundation/xml/XMLNames.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <iterator>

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
// ClassifyDiffMarker looks for a marker only behind these first characters.
static_assert(std::all_of(std::begin(kMarkerForms), std::end(kMarkerForms),
                          [](const TMarkerForm& f) { return f.prefix[0] == '@' || f.prefix[0] == 'v'; }));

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
  // Every marker begins with "@" or "v": a name beginning otherwise, as most do, is plain at one look.
  const char16_t first = name.isEmpty() ? u'\0' : name.front().unicode();
  if (first == u'@' || first == u'v')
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

using TChildren = std::vector<const TXMLElement*>;

// One entry of the alignment of a base tree's children with a new tree's: a base child kept or changed (both
// set), removed (n nil) or added (b nil).
struct TChildPair {
  const TXMLElement* b;
  const TXMLElement* n;
};
using TPairing = std::vector<TChildPair>;

QString briefOf(const TXMLElement* e) {
  return e->AsBriefString();
}
QString keyOf(const TXMLElement* e) {
  return MergeChildKey(e);
}
QString tagOf(const TXMLElement* e) {
  return e->Name();
}

// Pairs equal lines of two lists of children in order (the line difference); the children between two pairs go
// to `between` for a looser pairing.
void pairBy(const TChildren& B, const TChildren& N, QString (*line)(const TXMLElement*),
            void (*between)(const TChildren&, const TChildren&, TPairing&), TPairing& out) {
  TStringList bl, nl;
  for (const TXMLElement* b : B)
    bl.Add(line(b));
  for (const TXMLElement* n : N)
    nl.Add(line(n));
  TChildren rb, rn;
  auto flush = [&] {
    if (!rb.empty() || !rn.empty()) between(rb, rn, out);
    rb.clear(), rn.clear();
  };
  for (const TDiffStep& s : DiffSteps(bl, nl)) {
    if (s.kind == TDiffStep::dsRemoved)
      rb.push_back(B[s.a]);
    else if (s.kind == TDiffStep::dsAdded)
      rn.push_back(N[s.b]);
    else {
      flush();
      out.push_back({B[s.a], N[s.b]});
    }
  }
  flush();
}

void unpaired(const TChildren& B, const TChildren& N, TPairing& out) {
  for (const TXMLElement* b : B)
    out.push_back({b, nullptr});
  for (const TXMLElement* n : N)
    out.push_back({nullptr, n});
}
void pairByTag(const TChildren& B, const TChildren& N, TPairing& out) {
  pairBy(B, N, tagOf, unpaired, out);
}
void pairByKey(const TChildren& B, const TChildren& N, TPairing& out) {
  pairBy(B, N, keyOf, pairByTag, out);
}

TChildren childrenOf(const TXMLElementHolder* h) {
  TChildren c;
  for (int i = 0; i < h->ElementCount(); ++i)
    c.push_back(h->GetElement(i));
  return c;
}

// Children whose one-line summaries are equal pair up first; among the rest, those of the same element name and
// Name (the same child changed), then those of the same element name (a child renamed). The pairs keep the order
// of both lists, so the merge meets each base child in turn.
TPairing pairChildren(const TXMLElementHolder* B, const TXMLElementHolder* N) {
  TPairing out;
  // Beside an empty list every child stands alone, as the pairings would find after making all their lines.
  if (B->ElementCount() == 0 || N->ElementCount() == 0)
    unpaired(childrenOf(B), childrenOf(N), out);
  else
    pairBy(childrenOf(B), childrenOf(N), briefOf, pairByKey, out);
  return out;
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

bool sameChildren(const TXMLElement* b, const TXMLElement* n) {
  if (b->ElementCount() != n->ElementCount()) return false;
  for (int i = 0; i < b->ElementCount(); ++i)
    if (!TXMLElementHolder::IdenticalElements(b->GetElement(i), n->GetElement(i), true)) return false;
  return true;
}

// The attribute changes from b to n as MergeAttributes applies them, so that it rebuilds n's lines in their order:
// a removed line as a delete marker and an added one as an insert marker, each where it stands; an unchanged line
// is left out, except Name (which tells the merge the base child meant) and the unchanged line before an insert
// (written plain, so that the merge takes the base lines up to it before the inserted one). When Name stays and no
// base line follows the last change, the trailing insert markers lose their prefix.
void addAttributeChanges(TXMLElement* E, const TXMLElement* b, const TXMLElement* n) {
  const TStringList& ba = b->Attributes();
  const TStringList& na = n->Attributes();
  if (SameAttributeLines(ba, na)) return;
  TStringList& ea = E->Attributes();
  QString passed; // the last unchanged base line not yet written
  for (const TDiffStep& s : DiffSteps(ba, na)) {
    switch (s.kind) {
    case TDiffStep::dsSame:
      if (SameAttributeName(AttributeLineName(ba[s.a]), u"Name")) {
        ea.Add(ba[s.a]);
        passed.clear();
      } else
        passed = ba[s.a];
      break;
    case TDiffStep::dsRemoved:
      ea.Add(kDelete + ba[s.a]);
      passed.clear();
      break;
    case TDiffStep::dsAdded:
      if (!passed.isEmpty()) ea.Add(passed);
      passed.clear();
      ea.Add(kInsert + na[s.b]);
      break;
    }
  }
  if (passed.isEmpty() && E->hasAttribute("Name"))
    for (int i = ea.Count() - 1; i >= 0 && ea[i].startsWith(kInsert); --i)
      ea.SetStrings(i, ea[i].mid(kInsert.size()));
}

// A base child b changed into n: a plain element that the merge applies to b. Where the merge would not give n
// back from it (it would not take it for a change of b, or b's text would stay), b is deleted and n inserted whole.
void addChange(TXMLElementHolder* T, const TXMLElement* b, const TXMLElement* n) {
  TXMLElement* E = T->NewElement(b->Name());
  addAttributeChanges(E, b, n);
  if (!sameChildren(b, n)) E->XMLFromDiff(b, n);
  // The text is written only for an element without children, and the merge keeps b's text for an empty one.
  if (E->ElementCount() == 0) E->SetValue(n->Value());
  const QString text = E->Value().isEmpty() ? b->Value() : E->Value();
  if (text == n->Value() && MergeTakesAsChange(E, b)) return;
  T->DeleteElement(E);
  T->NewElement(kDelete + b->Name());
  T->AddElement(renamedCopy(n, kInsert + n->Name()));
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
  // Trailing skips stand for the last base children, which the merge's completion brings back where the result
  // lacks their key. A skip whose key another child of either tree shares (siblings without a Name, an item
  // listed twice) stays, so that the merge meets its base child in turn.
  if (T->ElementCount() == 0 || !isSkip(T->GetElement(T->ElementCount() - 1))) return;
  const QHash<QString, int> baseKeys = MergeKeyCounts(B), newKeys = MergeKeyCounts(N);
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
  for (const TChildPair& c : pairChildren(baseXML, thisXML)) {
    if (!c.n)
      NewElement(kDelete + c.b->Name());
    else if (!c.b)
      AddElement(renamedCopy(c.n, kInsert + c.n->Name()));
    else if (IdenticalElements(c.b, c.n, true))
      NewElement(kSkip + c.n->Name());
    else
      addChange(this, c.b, c.n);
  }
  cleanUp(this, baseXML, thisXML);
}
