/*
 * Keeps option definitions in xmlDef and stored values in xmlVal, two trees whose Option elements
 * are found by their Name attribute. Reads try the value, then the definition, and create nothing.
 * Writes create a value element seeded from the definition and mark it Changed only when the text
 * differs. Execute clones the values and runs the shared dialog runner. On result 1 it unmarks
 * values that ended where they began and announces the rest; any other result restores the clone.
 */
#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

#include <climits>

namespace {

const QString kOption = QStringLiteral("Option");
const QString kName = QStringLiteral("Name");
const QString kValue = QStringLiteral("Value");
const QString kChanged = QStringLiteral("Changed");
const QString kTrue = QStringLiteral("True");

// One runner serves every component and is set by SetDialogRunner; while it is empty, Execute acts
// as if the dialog was cancelled.
TOptionDialogRunner& dialogRunner() {
  static TOptionDialogRunner runner;
  return runner;
}

bool isOption(const TXMLElement* e) { return SameText(e->Name(), kOption); }

// Depth-first, in document order, through the tree's descendants; Option elements are handed to visit
// and not searched into. visit returns true to stop the walk.
template <typename Visit> bool walkOptions(const TXMLElement* tree, Visit&& visit) {
  for (int i = 0; i < tree->ElementCount(); ++i) {
    TXMLElement* e = tree->GetElement(i);
    if (isOption(e) ? visit(e) : walkOptions(e, visit)) return true;
  }
  return false;
}

// Writes a value where the element keeps it: a non-empty Value attribute, else the text.
void storeValue(TXMLElement* element, const QString& value) {
  // Matches ValueFromElement, which reads the attribute only when it is non-empty, so the next
  // read sees this value.
  if (!element->GetAttribute(kValue).isEmpty())
    element->SetAttribute(kValue, value);
  else
    element->SetValue(value);
}

} // namespace

TSarnOptionsDlg::TSarnOptionsDlg(TComponent* AOwner)
    : TComponent(AOwner), xmlDef(std::make_unique<TXMLElement>(nullptr, QStringLiteral("Options"))),
      xmlVal(std::make_unique<TXMLElement>(nullptr, QStringLiteral("Options"))) {
  xmlDef->SetAttribute(QStringLiteral("Defaults"), kTrue);
  fTranslatableStrings.Add(QStringLiteral("&OK=&OK"));
  fTranslatableStrings.Add(QStringLiteral("&Cancel=&Cancel"));
}

// The dialog of a running Execute is owned by the component and goes before the trees it shows.
TSarnOptionsDlg::~TSarnOptionsDlg() { DestroyComponents(); }

// ---- value conversion ----

QString TSarnOptionsDlg::ValueFromElement(const TXMLElement* element) {
  // A missing element reads as empty, so an unknown option gives false, 0 or an empty text.
  if (!element) return QString();
  QString v = element->GetAttribute(kValue);
  return v.isEmpty() ? element->Value() : v;
}

bool TSarnOptionsDlg::BooleanFromValue(const QString& text) {
  static const QString truths[] = {QStringLiteral("On"), QStringLiteral("1"), QStringLiteral("-1"),
                                   QStringLiteral("T"),  QStringLiteral("t"), QStringLiteral("Y"),
                                   QStringLiteral("y")};
  // "True" matches in any case, the other words only exactly: "Yes" is false because it is not
  // "Y".
  if (text.compare(kTrue, Qt::CaseInsensitive) == 0) return true;
  for (const QString& t : truths)
    if (text == t) return true;
  return false;
}

QString TSarnOptionsDlg::ValueFromBoolean(bool b) { return b ? kTrue : QString(); }

int TSarnOptionsDlg::IntegerFromValue(const QString& text) {
  // Text that is not a whole number reads as 0.
  return StrToIntDef(text, 0);
}

QString TSarnOptionsDlg::ValueFromInteger(int i) { return IntToStr(i); }

// ---- lookup ----

TXMLElement* TSarnOptionsDlg::fromNameXML(const TXMLElement* tree, const QString& name) {
  TXMLElement* found = nullptr;
  if (tree)
    walkOptions(tree, [&](TXMLElement* e) {
      // The first Option in document order with that name wins; later ones are never seen.
      if (!SameText(e->GetAttribute(kName), name)) return false;
      found = e;
      return true;
    });
  return found;
}

TXMLElement* TSarnOptionsDlg::defaultFromName(const QString& name) const { return fromNameXML(xmlDef.get(), name); }

TXMLElement* TSarnOptionsDlg::valueFromName(const QString& name) const { return fromNameXML(xmlVal.get(), name); }

