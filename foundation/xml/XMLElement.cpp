#include "foundation/xml/XMLModel.h"

#include "foundation/xml/XMLNames.h"
#include "foundation/xml/XMLParser.h"

TXMLElement::TXMLElement(TXMLElementHolder* aOwner, const QString& name) : TXMLElementHolder(aOwner), fName(name) {}

TXMLElement::~TXMLElement() = default;

void TXMLElement::SetName(const QString& name) {
  fName = name;
  if (fOwner) fOwner->forgetNames();
}

void TXMLElement::Clear() {
  freeOwnedChildren();
  fPackedAttributes.Clear();
  fAttributes.reset();
}

void TXMLElement::ClearElements() {
  freeOwnedChildren();
}

TStringList& TXMLElement::unpackedAttributes() const {
  if (!fAttributes) fAttributes = std::make_unique<TStringList>();
  if (!fPackedAttributes.IsEmpty()) {
    fPackedAttributes.AppendTo(*fAttributes);
    fPackedAttributes.Clear();
  }
  return *fAttributes;
}

TStringList& TXMLElement::Attributes() {
  return unpackedAttributes();
}

const TStringList& TXMLElement::Attributes() const {
  return unpackedAttributes();
}

int TXMLElement::AttributeCount() const {
  if (!fPackedAttributes.IsEmpty()) return fPackedAttributes.Count();
  return fAttributes ? fAttributes->Count() : 0;
}

QStringView TXMLElement::AttributeLine(int index) const {
  return fPackedAttributes.IsEmpty() ? QStringView((*fAttributes)[index]) : fPackedAttributes.Line(index);
}

int TXMLElement::attributeIndex(QStringView name) const {
  // The lines are read where they are kept, packed or listed, without a call per line: a look-up in every child
  // of a long list (a Name each) reads a line or two of each.
  const auto find = [name](int n, auto line) {
    const qsizetype len = name.size();
    if (len == 0) { // an empty name matches a line without "=" too
      for (int i = 0; i < n; ++i)
        if (AttributeLineName(line(i)).isEmpty()) return i;
      return -1;
    }
    // A line of that name has its first "=" right after the name: a line without one there is passed over unread.
    for (int i = 0; i < n; ++i) {
      const QStringView l = line(i);
      if (l.size() > len && l[len] == u'=' && SameAttributeName(l.left(len), name))
        // Each line's name ends at its first "=": a name holding one names no line.
        return AttributeLineEquals(name) < 0 ? i : -1;
    }
    return -1;
  };
  if (!fPackedAttributes.IsEmpty()) {
    // Most look-ups in a list's children ask for an attribute few of them have: its length answers for most.
    if (!name.isEmpty() && !fPackedAttributes.MayHoldNameOfLength(name.size())) return -1;
    return find(fPackedAttributes.Count(), [this](int i) { return fPackedAttributes.Line(i); });
  }
  if (!fAttributes) return -1;
  const TStringList& list = *fAttributes;
  return find(list.Count(), [&list](int i) { return QStringView(list[i]); });
}

QString TXMLElement::GetAttribute(const QString& name) const {
  return AttributeView(name).toString();
}

QStringView TXMLElement::AttributeView(QStringView name) const {
  const int i = attributeIndex(name);
  if (i < 0) return QStringView();
  // The line found has its first "=" right after the name.
  const QStringView line = AttributeLine(i);
  return name.isEmpty() ? AttributeLineValue(line) : line.mid(name.size() + 1);
}

void TXMLElement::SetAttribute(const QString& name, const QString& value) {
  const int i = attributeIndex(name);
  if (value.isEmpty()) {
    if (i >= 0) Attributes().Delete(i);
    return;
  }
  const QString line = name + u'=' + value;
  if (i >= 0)
    Attributes().SetStrings(i, line);
  else
    Attributes().Add(line);
}

bool TXMLElement::hasAttribute(const QString& name) const {
  return attributeIndex(name) >= 0;
}

void TXMLElement::clearAttribute(const QString& name) {
  const int i = attributeIndex(name);
  if (i >= 0) Attributes().Delete(i);
}

void TXMLElement::prioritiseAttribtue(const QString& name) {
  const int i = attributeIndex(name);
  if (i > 0) Attributes().Move(i, 0);
}

QString TXMLElement::priorityAttributeName() const {
  return AttributeCount() ? AttributeLineName(AttributeLine(0)).toString() : QString();
}

QString TXMLElement::GetAttributeEx(const QString& name) const {
  for (const TXMLElement* e = this; e; e = dynamic_cast<const TXMLElement*>(e->Owner())) {
    const int child = e->findChild(name);
    if (child >= 0 && !e->fElements[child]->Value().isEmpty()) return e->fElements[child]->Value();
    const QString own = e->GetAttribute(name);
    if (!own.isEmpty()) return own;
    // An attribute whose name ends with the first occurrence of name: FILE finds MOVIEFILE.
    for (int i = 0; i < e->AttributeCount(); ++i) {
      const QStringView attrName = AttributeLineName(e->AttributeLine(i));
      if (attrName.size() <= name.size()) continue;
      const qsizetype at = attrName.indexOf(name, 0, Qt::CaseInsensitive);
      if (at >= 0 && at + name.size() == attrName.size()) {
        const QStringView v = AttributeLineValue(e->AttributeLine(i));
        if (!v.isEmpty()) return v.toString();
        break;
      }
    }
  }
  return QString();
}

void TXMLElement::SetAttributeEx(const QString& name, const QString& value) {
  const auto* owner = dynamic_cast<const TXMLElement*>(Owner());
  const QString inherited = owner ? owner->GetAttributeEx(name) : QString();
  const int child = findChild(name);
  if (value.isEmpty() || value == inherited) {
    clearAttribute(name);
    if (child >= 0) DeleteElement(fElements[child]);
  } else if (child >= 0)
    fElements[child]->SetValue(value);
  else
    SetAttribute(name, value);
}

TXMLElement* TXMLElement::Clone() const {
  auto* copy = new TXMLElement(nullptr, fName);
  copy->fValue = fValue;
  copy->fPackedAttributes = fPackedAttributes;
  if (fAttributes) copy->fAttributes = std::make_unique<TStringList>(*fAttributes);
  copy->fElements.reserve(fElements.size());
  for (const TXMLElement* child : fElements)
    copy->AddElement(child->Clone());
  return copy;
}

QString TXMLElement::AsBriefString() const {
  QString s = fName + QLatin1String(": ");
  for (int i = 0; i < AttributeCount(); ++i) {
    s += AttributeLine(i);
    s += QLatin1String("; ");
  }
  s.chop(2);
  return s;
}

void TXMLElement::XMLFromStrings(const TStringList& sl) {
  XMLFromString(sl.Text());
}

void TXMLElement::XMLFromString(const QString& s) {
  TXMLTextWindow text(s);
  // The reader fills the list and the name as they are, without the index.
  forgetNames();
  if (fOwner) fOwner->forgetNames();
  TXMLParser(text).ParseElement(this, 0, 1);
  forgetNames();
  if (fOwner) fOwner->forgetNames();
}
