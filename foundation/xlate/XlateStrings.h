// The texts of one language: base texts with their keys and their translations, read from and
// written into the language files (root XLATE, one ITEM per text).
#pragma once

#include <QString>
#include <memory>
#include <vector>

class TSarnImageFiles;
class TXML;

class TXlateString {
public:
  QString Component;   // form name + "." + component name (+ ".Hint" ...), or empty
  QString Original;    // the base text
  QString Translation; // the text for the current locale
};

class TXlateStrings {
public:
  TSarnImageFiles* fileLoader = nullptr;

  int Count() const { return static_cast<int>(fItems.size()); }
  TXlateString* Items(int index) const { return fItems.at(index).get(); }

  // Reads the ITEMs of the file for the locale (see LanguageValue); the file is read through
  // fileLoader, or from disk without one. Raises on a missing or malformed file.
  void LoadFromFile(const QString& fileName, const QString& locale);
  // Sets each entry's locale attribute in the file (read first when it exists) and writes it to disk,
  // where, as a loose file, it overrides a container's copy.
  void SaveToFile(const QString& fileName, const QString& locale) const;
  // Swaps every entry's Original and Translation.
  void ReverseStrings();
  bool Knows(const QString& text) const;
  bool Knows(const QString& component, const QString& text) const;
  void Forget(const QString& component);
  void Forget(const QString& component, const QString& text);
  TXlateString* Add(const QString& component, const QString& original, const QString& translation);
  // The translation of text (by key and text, else by text alone), else text itself.
  QString Xlate(const QString& text) const;
  QString Xlate(const QString& component, const QString& text) const;
  // The Original of the first entry translated as text, else text.
  QString UnXlate(const QString& text) const;
  // The Translation of the first entry of the key, else text.
  QString Retrieve(const QString& component, const QString& text) const;

private:
  TXlateString* find(const QString& text) const;
  TXlateString* find(const QString& component, const QString& text) const;

  std::vector<std::unique_ptr<TXlateString>> fItems;
};

// Reads a language file through loader (from disk without one); raises when it cannot.
void ReadLanguageFile(TXML& xml, const QString& fileName, TSarnImageFiles* loader);

// The text before the first "-" of a locale (the whole locale without one).
QString LanguagePart(const QString& locale);