TXMLElement* TSarnOptionsDlg::FromName(const QString& name, bool createIfNotFound) {
  if (TXMLElement* stored = valueFromName(name)) return stored;
  TXMLElement* definition = defaultFromName(name);
  // Without creation the definition itself comes back, or null when the name is defined nowhere.
  if (!createIfNotFound) return definition;
  // The new value element starts with the definition's value, or empty when there is none, so
  // reading it gives what reading the definition gave.
  TXMLElement* e = xmlVal->NewElement(kOption);
  e->SetAttribute(kName, name);
  e->SetValue(ValueFromElement(definition));
  return e;
}

int TSarnOptionsDlg::OptionsFromXML(const TXMLElement* tree, QList<TXMLElement*>& list) {
  if (tree)
    walkOptions(tree, [&](TXMLElement* e) {
      list.append(e);
      return false;
    });
  // The count includes any elements the list held before the call.
  return list.size();
}

TXMLElement* TSarnOptionsDlg::PageFromXML(const TXMLElement* tree, const QString& page) {
  // Only the first Pages element is searched, and only its direct children; a page matches by Name
  // or by Title.
  TXMLElement* pages = tree ? tree->GetFirstElementByName(QStringLiteral("Pages")) : nullptr;
  if (!pages) return nullptr;
  for (int i = 0; i < pages->ElementCount(); ++i) {
    TXMLElement* e = pages->GetElement(i);
    if (SameText(e->Name(), QStringLiteral("Page")) &&
        (SameText(e->GetAttribute(kName), page) || SameText(e->GetAttribute(QStringLiteral("Title")), page)))
      return e;
  }
  return nullptr;
}

// ---- typed access ----

bool TSarnOptionsDlg::GetBooleanValue(const QString& name) {
  // Reads pass false so that asking never adds a value element.
  return BooleanFromValue(ValueFromElement(FromName(name, false)));
}

int TSarnOptionsDlg::GetIntgerValue(const QString& name) {
  return IntegerFromValue(ValueFromElement(FromName(name, false)));
}

QString TSarnOptionsDlg::GetStringValue(const QString& name) { return ValueFromElement(FromName(name, false)); }

void TSarnOptionsDlg::SetBooleanValue(const QString& name, bool b) { SetValue(FromName(name, true), ValueFromBoolean(b)); }

void TSarnOptionsDlg::SetIntgerValue(const QString& name, int i) { SetValue(FromName(name, true), ValueFromInteger(i)); }

void TSarnOptionsDlg::SetStringValue(const QString& name, const QString& s) { SetValue(FromName(name, true), s); }

void TSarnOptionsDlg::SetValue(TXMLElement* element, const QString& value) {
  // Writing the value already there changes nothing and leaves Changed as it was.
  if (!element || ValueFromElement(element) == value) return;
  storeValue(element, value);
  element->SetAttribute(kChanged, kTrue);
}

bool TSarnOptionsDlg::getValueChanged(const QString& name) {
  // Asking creates the value element if it is missing; only the exact text "True" counts here,
  // while Changes accepts any true text.
  return FromName(name, true)->GetAttribute(kChanged) == kTrue;
}

void TSarnOptionsDlg::SetValueChanged(const QString& name, bool b) {
  TXMLElement* e = FromName(name, true);
  if (b)
    e->SetAttribute(kChanged, kTrue);
  else
    e->clearAttribute(kChanged);
}

QList<TXMLElement*> TSarnOptionsDlg::Changes() const {
  QList<TXMLElement*> all, changed;
  OptionsFromXML(xmlVal.get(), all);
  for (TXMLElement* e : all)
    if (BooleanFromValue(e->GetAttribute(kChanged))) changed.append(e);
  return changed;
}

// ---- other operations ----

void TSarnOptionsDlg::SetOption(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  // A line without "=", or with "=" first, is ignored; "Mode=Fast" writes "Fast" to Mode.
  if (eq <= 0) return;
  SetValue(FromName(line.left(eq), false), line.mid(eq + 1));
}

void TSarnOptionsDlg::HidePage(const QString& page, bool hide) {
  TXMLElement* p = PageFromXML(xmlDef.get(), page);
  if (!p) return;
  if (hide)
    p->SetAttribute(QStringLiteral("Hidden"), kTrue);
  else
    p->clearAttribute(QStringLiteral("Hidden"));
}

