// The product editions the content describes, read without a window: the current product's element, the
// defaults it and the feature sets give, the options it locks, the controls and sections it adjusts and the
// texts it replaces. The main window applies what these return.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TXMLElement;
class TSarnOptionsDlg;

// The PRODUCT of PRODUCTS whose Name is the product (exact case): the last of several, or with first the
// first of them. Nil when there is none.
TXMLElement* FindProduct(const TXMLElement* root, const QString& product, bool first = false);

// The DEFAULT entries (Name, text) of the product and then of every FEATURE of FEATURES, in document order.
QList<QPair<QString, QString>> ProductDefaults(const TXMLElement* root, const TXMLElement* product);

// The option's default becomes the value; a value stored for the option stays.
void SetOptionDefault(TSarnOptionsDlg& options, const QString& name, const QString& value);

// Applies the product's CONFIG entries for options, from the last to the first (so the first one wins): a
// locked option is disabled in the dialog and takes the configured value, also over a stored one; headings
// are disabled or enabled; pages hidden or shown. The options whose values changed are told.
void ApplyProductOptions(TSarnOptionsDlg& options, const TXMLElement* product);

// What a CONFIG entry with FEATURE asks of the window: the component (or "search") and whether it is disabled.
struct TProductFeature {
  QString name;
  bool disabled = false;
};
// The product's FEATURE entries, from the last to the first; its ADJUST entries are applied to the content
// root on the way (each sets the attributes of the first section of that name).
QList<TProductFeature> ProductFeatures(TXMLElement* root, const TXMLElement* product);

// A STRING entry of the product: the LOCATION split at the first "." and the text.
struct TProductString {
  QString target, part, text;
};
QList<TProductString> ProductStrings(const TXMLElement* product);
