// Update files: the XML record of one update (what to fetch, where it goes, how far it got), kept in the
// update cache folder and shared by the main program and the updater.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QString>

class TXML;
class TXMLElement;

// "INSTALL" for the mode "I" (the initial download), else "UPDATE".
QString UpdateRootName(const QString& mode);
// The file name without ".upd": "Initial" + VERSION + "-" + DATE for an INSTALL root, else
// PRODUCT + VERSION + DATE.
QString UpdateFileStem(const TXMLElement* root);
// The date of a 14-digit text (year, month, day, hour, minute, second); a missing or non-numeric part
// takes 2000, 1, 1, 0, 0, 0. Raises EConvertError for a part out of range.
TDateTime ParseUpdateDate(const QString& text);
// The first root element of the document, or null.
TXMLElement* UpdateRoot(const TXML& document);
// Reads an update file and sets FILENAME on its root to the full path.
void ReadUpdateXML(TXML& document, const QString& path);
// The same for the bytes of the update file at path, read already.
void ReadUpdateXML(TXML& document, const QString& path, const QByteArray& bytes);
// Writes the document to its root's FILENAME (never storing FILENAME itself); nothing without one.
void SaveUpdateXML(TXML& document);
