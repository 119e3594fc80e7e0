// Session-log entries of hidden pictures are masked, so that the report does not show them; the original
// attributes are kept as "name=value" lines in UNHIDDEN and come back when the picture is shown again.
#pragma once

#include <QString>

class TXMLElement;

void MaskHiddenSessionEntry(TXMLElement* entry);
void UnmaskHiddenSessionEntry(TXMLElement* entry);
bool IsMaskedSessionEntry(TXMLElement* entry);
// An attribute of a masked entry as it was before masking.
QString UnmaskedAttribute(TXMLElement* entry, const QString& name);
