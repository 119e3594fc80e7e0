#include "foundation/xml/XMLDiff.h"

#include "foundation/xml/XMLNames.h"

#include <QHash>
#include <QSet>

namespace {

TXMLElement* asElement(TXMLElementHolder* h) {
  return dynamic_cast<TXMLElement*>(h);
}
const TXMLElement* asElement(const TXMLElementHolder* h) {
  return dynamic_cast<const TXMLElement*>(h);
}

QString nameOf(const TXMLElement* e) {
  return e->GetAttribute("Name");
}

void copyInto(TXMLElementHolder* T, const TXMLElement* e) {
  T->AddElement(e->Clone());
}

// A new child of T named `name`, merged from a base child and a diff child.
void mergeChild(TXMLElementHolder* T, const QString& name, TXMLElement* b, const TXMLElement* d) {
  TXMLElement* e = T->NewElement(name);
  e->SetValue(d->Value().isEmpty() ? b->Value() : d->Value());
  e->XMLFromMerge(b, d);
}

// Skip, insert and match markers come off the names of e and of all its descendants.
void stripAddingMarkers(TXMLElement* e) {
  QString plain;
  const TDiffMarker m = ClassifyDiffMarker(e->Name(), plain);
  if (m == dmSkip || m == dmInsert || m == dmMatch) e->SetName(plain);
  for (int i = 0; i < e->ElementCount(); ++i)
    stripAddingMarkers(e->GetElement(i));
}

// The base Name a plain diff child refers to: the deleted Name when the diff renames it, else its own.
QString referredName(const TXMLElement* d) {
  const TStringList& attrs = d->Attributes();
  for (int i = 0; i < attrs.Count(); ++i) {
    QString plain;
    if (ClassifyDiffMarker(AttributeLineName(attrs[i]).toString(), plain) == dmDelete && plain == "Name")
      return AttributeLineValue(attrs[i]).toString();
  }
  return nameOf(d);
}

bool hasAttributeMarker(const TXMLElement* d) {
  const TStringList& attrs = d->Attributes();
  for (int i = 0; i < attrs.Count(); ++i) {
    QString plain;
    if (ClassifyDiffMarker(AttributeLineName(attrs[i]).toString(), plain) != dmPlain) return true;
  }
  return false;
}

// A plain diff child with attributes that describes a change of the base child b (as the diff writes
// a child whose attributes changed): it names b's Name, or both are nameless and it carries markers.
bool describesChangeOf(const TXMLElement* d, const TXMLElement* b) {
  if (d->Attributes().Count() == 0) return false;
  const QString ref = referredName(d);
  if (ref != nameOf(b)) return false;
  return !ref.isEmpty() || hasAttributeMarker(d);
}

} // namespace

QString MergeChildKey(const TXMLElement* e) {
  return e->Name() + QChar(0) + nameOf(e);
}

QHash<QString, int> MergeKeyCounts(const TXMLElementHolder* h) {
  QHash<QString, int> counts;
  for (int i = 0; i < h->ElementCount(); ++i)
    ++counts[MergeChildKey(h->GetElement(i))];
  return counts;
}

// A child with children and no attributes carries the changes inside a base child of its name.
bool MergeTakesAsChange(const TXMLElement* d, const TXMLElement* b) {
  return SameElementName(b->Name(), d->Name()) &&
         ((d->Attributes().Count() == 0 && d->ElementCount() > 0) || describesChangeOf(d, b));
}

void MergeAttributes(const TXMLElement* base, const TXMLElement* diff, TXMLElement* target) {
  const TStringList& ba = base->Attributes();
  const TStringList& da = diff->Attributes();
  int i = 0, k = 0;
  while (i < ba.Count() && k < da.Count()) {
    const QString nb = AttributeLineName(ba[i]).toString();
    const QString bv = AttributeLineValue(ba[i]).toString();
    QString plain;
    const TDiffMarker m = ClassifyDiffMarker(AttributeLineName(da[k]).toString(), plain);
    if (m == dmInsert) { // taken at once, so that it holds up no marker behind it
      target->SetAttribute(plain, AttributeLineValue(da[k]).toString());
      ++k;
      continue;
    }
    if (!SameAttributeName(plain, nb)) {
      target->SetAttribute(nb, bv);
      ++i;
      continue;
    }
    switch (m) {
    case dmPlain: // the diff's own value for this attribute
      target->SetAttribute(plain, AttributeLineValue(da[k]).toString());
      ++i, ++k;
      break;
    case dmDelete:
      ++i, ++k;
      break;
    default: // skip, and the markers that have no meaning for attributes
      target->SetAttribute(nb, bv);
      ++i, ++k;
      break;
    }
  }
  for (; i < ba.Count(); ++i)
    target->SetAttribute(AttributeLineName(ba[i]).toString(), AttributeLineValue(ba[i]).toString());
  for (; k < da.Count(); ++k) {
    QString plain;
    const TDiffMarker m = ClassifyDiffMarker(AttributeLineName(da[k]).toString(), plain);
    if (m == dmPlain || m == dmInsert) target->SetAttribute(plain, AttributeLineValue(da[k]).toString());
  }
}

