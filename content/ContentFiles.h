// Reading and writing the content, user and shared files.
#pragma once

#include "platform/rtl/StringList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class TOptionValues;
class TXML;
class TXMLElement;
class TXMLElementHolder;

// A content file through the file tree: plain XML, or scrambled when its first 16 bytes are not those of
// the XML declaration. Raises when it cannot be opened, is too large or is not well-formed.
std::unique_ptr<TXML> ReadContentFile(const QString& fileName);
// An XML file from the disk (user, shared and merge files). Raises like ReadContentFile.
std::unique_ptr<TXML> ReadXMLFile(const QString& fileName);
// The first VELMORA element of a holder, or nothing.
TXMLElement* VelmoraRoot(const TXMLElementHolder* holder);
// The bytes the file of a document holds. Raises when the document holds a name the writer cannot write,
// or when the bytes would not read back as a document.
QByteArray DocumentBytes(const TXML& doc);
// The bytes of a document's file when they read back as a document; raises otherwise.
QByteArray CheckedDocumentBytes(const QByteArray& bytes);
// The lines of a user document for the log: the session log's titles and notes are left out.
TStringList UserDocumentLogLines(const TXMLElementHolder& doc);
// The sections the shared information file carries for this installation, as the options choose them
// (SharedPresentation, SharedReportConfig, SharedNotes, SharedFavorites), in that order.
QStringList SharedSections(TOptionValues& options);
