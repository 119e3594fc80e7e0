// The content's services for tests: the built-in options, a translator with a locale and its fall-back list, and a
// message box that records what it was asked and gives the answers queued for it.
#pragma once

#include "foundation/xml/XMLModel.h"
#include "content/ContentServices.h"
#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "uikit/options/OptionValues.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class TTestTranslator : public TContentTranslator {
public:
  QString locale;
  QStringList fallback;
  QString Locale() const override { return locale; }
  QStringList LocaleFallback() const override { return fallback; }
  QString Xlate(const QString& text) const override { return text; }
};

class TTestHost : public IContentServices {
public:
  TTestTranslator translator;
  bool useTranslator = false;
  QList<QPair<QString, QString>> boxes; // body, title
  QList<int> answers;
  int debugMode = 0;

  void SetOption(const QString& name, const QString& value) { Options().SetStringValue(name, value); }
  TOptionValues& Options() override {
    if (!fOptions) fOptions = NewBuiltInOptionValues();
    return *fOptions;
  }
  const TContentTranslator* LookupTranslator() const override { return useTranslator ? &translator : nullptr; }
  QString Xlate(const QString& text) const override { return text; }
  int ShowMessageBox(const TMessageBoxRequest& box) override {
    boxes << qMakePair(box.body, box.title);
    return answers.isEmpty() ? CautiousAnswer(box.flags) : answers.takeFirst();
  }
  int DebugLevel() const override { return debugMode; }
  void Debug(const QString&) override {}

private:
  std::unique_ptr<TOptionValues> fOptions;
};

// Loading without the program around the content: no product to choose, no options or texts to apply, no feature
// sets to name.
struct TNoContentSteps : IContentSteps {
  void SelectCurrentProduct() override {}
  void AdjustDefaultKeyBase() override {}
  void ProcessXMLOptions(TXMLElement*) override {}
  void ProcessXMLStrings(TXMLElement*) override {}
  void SetFeatureNames() override {}
};

inline IContentSteps& NoContentSteps() {
  static TNoContentSteps steps;
  return steps;
}

// The Name attributes of the children of a list, joined with ",".
inline QString Names(TXMLElement* list) {
  QStringList names;
  for (int i = 0; list && i < list->ElementCount(); ++i)
    names << list->GetElement(i)->GetAttribute(cv::Name);
  return names.join(',');
}

// Points the store's views of the user's side at the lists under a user document's root (nothing for one missing).
inline void BindUserLists(TContentStore& store, TXMLElement* user) {
  store.userNotesXML = user->GetFirstElementByName(cv::USERNOTES);
  store.FavoritesXML = user->GetFirstElementByName(cv::FAVORITES);
  store.SequencesXML = user->GetFirstElementByName(cv::SEQUENCES);
  store.AlbumsXML = user->GetFirstElementByName(cv::ALBUMS);
  store.SessionRecordXML = user->GetFirstElementByName(cv::RECORDING);
}
