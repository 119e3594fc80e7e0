// An item's own value of an attribute, as a picture's own thumbnail is looked up.
#pragma once

#include <QString>

class TContentStore;
class TXMLElement;

// The value from the item's user notes, the item itself, then the content element it refers to; never a list's
// attribute that merely ends with the name (the pictures list's HIDDENTHUMBNAIL is no picture's THUMBNAIL).
QString OwnAttributeFromXML(const TContentStore& store, TXMLElement* item, const QString& tag);
