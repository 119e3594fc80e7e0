/*
 * Implements the translator's lifetime, text lookups, the choice of language file and the scanning
 * of locales. CheckXStrings builds the string set XStrings lazily from the stem and the locale.
 * The set is dropped when either of them changes, so the next lookup reloads it. In generation
 * mode every new text is added as its own translation. The available locales and the fall-back
 * list are cached behind fLocalesKnown and fFallbackKnown, which setting the stem or the locale
 * clears. Loaded picks the stored or native locale, the default stem and the command-line options,
 * then sets the stem and translates the owner.
 */
#include "foundation/xlate/Xlate.h"

#include "foundation/files/SarnImageFiles.h"
#include "foundation/log/Log.h"
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/FileUtils.h"
#include "platform/sys/Environment.h"
#include "platform/ui/FormShowHooks.h"
#include "platform/ui/Forms.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// The locale part of a line of the available locales (the text before "=").
QString localeOfLine(const QString& line) {
  const int eq = line.indexOf('=');
  return eq < 0 ? line : line.left(eq);
}

// de-de becomes de-DE: lower case before the "-", upper case from it on.
QString normalisedLocale(const QString& locale) {
  const int dash = locale.indexOf('-');
  return dash < 0 ? locale : locale.left(dash).toLower() + locale.mid(dash).toUpper();
}

} // namespace

TXlate::TXlate(TComponent* AOwner) : TComponent(AOwner) {
  fLocaleFallback.SetCaseSensitive(true);
  // The hook runs for each form shown and lets formShowing attach the translating OnShow; the
  // destructor removes the hook again.
  fShowHook = AddFormShowHook([this](TForm* Form) { formShowing(Form); });
}

TXlate::~TXlate() {
  RemoveFormShowHook(fShowHook);
  // Withdraws every free notification this translator asked for, so no component reports its
  // removal to a freed translator.
  for (TComponent* c : FormList) c->RemoveFreeNotification(this);
  for (TControl* c : ExcludeList) c->RemoveFreeNotification(this);
  if (fRegConfig) fRegConfig->RemoveFreeNotification(this);
}

void TXlate::SetXlateFileStem(const QString& Value) {
  fXlateFileStem = Value;
  fLocalesKnown = false;
  fFallbackKnown = false;
  // Texts asked for before the stem was known (the splash asks first) were looked up in another file: the
  // language file is chosen again from the stem, and generation mode keeps what it collected meanwhile.
  if (XStrings && fStringsStem != fXlateFileStem) {
    // Moving the set out leaves XStrings empty, so CheckXStrings loads the file chosen from the
    // new stem.
    const std::unique_ptr<TXlateStrings> early = std::move(XStrings);
    CheckXStrings();
    // Only texts the new set does not know are carried over; texts the file already holds keep the
    // file's translation.
    if (genMode)
      for (int i = 0; i < early->Count(); ++i)
        if (const TXlateString* s = early->Items(i); !XStrings->Knows(s->Component, s->Original))
          XStrings->Add(s->Component, s->Original, s->Translation);
  }
  getLanguages(nullptr);
}

void TXlate::SetFileLoader(TSarnImageFiles* Value) {
  fFileLoader = Value;
  // A string set made earlier goes on reading through the new loader.
  if (XStrings) XStrings->fileLoader = Value;
}

void TXlate::SetRegConfig(TRegConfig* Value) {
  if (fRegConfig) fRegConfig->RemoveFreeNotification(this);
  fRegConfig = Value;
  if (fRegConfig) fRegConfig->FreeNotification(this);
}

QString TXlate::NativeLocale() {
  const QString name = QLocale::system().name();
  // The system name uses an underscore, as in "de_DE", which becomes "de-DE"; the "C" locale or an
  // empty name counts as "en-US".
  if (name == QLatin1String("C") || name.isEmpty()) return "en-US";
  return QString(name).replace('_', '-');
}

void TXlate::SetLocale(const QString& Value) {
  if (Value == fLocale) return;
  fFallbackKnown = false;
  if (XStrings) {
    // Back to the base texts: the reversed strings translate every remembered form back.
    XStrings->ReverseStrings();
    // Forms are walked from the last remembered to the first. A form whose translation throws is
    // dropped from the list and no longer notifies this translator.
    for (int i = FormList.size() - 1; i >= 0; --i) {
      TComponent* form = FormList.at(i);
      try {
        Xlate(form);
      } catch (const std::exception&) {
        FormList.removeOne(form);
        form->RemoveFreeNotification(this);
      }
    }
    // With no string set, the next lookup loads the file of the new locale.
    XStrings.reset();
  }
  fLocale = Value;
  if (fRegConfig) {
    try {
      // The native locale is not stored, so a later start follows the system's locale again; a
      // failure to write leaves the stored value as it was.
      if (fLocale != NativeLocale())
        fRegConfig->SetSetting("Locale", fLocale);
      else
        fRegConfig->DeleteValue("Locale");
    } catch (const std::exception&) {
      // the value stays as it was: the next start uses the native locale or the old choice
    }
  }
  // Translating a form can add action lists to FormList, so a copy is walked, and a form removed
  // meanwhile is skipped.
  const QList<TComponent*> forms = FormList;
  for (TComponent* form : forms)
    if (FormList.contains(form)) Xlate(form);
  getLanguages(nullptr);
}

