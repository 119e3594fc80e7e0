// The registry of windows to translate, and the collection of their texts.
#include "uikit/xlate/FormRegistry.h"

#include "foundation/xlate/Xlate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace {

QList<TTranslatableForm>& registry() {
  static QList<TTranslatableForm> forms;
  return forms;
}

} // namespace

void RegisterTranslatableForm(const QString& name, TTranslatableFormFactory factory,
                              TFormStringsProcessor processStrings, const QStringList& excludedCaptions) {
  TTranslatableForm entry{name, std::move(factory), std::move(processStrings), excludedCaptions};
  for (TTranslatableForm& form : registry())
    if (form.name == name) {
      form = std::move(entry);
      return;
    }
  registry().append(std::move(entry));
}

const QList<TTranslatableForm>& TranslatableForms() {
  return registry();
}

void CollectFormTexts(TXlate& xlate, TComponent* owner) {
  const TStringProcessor processor = [&xlate](const QString& text) { return xlate.Xlate(text); };
  for (const TTranslatableForm& entry : registry()) {
    TForm* form = entry.factory(owner);
    xlate.Xlate(form, form);
    if (entry.processStrings) entry.processStrings(processor);
    // Excluding after the translation takes the caption back out of what was collected.
    for (const QString& name : entry.excludedCaptions)
      xlate.ExcludeCaption(dynamic_cast<TControl*>(form->FindComponent(name)));
    Free(form);
  }
}
