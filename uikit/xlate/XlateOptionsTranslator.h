// The options component's texts through the program's translator.
#pragma once

#include "foundation/xlate/Xlate.h"
#include "uikit/options/OptionsTranslator.h"

// Passes keyed Title lookups to the translator's Retrieve and plain button captions to its Xlate.
class TXlateOptionsTranslator : public TOptionsTranslator {
public:
  explicit TXlateOptionsTranslator(TXlate* xlate) : fXlate(xlate) {}
  QString Retrieve(const QString& key, const QString& text) override { return fXlate->Retrieve(key, text); }
  QString Xlate(const QString& text) override { return fXlate->Xlate(text); }

private:
  // Not deleted here; it must outlive this adapter.
  TXlate* fXlate;
};