// ---- texts ----

QString TXlate::Xlate(const QString& text) {
  if (text.isEmpty()) return text;
  CheckXStrings();
  // An unknown text is added as its own translation, so the collection ends up holding every text
  // asked for.
  if (genMode && !XStrings->Knows(text)) XStrings->Add(QString(), text, text);
  return XStrings->Xlate(text);
}

QString TXlate::Xlate(const QString& component, const QString& text) {
  if (text.isEmpty()) return text;
  CheckXStrings();
  if (genMode && !XStrings->Knows(component, text)) XStrings->Add(component, text, text);
  return XStrings->Xlate(component, text);
}

// Unlike Xlate, this never adds the text to the collection in generation mode.
QString TXlate::XlateNA(const QString& text) {
  if (text.isEmpty()) return text;
  CheckXStrings();
  return XStrings->Xlate(text);
}

QString TXlate::XlateShortcut(const QString& text) {
  const int plus = text.indexOf('+');
  // Each part before a "+" is translated, and the last key only when it is longer than one
  // character. For example, "Ctrl+Shift+A" becomes Xlate("Ctrl") + "+" + Xlate("Shift") + "+A".
  if (plus < 0) return Xlate(text);
  QString rest = text.mid(plus + 1);
  if (rest.contains('+'))
    rest = XlateShortcut(rest);
  else if (rest.length() > 1)
    rest = Xlate(rest);
  return Xlate(text.left(plus)) + '+' + rest;
}

QString TXlate::UnXlate(const QString& text) {
  // Texts are never replaced in generation mode, so there is nothing to turn back.
  if (genMode) return text;
  CheckXStrings();
  return XStrings->UnXlate(text);
}

QString TXlate::Retrieve(const QString& component, const QString& text) {
  CheckXStrings();
  if (genMode && !XStrings->Knows(component, text)) XStrings->Add(component, text, text);
  return XStrings->Retrieve(component, text);
}

void TXlate::Forget(const QString& component) {
  CheckXStrings();
  XStrings->Forget(component);
}

void TXlate::Forget(const QString& component, const QString& text) {
  CheckXStrings();
  XStrings->Forget(component, text);
}

// ---- files ----

TSarnImageFiles* TXlate::loader() {
  if (!fFileLoader) {
    // The translator's own loader lives as long as the translator; a loader given through
    // SetFileLoader is not owned.
    fOwnLoader = std::make_unique<TSarnImageFiles>();
    fFileLoader = fOwnLoader.get();
  }
  return fFileLoader;
}

bool TXlate::exists(const QString& name) { return loader()->FileExists(name); }

QString TXlate::XlateFileName(const QString& name) {
  const QString ext = ExtractFileExt(name);
  const QString base = name.left(name.length() - ext.length());
  QStringList candidates;
  // For "dir/app.X" and locale "de-DE" the candidates are "dir/app.de-DE.X", then "dir/app.ALL.X".
  // When neither exists, the name itself is returned. A locale that starts with a dot gets no
  // second dot.
  if (!fLocale.isEmpty()) candidates << base + (fLocale.startsWith('.') ? "" : ".") + fLocale + ext;
  candidates << base + ".ALL" + ext;
  for (const QString& candidate : candidates)
    if (exists(candidate)) return candidate;
  return name;
}

bool TXlate::CheckXStrings() {
  if (XStrings) return true;
  XStrings = std::make_unique<TXlateStrings>();
  XStrings->fileLoader = loader();
  // Recording the stem lets SetXlateFileStem see whether this set came from another stem.
  fStringsStem = fXlateFileStem;
  XlateFile = XlateFileName(fXlateFileStem + ".X");
  if (exists(XlateFile)) {
    try {
      XStrings->LoadFromFile(XlateFile, fLocale);
    } catch (const std::exception& e) {
      LogIf(llTranslation, "Xlate: cannot read " + XlateFile + ": " + QString::fromUtf8(e.what()));
      // A file that cannot be read replaces whatever was loaded before the failure with an empty
      // set.
      XStrings = std::make_unique<TXlateStrings>();
      XStrings->fileLoader = fFileLoader;
    }
  }
  return true;
}

