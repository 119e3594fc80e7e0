/*
 * Reads the product editions from the content's XML and turns them into edits of the options
 * dialog's definition tree and into lists for the window. A product is found by name under
 * PRODUCTS. Its CONFIG entries are walked from last to first, so where two entries touch the same
 * option, heading, page or section, the one earlier in the document is applied last and wins.
 * Options are locked by editing the dialog's definition tree in place, so the dialog must already
 * hold its definitions when these run.
 */
#include "shell/ProductConfig.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QList>
#include <algorithm>

namespace {

// The attribute that names a product, panel, option, heading or DEFAULT entry.
const QString kName = QStringLiteral("Name");

// The children of that name, in document order.
QList<TXMLElement*> Children(const TXMLElement* parent, const QString& name) {
  // A null parent gives an empty list, so callers can pass the result of an optional lookup
  // straight in, as FindProduct and ProductDefaults do.
  QList<TXMLElement*> list;
  if (parent)
    for (TXMLElement* e = parent->GetFirstElementByName(name); e; e = parent->GetNextElementByName(e))
      list.append(e);
  return list;
}

// Reads the entry's DISABLED attribute the way the options dialog reads its booleans; config must
// not be null.
bool Disabled(const TXMLElement* config) {
  return TSarnOptionsDlg::BooleanFromValue(config->GetAttribute(QStringLiteral("DISABLED")));
}

// Locks an option in the definitions: a panel of its name, and every option of its name or of its parts
// ("name_part"), are disabled; the options take the value as their default.
void LockDefinitions(TXMLElement* tree, const QString& option, const QString& value) {
  // Recursive over the whole tree: a matching Panel or Option is changed and not descended into,
  // and every other element is searched further.
  for (int i = 0; i < tree->ElementCount(); ++i) {
    TXMLElement* e = tree->GetElement(i);
    const QString name = e->GetAttribute(kName);
    if (SameText(e->Name(), QStringLiteral("Panel")) && SameText(name, option)) {
      e->SetAttribute(QStringLiteral("DISABLED"), QStringLiteral("True"));
    } else if (SameText(e->Name(), QStringLiteral("Option")) &&
               (SameText(name, option) || name.startsWith(option + QStringLiteral("_")))) {
      // The name test ignores case but the prefix test does not: for option "Zoom", "zoom" and
      // "Zoom_Max" match, but "zoom_max" does not.
      e->SetAttribute(QStringLiteral("DISABLED"), QStringLiteral("True"));
      if (SameText(name, option)) {
        // The option itself: its default, wherever the definition keeps it.
        TSarnOptionsDlg::SetValue(e, value);
        e->clearAttribute(QStringLiteral("Changed"));
      } else {
        // A part takes the value as the element's own value, not through the dialog's SetValue,
        // and keeps any Changed mark.
        e->SetValue(value);
      }
    } else {
      LockDefinitions(e, option, value);
    }
  }
}

// Only Heading elements are matched and they are not descended into. The given value is written as
// it stands, so the same kind of entry can disable a heading or enable it again.
void SetHeadingDisabled(TXMLElement* tree, const QString& heading, const QString& disabled) {
  for (int i = 0; i < tree->ElementCount(); ++i) {
    TXMLElement* e = tree->GetElement(i);
    if (!SameText(e->Name(), QStringLiteral("Heading")))
      SetHeadingDisabled(e, heading, disabled);
    else if (SameText(e->GetAttribute(kName), heading))
      e->SetAttribute(QStringLiteral("DISABLED"), disabled);
  }
}

} // namespace

TXMLElement* FindProduct(const TXMLElement* root, const QString& product, bool first) {
  TXMLElement* found = nullptr;
  for (TXMLElement* e :
       Children(root ? root->GetFirstElementByName(QStringLiteral("PRODUCTS")) : nullptr, QStringLiteral("PRODUCT"))) {
    // An exact, case-sensitive comparison, unlike the SameText tests used elsewhere in this file.
    if (e->GetAttribute(kName) != product) continue;
    found = e;
    // Without first, the loop runs to the end and keeps the last match.
    if (first) break;
  }
  return found;
}

QList<QPair<QString, QString>> ProductDefaults(const TXMLElement* root, const TXMLElement* product) {
  // The product comes first, so its defaults precede every feature's. A null product still sits in
  // holders and yields nothing through Children.
  QList<const TXMLElement*> holders{product};
  for (const TXMLElement* feature :
       Children(root ? root->GetFirstElementByName(QStringLiteral("FEATURES")) : nullptr, QStringLiteral("FEATURE")))
    holders.append(feature);
  QList<QPair<QString, QString>> defaults;
  for (const TXMLElement* holder : holders)
    for (const TXMLElement* d : Children(holder, QStringLiteral("DEFAULT")))
      defaults.append({d->GetAttribute(kName), d->Value()});
  return defaults;
}

