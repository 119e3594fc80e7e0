// Translation of the option definitions: every Title is looked up under a key made of the path of
// Names from the root, the element's Name (a choice's value) and ".Title".
#include "uikit/options/OptionsTranslator.h"
#include "uikit/options/SarnOptionsDlg.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString kTitle = QStringLiteral("Title");

void translateElement(TXMLElement* e, const QString& path, TOptionsTranslator& translator) {
  const QString name = e->GetAttribute(QStringLiteral("Name"));
  if (e->hasAttribute(kTitle)) {
    const QString keyName = SameText(e->Name(), QStringLiteral("Choice")) ? e->Value() : name;
    e->SetAttribute(kTitle, translator.Retrieve(path + keyName + QStringLiteral(".Title"), e->GetAttribute(kTitle)));
  }
  const QString childPath = path + name + u'/';
  for (int i = 0; i < e->ElementCount(); ++i)
    translateElement(e->GetElement(i), childPath, translator);
}

} // namespace

void TSarnOptionsDlg::Translate(TOptionsTranslator* translator) {
  if (!translator) return;
  translateElement(xmlDef.get(), QStringLiteral("/"), *translator);
  for (int i = 0; i < fTranslatableStrings.Count(); ++i)
    fTranslatableStrings.SetValueFromIndex(i, translator->Xlate(fTranslatableStrings.Names(i)));
}