int TXlate::XlateCount() {
  CheckXStrings();
  return XStrings->Count();
}

void TXlate::SaveStrings() {
  if (!genMode || !XStrings) return;
  // Collected texts go back into the file in use only when its middle part fits. With stem
  // "dir/app", XlateFile "dir/app.de.X" and locale "de-DE", the middle is "de", a prefix of the
  // locale, so that file is written; otherwise the plain stem file "dir/app.X" is.
  const QString stemName = ExtractFileName(fXlateFileStem);
  QString target = fXlateFileStem + ".X";
  if (ExtractFileExt(XlateFile).compare(".X", Qt::CaseInsensitive) == 0) {
    QString middle = ExtractFileName(XlateFile);
    middle = middle.left(middle.length() - 2).mid(stemName.length());
    if (middle.startsWith('.')) middle = middle.mid(1);
    if (middle.compare("ALL", Qt::CaseInsensitive) == 0 || middle.isEmpty() || fLocale.startsWith(middle))
      target = XlateFile;
  }
  XStrings->SaveToFile(target, fLocale);
}

// ---- locales ----

void TXlate::scanLanguageFile(const QString& fileName, bool addItemLocales) {
  TXML xml;
  try {
    // An unreadable file is logged and skipped, so one broken file does not stop the scan.
    ReadLanguageFile(xml, fileName, fFileLoader);
  } catch (const std::exception& e) {
    LogIf(llTranslation, "Xlate: cannot read " + fileName + ": " + QString::fromUtf8(e.what()));
    return;
  }
  const TXMLElement* root = xml.GetFirstElementByName("XLATE");
  if (!root) return;
  for (const TXMLElement* l = root->GetFirstElementByName("LANGUAGE"); l; l = root->GetNextElementByName(l))
    fLocalesAvailable.SetValues(l->GetAttribute("Name"), l->GetAttribute("READABLENAME"));
  if (!addItemLocales) return;
  // In the ALL file, each item attribute other than these four is taken as a locale name.
  static const QStringList notLocales{"BASE", "TARGET", "COMPONENT", "COMMENT"};
  for (const TXMLElement* item = root->GetFirstElementByName("ITEM"); item; item = root->GetNextElementByName(item)) {
    const TStringList& attributes = item->Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
      const QString name = attributes.Names(i);
      if (notLocales.contains(name, Qt::CaseInsensitive) || fLocalesAvailable.IndexOf(name) >= 0) continue;
      fLocalesAvailable.Add(name);
      LogIf(llTranslation, "Xlate: found Locale: " + name);
    }
  }
}

void TXlate::getLanguages(TStringList* list) {
  if (!fLocalesKnown) {
    fLocalesKnown = true;
    fLocalesAvailable.Clear();
    LogIf(llTranslation, "Xlate: Loading Langauges from: " + fXlateFileStem + ".*");
    loader();
    const QString folder = ExtractFilePath(fXlateFileStem);
    const QString prefix = ExtractFileName(fXlateFileStem) + '.';
    QStringList files;
    TSearchRec sr;
    // For the stem "dir/app" the search finds names such as "app.de-DE.X". The checks below repeat
    // the prefix and extension tests without regard to case and skip the ALL file, which is read
    // last together with its item locales.
    for (int r = fFileLoader->FindFirst(fXlateFileStem + ".*.X", faNormal, sr); r == 0; r = fFileLoader->FindNext(sr))
      files << sr.Name;
    fFileLoader->FindClose(sr);
    for (const QString& name : files) {
      if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(".X", Qt::CaseInsensitive)) continue;
      LogIf(llTranslation, "Xlate: Language file: " + folder + name);
      const QString middle = name.mid(prefix.length(), name.length() - prefix.length() - 2);
      if (middle.isEmpty() || middle.compare("ALL", Qt::CaseInsensitive) == 0) continue;
      // "app.de-de.X" yields the locale "de-DE".
      const QString locale = normalisedLocale(middle);
      fLocalesAvailable.Add(locale);
      LogIf(llTranslation, "Xlate: found Locale: " + locale);
      scanLanguageFile(folder + name, false);
    }
    const QString all = fXlateFileStem + ".ALL.X";
    if (exists(all)) {
      LogIf(llTranslation, "Language file: " + all);
      scanLanguageFile(all, true);
    }
    // From here on, the list sorts and compares without regard to case.
    fLocalesAvailable.SetCaseSensitive(false);
    fLocalesAvailable.Sort();
    // After sorting, a line is dropped when the next one starts with its locale, so a bare "de"
    // followed by "de=Deutsch" leaves only the named line.
    for (int i = 0; i + 1 < fLocalesAvailable.Count();) {
      if (fLocalesAvailable[i + 1].startsWith(localeOfLine(fLocalesAvailable[i])))
        fLocalesAvailable.Delete(i);
      else
        ++i;
    }
    // The fall-back list depends on the available locales, so it is rebuilt from the fresh scan.
    rebuildFallback();
    LogIf(llTranslation, "Xlate: Langauges: " + fLocalesAvailable.ToQStringList().join(", "));
    LogIf(llTranslation, "Xlate: Fallbacks: " + fLocaleFallback.ToQStringList().join(", "));
  }
  if (list) list->Assign(fLocalesAvailable);
}

