// The options component: a program's options as two XML trees, the option definitions (pages, controls,
// types, defaults, ranges, commands) and the stored values, with typed reads and writes by option name,
// loading and saving through the registry settings or an XML file, translation of the definitions'
// titles, and the options dialog. All knowledge of individual options lives in the definitions text. It tells the
// names of the options a change reaches (the dialog confirmed, a product's settings applied), so that each view
// follows its own.
#pragma once

#include "foundation/notice/Notice.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Classes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "uikit/options/OptionValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TXMLElement;
class TRegConfig;
class TSarnOptionsDlg;
class TOptionsTranslator;

enum TOptionSaveLocation { oslUnset, oslRegistry, oslXMLFile };

// A command of the definitions (or a button's name) with the open dialog, or nil when the call does not
// come from a user action in the dialog.
using TOptionCallback = std::function<void(const QString& command, TForm* dialog, TSarnOptionsDlg* bod)>;

// Shows the options dialog modally on the component's live values and returns its modal result
// (1 for OK). The dialog module installs it; without one, Execute answers as if cancelled.
using TOptionDialogRunner = std::function<int(TSarnOptionsDlg& bod)>;

class TSarnOptionsDlg : public TComponent, public TOptionValues {
public:
  explicit TSarnOptionsDlg(TComponent* AOwner = nullptr);
  ~TSarnOptionsDlg() override;

  // Value conversion.
  static QString ValueFromElement(const TXMLElement* element);
  // True for exactly "True" (in any case), "On", "1", "-1", "T", "t", "Y", "y".
  static bool BooleanFromValue(const QString& text);
  static QString ValueFromBoolean(bool b);
  // Decimal, or hexadecimal after "$"; 0 when the text is not a whole number.
  static int IntegerFromValue(const QString& text);
  static QString ValueFromInteger(int i);

  // Lookup, by option name without regard to case. The first Option element of the tree in document
  // order (Option elements are not searched into); nil when there is none.
  static TXMLElement* fromNameXML(const TXMLElement* tree, const QString& name);
  TXMLElement* defaultFromName(const QString& name) const;
  TXMLElement* valueFromName(const QString& name) const;
  // The stored value element; else, when asked, a new one holding the default; else the definition.
  TXMLElement* FromName(const QString& name, bool createIfNotFound);
  // Appends every Option element of the tree in document order; returns the list's count.
  static int OptionsFromXML(const TXMLElement* tree, QList<TXMLElement*>& list);
  // The first Page of the tree's first Pages child whose Name or Title is page (case ignored).
  static TXMLElement* PageFromXML(const TXMLElement* tree, const QString& page);

  // Typed reads and writes (TOptionValues).
  bool GetBooleanValue(const QString& name) override;
  int GetIntgerValue(const QString& name) override;
  QString GetStringValue(const QString& name) override;
  void SetBooleanValue(const QString& name, bool b) override;
  void SetIntgerValue(const QString& name, int i) override;
  void SetStringValue(const QString& name, const QString& s) override;
  // Writes where the element keeps its value; a different value marks it Changed.
  static void SetValue(TXMLElement* element, const QString& value);
  bool getValueChanged(const QString& name);
  void SetValueChanged(const QString& name, bool b);
  // The stored value elements marked changed, in document order.
  QList<TXMLElement*> Changes() const;

  // "name=value": changes the stored value (which is then saved) or, when none is stored, the default.
  void SetOption(const QString& line);
  void HidePage(const QString& page, bool hide);
  // Clamps the stored values to the definitions' Min and Max without marking them; nil: the definitions.
  void ApplyLimits(TXMLElement* definitions = nullptr);
  void LoadFrom(TOptionSaveLocation location, TXMLElement* values = nullptr);
  void Save(TXMLElement* values = nullptr);
  void SaveAs(TOptionSaveLocation location, TXMLElement* values = nullptr);
  void ResetDefaults();
  static void resetChanged(TXMLElement* tree);
  // Titles of the definitions and the dialog's button captions through the translator; nil keeps them.
  void Translate(TOptionsTranslator* translator);
  // Shows the dialog on the live values; OK keeps the edits and tells the names of the changed values (a value
  // changed and changed back is not changed), anything else undoes them and tells nothing. Does not save.
  bool Execute();

  // The names of options whose values changed, told once per change however many changed.
  using TChangeNotice = TNotice<const QStringList&>;
  TChangeNotice& Changed() { return fChanged; }
  // Tells the names (nothing when there are none): for a change made outside the dialog.
  void TellChanged(const QStringList& names);

  static void SetDialogRunner(TOptionDialogRunner runner);

  TXMLElement* xmlDefinition() const { return xmlDef.get(); }
  TXMLElement* xmlValues() const { return xmlVal.get(); }
  // Built on the first read: a copy of every definition's Name, Value and text, later ones first.
  TXMLElement* xmlDefaults();

  const QString& Filename() const { return fFilename; }
  void SetFilename(const QString& f) { fFilename = f; }
  TOptionSaveLocation defaultLoadFrom() const { return fDefaultLoadFrom; }
  void SetdefaultLoadFrom(TOptionSaveLocation l) { fDefaultLoadFrom = l; }
  TOptionSaveLocation LoadedFrom() const { return fLoadedFrom; }
  TRegConfig* RegConfig() const { return rc; }
  void SetRegConfig(TRegConfig* r) { rc = r; }
  const TOptionCallback& CallBack() const { return onCallback; }
  void SetCallBack(TOptionCallback c) { onCallback = std::move(c); }
  TPanel* ImagePanel() const { return ip; }
  void SetImagePanel(TPanel* p) { ip = p; }
  int defaultWidth() const { return fDefaultWidth; }
  void SetdefaultWidth(int w) { fDefaultWidth = w; }
  int defaultHeight() const { return fDefaultHeight; }
  void SetdefaultHeight(int h) { fDefaultHeight = h; }
  // The dialog's button captions, "&OK" and "&Cancel", each mapped to its translation.
  const TStringList& TranslatableStrings() const { return fTranslatableStrings; }

  // Passed to the dialog: headings get their definition's Name as hint.
  bool fShowDebugHints = false;

private:
  void resolveLocation(TOptionSaveLocation location);
  void loadFromRegistry(TXMLElement* values);
  void saveToRegistry(TXMLElement* values);
  void loadFromFile(TXMLElement* values);
  void saveToFile(TXMLElement* values);

  QString fFilename;
  TOptionSaveLocation fDefaultLoadFrom = oslUnset;
  TOptionSaveLocation fLoadedFrom = oslUnset;
  TRegConfig* rc = nullptr;
  std::unique_ptr<TXMLElement> xmlDef;
  std::unique_ptr<TXMLElement> xmlVal;
  std::unique_ptr<TXMLElement> fxmlDefaults;
  TOptionCallback onCallback;
  TPanel* ip = nullptr;
  int fDefaultWidth = 0;
  int fDefaultHeight = 0;
  TStringList fTranslatableStrings;
  TChangeNotice fChanged;
};