void TXMLElementHolder::XMLFromMerge(TXMLElementHolder* baseXML, const TXMLElementHolder* newXML) {
  if (!baseXML || !newXML) return;
  TXMLElementHolder* B = baseXML;
  const TXMLElementHolder* D = newXML;
  TXMLElement* be = asElement(B);
  if (be && asElement(D) && asElement(this)) MergeAttributes(be, asElement(D), asElement(this));
  int p = 0, f = -1;
  for (;;) {
    int q = 0;
    bool back = false;
    // The base children this pass deletes or replaces by their change: the completion leaves them out.
    std::vector<bool> gone(B->ElementCount());
    QString backName;
    while (!back && q < B->ElementCount() && p < D->ElementCount()) {
      TXMLElement* b = B->GetElement(q);
      const TXMLElement* d = D->GetElement(p);
      QString plain;
      TDiffMarker m = ClassifyDiffMarker(d->Name(), plain);
      if (m == dmFind) {
        if (q != 0 && p != f) {
          q = 0, f = p;
          continue;
        }
        m = dmSeek;
      }
      switch (m) {
      case dmBack:
        ++p;
        back = true;
        backName = plain;
        break;
      case dmPlain:
        if (MergeTakesAsChange(d, b)) {
          mergeChild(this, b->Name(), b, d);
          gone[q] = true;
          ++p;
        } else
          copyInto(this, b); // d waits for a later base child
        ++q;
        break;
      case dmSkip:
        copyInto(this, b);
        ++q;
        if (b->Name() == plain) ++p;
        break;
      case dmSeek:
        if (b->Name() == plain && nameOf(b) == nameOf(d)) {
          mergeChild(this, plain, b, d);
          ++q, ++p;
        } else {
          if (p != f) copyInto(this, b);
          if (++q >= B->ElementCount()) ++p, q = 0;
        }
        break;
      case dmDelete:
        if (b->Name() == plain && (!d->hasAttribute("Name") || nameOf(b) == nameOf(d))) {
          gone[q] = true;
          ++p;
        } else
          copyInto(this, b);
        ++q;
        break;
      case dmInsert:
        AddElement(d->Clone());
        GetElement(ElementCount() - 1)->SetName(plain);
        ++p;
        break;
      case dmMatch:
        if (nameOf(b).compare(nameOf(d), Qt::CaseInsensitive) == 0) {
          mergeChild(this, plain, b, d);
          ++q, ++p;
        } else {
          copyInto(this, b);
          ++q;
        }
        break;
      case dmFind:
        break;
      }
    }
    // A back marker restarts only where it names this level; one that does not leaves the rest of
    // the diff and the base to be completed as usual, so nothing of the base is lost.
    auto restarts = [&] {
      return (!be && backName.isEmpty()) || (be && asElement(B->Owner()) && backName == be->Name());
    };
    bool restart = back && restarts();
    if (!restart) {
      for (; p < D->ElementCount(); ++p) {
        const TXMLElement* d = D->GetElement(p);
        QString plain;
        const TDiffMarker m = ClassifyDiffMarker(d->Name(), plain);
        if (m == dmPlain || m == dmInsert) {
          TXMLElement* copy = d->Clone();
          stripAddingMarkers(copy);
          AddElement(copy);
        } else if (m == dmBack) {
          ++p;
          backName = plain;
          restart = restarts();
          break;
        }
      }
      // Every base child the result lacks is added, unless this pass deleted or changed it; of base children
      // sharing a key, as many as the result holds fewer of. Without base children there is nothing to count.
      if (B->ElementCount() > 0) {
        QHash<QString, int> held = MergeKeyCounts(this), wanted;
        for (int i = 0; i < B->ElementCount(); ++i) {
          const TXMLElement* b = B->GetElement(i);
          const QString key = MergeChildKey(b);
          if (!gone[i] && held.value(key) < ++wanted[key]) {
            copyInto(this, b);
            ++held[key];
          }
        }
      }
    }
    if (!restart) return;
    // The result so far becomes the base, and merging starts again after the back marker.
    B->Clear();
    TXMLChildList moved;
    moved.swap(fElements);
    forgetNames();
    QSet<QString> held;
    for (TXMLElement* c : moved) {
      c->fOwner = nullptr;
      if (held.contains(MergeChildKey(c)))
        delete c;
      else {
        held.insert(MergeChildKey(c));
        B->AddElement(c);
      }
    }
  }
}

void TXMLElementHolder::mergeXML(const TXMLElementHolder* other, bool MatchName, int Depth) {
  for (int i = 0; i < other->ElementCount(); ++i) {
    const TXMLElement* m = other->GetElement(i);
    int at = findChild(m->Name());
    if (MatchName) {
      const QString name = nameOf(m);
      while (at >= 0 && nameOf(fElements[at]) != name)
        at = findChild(m->Name(), at + 1);
    }
    if (at < 0) {
      copyInto(this, m);
      continue;
    }
    TXMLElement* h = fElements[at];
    const TStringList& attrs = m->Attributes();
    for (int k = 0; k < attrs.Count(); ++k) {
      const QString name = AttributeLineName(attrs[k]).toString();
      if (h->GetAttribute(name).isEmpty()) h->SetAttribute(name, AttributeLineValue(attrs[k]).toString());
    }
    if (Depth != 0) h->mergeXML(m, MatchName, Depth > 0 ? Depth - 1 : -1);
  }
}

void TXMLElementHolder::XMLStripSchema() {
  // One pass reads each child's name and list together (most of a tree is leaves, and most names do not begin as
  // the prefix does); the marked children go after it, the markers below them with them.
  const auto marked = [](const TXMLElement* e) {
    const QString& name = e->Name();
    return name.size() >= kDiffPrefix.size() && name.front() == kDiffPrefix.front() && name.startsWith(kDiffPrefix);
  };
  bool any = false;
  for (TXMLElement* e : fElements) {
    any = any || marked(e);
    if (!e->fElements.empty()) e->XMLStripSchema();
  }
  if (any) DeleteElementsIf(marked);
}