void SetOptionDefault(TSarnOptionsDlg& options, const QString& name, const QString& value) {
  QList<TXMLElement*> definitions;
  // The definition tree flattened to its option elements, so that options under panels are found
  // too.
  TSarnOptionsDlg::OptionsFromXML(options.xmlDefinition(), definitions);
  // Every definition of that name, so that whichever a reader finds has the new default. A stored value is the
  // user's, even one equal to the built-in default (it was stored because it differed from the product's): it stays.
  for (TXMLElement* d : definitions)
    if (SameText(d->GetAttribute(kName), name)) TSarnOptionsDlg::SetValue(d, value);
}

void ApplyProductOptions(TSarnOptionsDlg& options, const TXMLElement* product) {
  const QList<TXMLElement*> configs = Children(product, QStringLiteral("CONFIG"));
  // Each option's value before, to tell the options whose values the product changed.
  QList<QPair<QString, QString>> before;
  // Reverse order: with entries Option A = 1 and then A = 2 in the document, 2 is applied first
  // and 1 last, so A ends at 1.
  for (auto it = configs.crbegin(); it != configs.crend(); ++it) {
    const TXMLElement* c = *it;
    if (const QString option = c->GetAttribute(QStringLiteral("Option")); !option.isEmpty()) {
      // Only the first sighting of an option, case-insensitively, records its value. That is taken
      // before any lock is applied, so it is the value before the product touched it.
      if (std::none_of(before.cbegin(), before.cend(), [&option](const auto& b) { return SameText(b.first, option); }))
        before.append({option, options.GetStringValue(option)});
      const QString value = c->GetAttribute(QStringLiteral("Value"));
      LockDefinitions(options.xmlDefinition(), option, value);
      // The locked value holds whatever the user stored; it is not stored in turn.
      if (TXMLElement* stored = options.valueFromName(option)) {
        TSarnOptionsDlg::SetValue(stored, value);
        // Marked unchanged so that the locked value is not stored back as the user's.
        options.SetValueChanged(option, false);
      }
    }
    // One CONFIG entry may carry an option, a heading and a page at once; each is checked on its
    // own.
    if (const QString heading = c->GetAttribute(QStringLiteral("OPTIONHEADING")); !heading.isEmpty())
      SetHeadingDisabled(options.xmlDefinition(), heading, c->GetAttribute(QStringLiteral("DISABLED")));
    if (const QString page = c->GetAttribute(QStringLiteral("OPTIONPAGE")); !page.isEmpty())
      options.HidePage(page, Disabled(c));
  }
  QStringList changed;
  // Compared only after every entry has been applied, so an option that was locked to its old
  // value is not reported.
  for (const auto& [option, value] : before)
    if (options.GetStringValue(option) != value) changed << option;
  options.TellChanged(changed);
}

QList<TProductFeature> ProductFeatures(TXMLElement* root, const TXMLElement* product) {
  QList<TProductFeature> features;
  const QList<TXMLElement*> configs = Children(product, QStringLiteral("CONFIG"));
  // The same reverse order as ApplyProductOptions, so the returned features run from the last
  // entry to the first.
  for (auto it = configs.crbegin(); it != configs.crend(); ++it) {
    const TXMLElement* c = *it;
    if (const QString feature = c->GetAttribute(QStringLiteral("FEATURE")); !feature.isEmpty())
      features.append({feature, Disabled(c)});
    const QString section = c->GetAttribute(QStringLiteral("ADJUST"));
    // An entry without ADJUST, one naming no section found in the root, or a null root adjusts
    // nothing.
    TXMLElement* target = section.isEmpty() || !root ? nullptr : root->GetFirstElementByName(section);
    if (!target) continue;
    const TStringList& attributes = c->Attributes();
    for (int i = 0; i < attributes.Count(); ++i)
      if (attributes.Names(i) != QStringLiteral("ADJUST"))
        target->SetAttribute(attributes.Names(i), attributes.ValueFromIndex(i));
  }
  return features;
}

QList<TProductString> ProductStrings(const TXMLElement* product) {
  QList<TProductString> strings;
  for (const TXMLElement* s : Children(product, QStringLiteral("STRING"))) {
    const QString location = s->GetAttribute(QStringLiteral("LOCATION"));
    // Split at the first dot: "Main.Caption" gives "Main" and "Caption", "A.B.C" gives "A" and
    // "B.C", and a location without a dot is all target with an empty part.
    const int dot = location.indexOf('.');
    strings.append({dot < 0 ? location : location.left(dot), dot < 0 ? QString() : location.mid(dot + 1), s->Value()});
  }
  return strings;
}
