/*
 * Returns the first non-empty value of the attribute from the item's user-notes element, the item,
 * then the element it refers to.
 */
#include "content/OwnAttribute.h"

#include "content/ContentStore.h"
#include "foundation/xml/XMLModel.h"

QString OwnAttributeFromXML(const TContentStore& store, TXMLElement* item, const QString& tag) {
  for (TXMLElement* e :
       {store.XMLFromParallel(store.userNotesXML, item, false, 0), item, store.IndirectXMLFromXML(item)})
    if (e && !e->GetAttribute(tag).isEmpty()) return e->GetAttribute(tag);
  return QString();
}
