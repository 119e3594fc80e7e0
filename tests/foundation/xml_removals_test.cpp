// Elements freed through the removals: what a notice takes (and what it leaves, the element beside it, above it,
// the holder whose children go), that every listener hears it before the memory goes, and that listeners and the
// removals may end in either order, also while a notice is being heard.
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {
// <LIST><P><A/><B/></P><Q><A/></Q></LIST> with the elements at hand.
struct Tree {
  Tree() {
    list = doc.NewElement("LIST");
    p = list->NewElement("P");
    pa = p->NewElement("A");
    pb = p->NewElement("B");
    q = list->NewElement("Q");
    qa = q->NewElement("A");
  }
  TXML doc;
  TXMLElement *list, *p, *pa, *pb, *q, *qa;
};
} // namespace

TEST(XMLGoing, TakesTheRootsAndWhatTheyOwnNothingBesideOrAbove) {
  Tree t;
  const TXMLElement* none = nullptr;
  struct Case {
    const char* what;
    TXMLGoing going;
    std::vector<const TXMLElement*> taken, left;
  };
  const Case cases[] = {
      {"one element", TXMLGoing(t.p), {t.p, t.pa, t.pb}, {t.list, t.q, t.qa, none}},
      {"a leaf", TXMLGoing(t.pa), {t.pa}, {t.pb, t.p, t.qa}},
      {"several", TXMLGoing(std::vector<TXMLElement*>{t.pb, nullptr, t.q}), {t.pb, t.q, t.qa}, {t.pa, t.p, t.list}},
      {"the children", TXMLGoing::ChildrenOf(t.list), {t.p, t.pa, t.q, t.qa}, {t.list}},
      {"a document's children", TXMLGoing::ChildrenOf(&t.doc), {t.list, t.qa}, {none}},
      {"nothing", TXMLGoing(none), {}, {t.list, t.pa}},
  };
  for (const Case& c : cases) {
    for (const TXMLElement* e : c.taken)
      EXPECT_TRUE(c.going.Takes(e)) << c.what << ": " << e->Name().toStdString();
    for (const TXMLElement* e : c.left)
      EXPECT_FALSE(c.going.Takes(e)) << c.what << ": " << (e ? e->Name().toStdString() : "nil");
  }
  // An element of the same name and place in another tree is another element.
  Tree other;
  EXPECT_FALSE(TXMLGoing(t.p).Takes(other.pa));
}

TEST(XMLRemovals, EveryListenerHearsBeforeTheMemoryGoes) {
  Tree t;
  TXMLRemovals removals;
  // Two holders of the same element, each letting go of it when told and reading it while they still may.
  TXMLElement* first = t.pa;
  TXMLElement* second = t.pa;
  QString read;
  TXMLRemovals::TListener a(removals, [&](const TXMLGoing& g) {
    if (g.Takes(first)) read += first->Name(), first = nullptr;
  });
  TXMLRemovals::TListener b(removals, [&](const TXMLGoing& g) {
    if (g.Takes(second)) read += second->Name(), second = nullptr;
  });
  removals.Delete(t.q); // not theirs
  EXPECT_EQ(first, t.pa);
  EXPECT_EQ(t.list->ElementCount(), 1);
  removals.Delete(t.p);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(read, "AA");
  EXPECT_EQ(t.list->ElementCount(), 0);

  // A standalone element has no owner to leave.
  auto* alone = new TXMLElement(nullptr, "ALONE");
  TXMLElement* held = alone;
  TXMLRemovals::TListener c(removals, [&](const TXMLGoing& g) {
    if (g.Takes(held)) held = nullptr;
  });
  removals.Delete(alone);
  EXPECT_EQ(held, nullptr);
}

TEST(XMLRemovals, DeleteIfAsksOnceAndTellsOnlyWhatGoesClearTellsTheChildren) {
  Tree t;
  TXMLRemovals removals;
  std::vector<const TXMLElement*> heldP{t.p, t.pa}, heldQ{t.q, t.qa};
  int notices = 0;
  TXMLRemovals::TListener l(removals, [&](const TXMLGoing& g) {
    ++notices;
    for (auto* held : {&heldP, &heldQ})
      std::erase_if(*held, [&](const TXMLElement* e) { return g.Takes(e); });
  });
  int asked = 0;
  removals.DeleteIf(t.list, [&](TXMLElement* e) {
    ++asked;
    return e->Name() == "Q";
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(heldQ.size(), 0u);
  EXPECT_EQ(heldP.size(), 2u);
  removals.DeleteIf(t.list, [](TXMLElement*) { return false; });
  EXPECT_EQ(notices, 1) << "nothing dropped, nothing told";

  t.list->SetAttribute("KEPT", "no");
  removals.Clear(t.list);
  EXPECT_EQ(heldP.size(), 0u);
  EXPECT_EQ(t.list->ElementCount(), 0);
  EXPECT_EQ(t.list->AttributeCount(), 0);
  EXPECT_EQ(t.doc.ElementCount(), 1) << "the holder itself stays";
}

TEST(XMLRemovals, ListenersAndRemovalsMayEndInEitherOrder) {
  Tree t;
  auto removals = std::make_unique<TXMLRemovals>();
  int heardLate = 0, heardAdded = 0;
  std::optional<TXMLRemovals::TListener> early, late, added;
  // The first listener, hearing the first notice, ends a later one and makes another, which hears only the next.
  early.emplace(*removals, [&](const TXMLGoing&) {
    if (added) return;
    added.emplace(*removals, [&](const TXMLGoing&) { ++heardAdded; });
    late.reset();
  });
  late.emplace(*removals, [&](const TXMLGoing&) { ++heardLate; });
  removals->Tell(TXMLGoing(t.pa));
  EXPECT_EQ(heardLate, 0) << "ended before its turn";
  EXPECT_EQ(heardAdded, 0);
  removals->Tell(TXMLGoing(t.pb));
  EXPECT_EQ(heardAdded, 1);
  removals.reset();
  early.reset();
  added.reset(); // after their removals: nothing to leave
}

TEST(XMLElementHandle, HoldsNothingOnceItsElementGoes) {
  Tree t;
  TXMLRemovals removals;
  TXMLElementHandle handle(removals, t.pa);
  removals.Delete(t.pb);
  EXPECT_EQ(handle.get(), t.pa) << "the element beside it went";
  handle = t.qa;
  removals.Delete(t.p);
  EXPECT_EQ(handle.get(), t.qa) << "no longer its element";
  removals.Clear(t.list);
  EXPECT_EQ(handle.get(), nullptr);
}
