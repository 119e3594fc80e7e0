// A user's tree stored as its difference from the base and merged back at the next start is the same tree: random
// edits of small trees of every shape, and one large list of presentations.
#include "foundation/xml/XMLDiff.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using TTree = std::unique_ptr<TXMLElement>;

TTree element(const QString& text) {
  auto e = std::make_unique<TXMLElement>();
  e->XMLFromString(text);
  return e;
}

QString oneLine(const TXMLElementHolder& h) {
  return h.AsString().remove("\r\n");
}

bool sameChildren(const TXMLElementHolder& a, const TXMLElementHolder& b) {
  if (a.ElementCount() != b.ElementCount()) return false;
  for (int i = 0; i < a.ElementCount(); ++i)
    if (!TXMLElementHolder::IdenticalElements(a.GetElement(i), b.GetElement(i), true)) return false;
  return true;
}

// What a save and the next load make of the user's tree: the difference written as text and read back, merged
// into the base, leftover markers stripped.
struct TRoundTrip {
  QString diff;
  TTree merged;
};

TRoundTrip roundTrip(const TXMLElement& base, const TXMLElement& user) {
  TXMLElement diff(nullptr, user.Name());
  diff.XMLFromDiff(&base, &user);
  TRoundTrip r{oneLine(diff), std::make_unique<TXMLElement>(nullptr, user.Name())};
  TTree stored = element(diff.AsString());
  TTree baseCopy(base.Clone());
  r.merged->XMLFromMerge(baseCopy.get(), stored.get());
  r.merged->XMLStripSchema();
  return r;
}

bool roundTrips(const TXMLElement& base, const TXMLElement& user) {
  return sameChildren(*roundTrip(base, user).merged, user);
}

// Every element of a tree, the root first.
std::vector<TXMLElement*> nodesOf(TXMLElement* root) {
  std::vector<TXMLElement*> nodes{root};
  for (size_t i = 0; i < nodes.size(); ++i)
    for (int k = 0; k < nodes[i]->ElementCount(); ++k)
      nodes.push_back(nodes[i]->GetElement(k));
  return nodes;
}

// Random trees and the edits a user makes to them. Two shapes: lists like the content's presentations (named
// presentations of named items, an item listed twice, a blank presentation at the end) and loose trees (few element
// names, siblings without a Name or sharing one, attributes and texts, several levels deep). Names and values come
// from small sets, so that siblings often match in all but one respect.
class TTreeMaker {
public:
  explicit TTreeMaker(uint32_t seed) : rng(seed) {}

  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }
  template <size_t N> const char* oneOf(const char* const (&items)[N]) { return items[pick(int(N))]; }

  TTree presentations() {
    presentationsShape = true;
    auto root = std::make_unique<TXMLElement>(nullptr, "SEQUENCES");
    const int count = pick(6);
    for (int i = 0; i < count; ++i)
      root->AddElement(presentation());
    if (chance(50)) root->NewElement("SEQUENCE");
    return root;
  }

  TTree loose() {
    presentationsShape = false;
    auto root = std::make_unique<TXMLElement>(nullptr, "L");
    fill(root.get(), 3);
    return root;
  }

  // One edit anywhere in the tree; returns what it was, for the report of a failure.
  QString edit(TXMLElement* root) {
    const std::vector<TXMLElement*> nodes = nodesOf(root);
    std::vector<TXMLElement*> leaves;
    for (TXMLElement* e : nodes)
      if (e != root && e->ElementCount() == 0) leaves.push_back(e);
    const int kind = pick(7);
    if (kind == 3 || nodes.size() == 1) return insert(root, nodes[pick(int(nodes.size()))]);
    TXMLElement* e = nodes[1 + pick(int(nodes.size()) - 1)]; // any element but the root
    switch (kind) {
    case 0: // rename, as the program renames a presentation: the caption goes and comes back after Name
      if (chance(50)) e->clearAttribute("DISPLAYNAME");
      e->SetAttribute("Name", oneOf(kNames));
      e->SetAttribute("DISPLAYNAME", oneOf(kNames));
      return "rename " + e->Name();
    case 1: // an attribute set, changed or removed
      e->SetAttribute(oneOf(kAttributes), chance(25) ? QString() : oneOf(kValues));
      return "attribute of " + e->Name();
    case 2: { // a child moved within its list or to another element
      TXMLElementHolder* to = e->Owner();
      to->RemoveElement(e);
      if (chance(30)) {
        const std::vector<TXMLElement*> left = nodesOf(root);
        to = left[pick(int(left.size()))];
      }
      insertAt(to, e);
      return "move " + e->Name();
    }
    case 4: // a child deleted
      e->Owner()->DeleteElement(e);
      return "delete";
    case 5: // the children of an element reversed, or all deleted
      e = nodes[pick(int(nodes.size()))];
      if (chance(50))
        for (int i = 0; i < e->ElementCount(); ++i)
          e->Move(e->ElementCount() - 1, i);
      else
        e->ClearElements();
      return "reorder or clear " + e->Name();
    default: // a text changed, set or removed
      e = leaves[pick(int(leaves.size()))];
      e->SetValue(chance(30) ? QString() : oneOf(kValues));
      return "text of " + e->Name();
    }
  }