const TStringList& TXlate::LocalesAvailable() {
  getLanguages(nullptr);
  return fLocalesAvailable;
}

void TXlate::rebuildFallback() {
  fFallbackKnown = true;
  fLocaleFallback.Clear();
  // The locale comes first, then its language part, then every other available locale that starts
  // with that part and a dash, in sorted order; RealizeXML tries them in this order.
  fLocaleFallback.Add(fLocale);
  const QString language = LanguagePart(fLocale);
  if (language.isEmpty() || language == fLocale) return; // no language and region
  fLocaleFallback.Add(language);
  for (int i = 0; i < fLocalesAvailable.Count(); ++i) {
    const QString locale = localeOfLine(fLocalesAvailable[i]);
    if (locale.startsWith(language + '-') && locale != fLocale) fLocaleFallback.Add(locale);
  }
}

const TStringList& TXlate::LocaleFallback() {
  if (!fFallbackKnown) {
    getLanguages(nullptr);
    rebuildFallback();
  }
  return fLocaleFallback;
}

QString TXlate::BestLocale(const QString& locale, const QString& defaultLocale) {
  // While the native locale is in use, the locales are scanned again before choosing.
  if (usingNativeLocale) fLocalesKnown = false;
  const TStringList& available = LocalesAvailable();
  auto isAvailable = [&](const QString& l) {
    for (int i = 0; i < available.Count(); ++i)
      if (available[i] == l || localeOfLine(available[i]) == l) return true;
    return false;
  };
  // The order of preference is the exact locale or line, then its language part, then the first
  // available locale with the same language part, and lastly defaultLocale.
  if (isAvailable(locale)) return locale;
  const QString language = LanguagePart(locale);
  if (isAvailable(language)) return language;
  for (int i = 0; i < available.Count(); ++i)
    if (LanguagePart(available[i]) == language) return localeOfLine(available[i]);
  return defaultLocale;
}

// ---- start-up ----

void TXlate::Loaded() {
  TComponent::Loaded();
  // A stored locale wins; only without one does the native locale count as in use.
  const QString stored = fRegConfig ? fRegConfig->GetString("Locale") : QString();
  if (!stored.isEmpty())
    fLocale = stored;
  else {
    fLocale = NativeLocale();
    usingNativeLocale = true;
  }
  const QString program = QFileInfo(ProgramFilePath()).completeBaseName();
  // The default stem is the program's base name twice below the common application-data folder, as
  // in ".../app/app".
  fXlateFileStem = SpecialFolderPath(CSIDL_COMMON_APPDATA) + '/' + program + '/' + program;
  // The owner may set the stem here, but the command-line options below can still override it.
  if (OnGetContext && !(ComponentState() & csDesigning)) OnGetContext(this);
  const TStringList& params = ParamList();
  for (int i = 0; i < params.Count(); ++i) {
    const QString& p = params[i];
    if (!p.startsWith('-')) continue;
    // "-" and "--" both start an option; the five letters after them are compared without regard
    // to case, and the character after those five is a separator that is skipped.
    const int at = p.length() > 1 && p[1] == '-' ? 2 : 1;
    const QString word = p.mid(at, 5);
    if (word.compare("XStem", Qt::CaseInsensitive) == 0) {
      // "-XStem=dir/app" sets the stem to "dir/app"; with no text after the separator, the stem
      // stays as it was.
      if (p.length() > at + 6) fXlateFileStem = p.mid(at + 6);
    } else if (word.compare("Xlate", Qt::CaseInsensitive) == 0) {
      // "--Xlate" alone turns on generation mode. For "--Xlate=de-DE", at is 2 and the "=" sits at
      // index 7, so up to nine characters from index 8, here "de-DE", go to SetLocale, provided at
      // least two follow.
      if (p.length() == at + 5)
        genMode = true;
      else if ((p[at + 5] == ':' || p[at + 5] == '=') && p.length() - (at + 6) >= 2)
        SetLocale(p.mid(at + 6, 9));
    }
  }
  // Setting the stem last rescans the locales with the final stem and, if texts were already asked
  // for under another stem, reloads the string set before the owner is translated.
  SetXlateFileStem(fXlateFileStem);
  if (Owner()) Xlate(Owner());
}
