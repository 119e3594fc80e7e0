// The translator: reads the language files through the virtual file tree, picks the texts of the
// current locale with a fixed fall-back order, translates whole forms in place and single texts on
// request, follows a change of locale by restoring and re-translating every form it has seen, and
// translates forms made later when they are first shown. In generation mode it collects every text
// it is asked for and writes the collection into the language file.
#pragma once

#include "foundation/xlate/XlateStrings.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Classes.h"

#include <QList>
#include <functional>
#include <memory>

class TSarnImageFiles;
class TRegConfig;
class TXMLElement;
class TForm;
class TControl;

class TXlate : public TComponent {
public:
  explicit TXlate(TComponent* AOwner);
  ~TXlate() override;

  // Folder and base name of the language files, without extension. Setting it rescans the locales.
  const QString& XlateFileStem() const { return fXlateFileStem; }
  void SetXlateFileStem(const QString& Value);
  // Called while the translator is loaded, so that the owner can set the stem.
  TNotifyEvent OnGetContext;
  TSarnImageFiles* FileLoader() const { return fFileLoader; }
  void SetFileLoader(TSarnImageFiles* Value);
  // Stores the chosen locale (value "Locale").
  TRegConfig* RegConfig() const { return fRegConfig; }
  void SetRegConfig(TRegConfig* Value);

  bool genMode = false;
  QString XlateFile; // the language file in use

  const QString& Locale() const { return fLocale; }
  // A different locale restores and re-translates every remembered form.
  void SetLocale(const QString& Value);
  // The user's own locale, such as "de-DE".
  static QString NativeLocale();
  const TStringList& LocaleFallback();
  // Lines of a locale, or of a locale, "=" and its readable name.
  const TStringList& LocalesAvailable();

  QString Xlate(const QString& text);
  QString Xlate(const QString& component, const QString& text);
  // Translates a component tree in place; form is the form being translated (nil at the top).
  void Xlate(TComponent* Component, TForm* Form = nullptr);
  QString XlateNA(const QString& text);
  QString XlateShortcut(const QString& text);
  QString UnXlate(const QString& text);
  QString Retrieve(const QString& component, const QString& text);
  void Forget(const QString& component);
  void Forget(const QString& component, const QString& text);
  // Generation mode only: keeps the control's caption out of the collection.
  void ExcludeCaption(TControl* Control);
  // The localized value of a tag of an element, with its placeholders expanded.
  QString RealizeXML(const QString& tag, const TXMLElement* element);
  QString BestLocale(const QString& locale, const QString& defaultLocale);
  // Scans the available locales once per stem; copies them into list when one is given.
  void getLanguages(TStringList* list);
  QString XlateFileName(const QString& name);
  bool CheckXStrings();
  int XlateCount();
  // Generation mode only: writes the collected texts into the language file.
  void SaveStrings();
  // The OnShow handler given to forms made later: translates the form shown.
  void XlateRedirect(TObject* Sender);

  void Loaded() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TSarnImageFiles* loader(); // the file loader, the translator's own when none was given
  bool exists(const QString& name);
  void scanLanguageFile(const QString& fileName, bool addItemLocales);
  void rebuildFallback();
  QString resolvePlaceholder(const QString& name, const TXMLElement* element, QStringList& chain, int& budget);
  QString expandPlaceholders(QString value, const TXMLElement* element, QStringList& chain, int& budget);
  void remember(TComponent* Component);
  void formShowing(TForm* Form);

  QString fXlateFileStem;
  TSarnImageFiles* fFileLoader = nullptr;
  std::unique_ptr<TSarnImageFiles> fOwnLoader;
  TRegConfig* fRegConfig = nullptr;
  QString fLocale;
  bool usingNativeLocale = false;
  TStringList fLocaleFallback;
  bool fFallbackKnown = false;
  TStringList fLocalesAvailable;
  bool fLocalesKnown = false;
  QList<TComponent*> FormList;
  QList<TControl*> ExcludeList;
  std::unique_ptr<TXlateStrings> XStrings;
  QString fStringsStem; // the stem XStrings and XlateFile were chosen from
  int fShowHook = 0;
};