private:
  static constexpr const char* kNames[] = {"a", "b", "A", "c", "New Presentation"};
  static constexpr const char* kItems[] = {"x", "y", "z"};
  static constexpr const char* kTags[] = {"S", "T", "X", "s"};
  static constexpr const char* kAttributes[] = {"DISPLAYNAME", "c", "d", "COUNT", "MARKER", "Name"};
  // Captions a user types, and a value whose one-line summary reads like two attributes.
  static constexpr const char* kValues[] = {"1", "2", "TR:$000000FF:Circle", " a \"b\" & <c>", "Zahnärzte", "1; c=2"};

  // A new child of e, or a copy of e beside it (an item listed twice, a duplicated presentation).
  QString insert(TXMLElement* root, TXMLElement* e) {
    if (chance(30) && e != root)
      insertAt(e->Owner(), e->Clone());
    else if (presentationsShape)
      insertAt(e, e == root ? presentation() : item());
    else {
      TXMLElement* child = new TXMLElement(nullptr, oneOf(kTags));
      fill(child, pick(3));
      insertAt(e, child);
    }
    return "insert into " + e->Name();
  }

  TXMLElement* presentation() {
    auto* p = new TXMLElement(nullptr, "SEQUENCE");
    p->SetAttribute("Name", QString("P%1").arg(next++));
    if (chance(70)) p->SetAttribute("DISPLAYNAME", oneOf(kNames));
    const int items = pick(5);
    for (int i = 0; i < items; ++i)
      p->AddElement(item());
    return p;
  }

  TXMLElement* item() {
    auto* i = new TXMLElement(nullptr, chance(50) ? "MOVIE" : "Image");
    i->SetAttribute("Name", oneOf(kItems));
    if (chance(20)) i->SetAttribute("COUNT", "2");
    if (chance(15)) i->SetAttribute("MARKER", oneOf(kValues));
    return i;
  }

  void fill(TXMLElement* e, int depth) {
    const int attributes = pick(3);
    for (int i = 0; i < attributes; ++i)
      e->SetAttribute(oneOf(kAttributes), oneOf(kValues));
    const int children = depth > 0 ? pick(4) : 0;
    for (int i = 0; i < children; ++i) {
      TXMLElement* child = e->NewElement(oneOf(kTags));
      fill(child, depth - 1);
    }
    if (children == 0 && chance(30)) e->SetValue(oneOf(kValues));
  }

  void insertAt(TXMLElementHolder* list, TXMLElement* e) {
    // A parent keeps its text only while it has no children.
    if (auto* parent = dynamic_cast<TXMLElement*>(list)) parent->SetValue(QString());
    list->AddElement(e);
    list->Move(list->ElementCount() - 1, pick(list->ElementCount()));
  }

  std::mt19937 rng;
  bool presentationsShape = false;
  int next = 0;
};