void TSarnOptionsDlg::ApplyLimits(TXMLElement* definitions) {
  QList<TXMLElement*> options;
  // Null definitions means the component's own; only options with a stored value are clamped, and
  // clamping goes through storeValue, so no Changed mark is set.
  OptionsFromXML(definitions ? definitions : xmlDef.get(), options);
  for (TXMLElement* def : options) {
    const QString name = def->GetAttribute(kName);
    const QString maxText = def->GetAttribute(QStringLiteral("Max"));
    const QString minText = def->GetAttribute(QStringLiteral("Min"));
    if (maxText.isEmpty() && minText.isEmpty()) continue;
    TXMLElement* stored = valueFromName(name);
    if (!stored) continue;
    if (!maxText.isEmpty()) {
      // An unreadable Max falls back to INT_MAX, so nothing is clamped by it; with Max "10", a
      // stored "15" becomes "10".
      const int max = StrToIntDef(maxText, INT_MAX);
      if (IntegerFromValue(ValueFromElement(stored)) > max) storeValue(stored, ValueFromInteger(max));
    }
    // Min is applied after Max, so when Min is the larger it wins: Max 5, Min 8 and a stored 7
    // give 5, then 8.
    if (!minText.isEmpty()) {
      const int min = StrToIntDef(minText, -INT_MAX);
      if (IntegerFromValue(ValueFromElement(stored)) < min) storeValue(stored, ValueFromInteger(min));
    }
  }
}

void TSarnOptionsDlg::ResetDefaults() {
  QList<TXMLElement*> options;
  OptionsFromXML(xmlDef.get(), options);
  for (TXMLElement* def : options) {
    // Only options that have a stored value are reset, and each one that differs from its default
    // is marked Changed.
    const QString name = def->GetAttribute(kName);
    // An option defined twice takes its default from its first definition.
    if (TXMLElement* stored = valueFromName(name)) SetValue(stored, ValueFromElement(defaultFromName(name)));
  }
}

void TSarnOptionsDlg::resetChanged(TXMLElement* tree) {
  QList<TXMLElement*> options;
  OptionsFromXML(tree, options);
  for (TXMLElement* e : options)
    e->clearAttribute(kChanged);
}

TXMLElement* TSarnOptionsDlg::xmlDefaults() {
  // Built on the first call and cached, so definitions changed afterwards are not reflected.
  if (fxmlDefaults) return fxmlDefaults.get();
  fxmlDefaults = std::make_unique<TXMLElement>(nullptr, QStringLiteral("Options"));
  fxmlDefaults->SetAttribute(QStringLiteral("Defaults"), kTrue);
  QList<TXMLElement*> options;
  OptionsFromXML(xmlDef.get(), options);
  for (const TXMLElement* def : options) {
    auto* copy = new TXMLElement(nullptr, def->Name());
    copy->SetValue(def->Value());
    const TStringList& attributes = def->Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
      const QString attrName = attributes.Names(i);
      // Each copy keeps its text and only its Name and Value attributes.
      if (SameText(attrName, kName) || SameText(attrName, kValue)) copy->Attributes().Add(attributes[i]);
    }
    // Inserting before the first child puts the copies in reverse order of the definitions.
    fxmlDefaults->InsertElementBefore(fxmlDefaults->GetElement(0), copy);
  }
  return fxmlDefaults.get();
}

void TSarnOptionsDlg::SetDialogRunner(TOptionDialogRunner runner) { dialogRunner() = std::move(runner); }

void TSarnOptionsDlg::TellChanged(const QStringList& names) {
  if (!names.isEmpty()) fChanged.Tell(names);
}

bool TSarnOptionsDlg::Execute() {
  // The clone holds the state before the dialog, used both to spot edits undone in it and to roll
  // back.
  std::unique_ptr<TXMLElement> copy(xmlVal->Clone());
  // Only result 1 accepts; with no runner the result is 2.
  const int modalResult = dialogRunner() ? dialogRunner()(*this) : 2;
  if (modalResult == 1) {
    // A value that was changed and changed back in the dialog counts as unchanged.
    for (TXMLElement* live : Changes()) {
      const QString name = live->GetAttribute(kName);
      // An option with no value element before the dialog, or one already marked Changed then,
      // stays changed.
      const TXMLElement* before = fromNameXML(copy.get(), name);
      if (before && !BooleanFromValue(before->GetAttribute(kChanged)) &&
          ValueFromElement(before) == ValueFromElement(live))
        SetValueChanged(name, false);
    }
    QStringList changed;
    // Changes is read again so that the marks just cleared drop out.
    for (const TXMLElement* live : Changes())
      changed << live->GetAttribute(kName);
    TellChanged(changed);
  } else {
    // Undo every edit of the dialog, value elements it created included.
    xmlVal->Clear();
    xmlVal->Attributes().Assign(copy->Attributes());
    xmlVal->SetValue(copy->Value());
    // The clone's children are moved rather than copied, leaving it empty when it is destroyed.
    while (copy->ElementCount() > 0) {
      TXMLElement* e = copy->GetElement(0);
      copy->RemoveElement(e);
      xmlVal->AddElement(e);
    }
  }
  return modalResult == 1;
}
