// The windows whose texts pass through the translator once when a language file is generated: each is
// made, translated as a form, asked for the texts its code builds, and freed again.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TComponent;
class TForm;
class TXlate;

using TStringProcessor = std::function<QString(const QString&)>;
using TTranslatableFormFactory = std::function<TForm*(TComponent* owner)>;
using TFormStringsProcessor = std::function<void(const TStringProcessor&)>;

struct TTranslatableForm {
  QString name;
  TTranslatableFormFactory factory;
  TFormStringsProcessor processStrings; // may be empty
  QStringList excludedCaptions;         // controls whose captions are run-time texts
};

// Registers a window; registering a name again replaces its entry.
void RegisterTranslatableForm(const QString& name, TTranslatableFormFactory factory,
                              TFormStringsProcessor processStrings = {}, const QStringList& excludedCaptions = {});
const QList<TTranslatableForm>& TranslatableForms();

// Makes each registered window owned by owner, passes its texts through the translator and frees it.
void CollectFormTexts(TXlate& xlate, TComponent* owner);