// Makes a failing pair smaller while it still fails: whole elements, then attributes, then texts go one at a time.
void shrink(TXMLElement& base, TXMLElement& user) {
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (TXMLElement* tree : {&base, &user}) {
      const std::vector<TXMLElement*> nodes = nodesOf(tree);
      for (size_t i = nodes.size(); i-- > 1 && !smaller;) {
        TXMLElementHolder* owner = nodes[i]->Owner();
        const int at = owner->IndexOfElement(nodes[i]);
        owner->RemoveElement(nodes[i]);
        if (!roundTrips(base, user)) {
          delete nodes[i];
          smaller = true;
        } else {
          owner->AddElement(nodes[i]);
          owner->Move(owner->ElementCount() - 1, at);
        }
      }
      for (size_t i = 0; i < nodes.size() && !smaller; ++i) {
        TStringList& attributes = nodes[i]->Attributes();
        for (int k = attributes.Count() - 1; k >= 0 && !smaller; --k) {
          const QString line = attributes[k];
          attributes.Delete(k);
          smaller = !roundTrips(base, user);
          if (!smaller) attributes.Insert(k, line);
        }
        const QString text = nodes[i]->Value();
        if (!smaller && !text.isEmpty()) {
          nodes[i]->SetValue(QString());
          smaller = !roundTrips(base, user);
          if (!smaller) nodes[i]->SetValue(text);
        }
      }
      if (smaller) break;
    }
  }
}

} // namespace

// Each round follows a user through many starts: after each edit the tree is stored as its difference from the
// base, and the next load must give back exactly that tree, the order of attributes included, to be edited again.
TEST(XMLDiffRoundTrip, RandomEditsOfRandomTrees) {
  const uint32_t seed = 20240611;
  const int rounds = 1500, editsPerRound = 8;
  int edits = 0;
  for (int round = 0; round < rounds; ++round) {
    TTreeMaker maker(seed + uint32_t(round));
    const TTree base = round % 2 ? maker.presentations() : maker.loose();
    TTree user(base->Clone());
    QStringList done;
    for (int k = 0; k < editsPerRound; ++k, ++edits) {
      done << maker.edit(user.get());
      if (roundTrips(*base, *user)) continue;
      TTree smallBase(base->Clone()), smallUser(user->Clone());
      shrink(*smallBase, *smallUser);
      const TRoundTrip r = roundTrip(*smallBase, *smallUser);
      FAIL() << "seed " << seed + uint32_t(round) << ", after the edits " << done.join(", ").toStdString()
             << "\nsmallest failing case:\n  base   " << oneLine(*smallBase).toStdString() << "\n  user   "
             << oneLine(*smallUser).toStdString() << "\n  diff   " << r.diff.toStdString() << "\n  merged "
             << oneLine(*r.merged).toStdString();
    }
  }
  EXPECT_GE(edits, 10000);
}

// A large content list with edits spread over it comes back whole, and the stored difference stays small.
TEST(XMLDiffRoundTrip, FiveThousandPresentations) {
  auto base = std::make_unique<TXMLElement>(nullptr, "SEQUENCES");
  for (int i = 0; i < 5000; ++i) {
    TXMLElement* p = base->NewElement("SEQUENCE");
    p->SetAttribute("Name", QString("Presentation %1").arg(i));
    p->SetAttribute("DISPLAYNAME", QString("Presentation %1").arg(i));
    for (int k = 0; k < 2 + i % 5; ++k)
      p->NewElement(k % 2 ? "MOVIE" : "Image")->SetAttribute("Name", QString("Item %1").arg((i * 7 + k) % 300));
  }
  TTree user(base->Clone());
  auto at = [&](int i) { return user->GetElement(i); };
  for (int i = 10; i < 4900; i += 97) {
    at(i)->SetAttribute("DISPLAYNAME", "Changed");                  // a caption changed
    at(i + 1)->SetAttribute("Name", QString("Renamed %1").arg(i));  // a neighbour renamed
    at(i + 3)->NewElement("MOVIE")->SetAttribute("Name", "Item 1"); // an item added
    at(i + 5)->DeleteElement(at(i + 5)->GetElement(0));             // an item removed
    at(i + 7)->Move(0, at(i + 7)->ElementCount() - 1);              // an item moved
    at(i + 9)->GetElement(0)->SetAttribute("MARKER", "TR:$000000FF:Circle");
  }
  for (int i = 4800; i > 100; i -= 613)
    user->DeleteElement(at(i)); // presentations deleted
  for (int i = 0; i < 20; ++i)
    user->Move(40 * i + 7, 4000 - 30 * i);                    // and moved
  user->NewElement("SEQUENCE")->SetAttribute("Name", "Mine"); // and one added

  const TRoundTrip r = roundTrip(*base, *user);
  EXPECT_TRUE(sameChildren(*r.merged, *user));
  EXPECT_LT(r.diff.size(), oneLine(*user).size() / 4);
}
