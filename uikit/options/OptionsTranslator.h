// What the options component asks of a translator: a text by its key, and a plain text.
// The program's translator is wired in through this interface; the identity keeps every text.
#pragma once

#include <QString>

class TOptionsTranslator {
public:
  virtual ~TOptionsTranslator() = default;
  // The translation stored under key, else text.
  virtual QString Retrieve(const QString& key, const QString& text) { (void)key; return text; }
  virtual QString Xlate(const QString& text) { return text; }
};
