// The files an update brings: where the download keeps them in the update cache, and whether one is
// still the file the update describes.
#pragma once

#include <QString>
#include <cstdint>

class TXMLElement;

// A FILE element's FILESIZE: its bytes, decimal, as large as a file may be; 0 when missing, negative or not
// a number.
int64_t UpdateFileSize(const TXMLElement* file);
// The file name a URL names: the text after its last "/" or "\", without a query.
QString UpdatePayloadName(const QString& url);
// Where the cache keeps the file of url for the update: cacheFolder/<update file stem>/<file name>.
// Raises EUpdatePath when the update's fields or the name could leave that folder.
QString UpdatePayloadPath(const QString& cacheFolder, const TXMLElement* root, const QString& url);
// The file exists with the size and the MD5 digest (any case); a missing digest never matches.
bool UpdatePayloadMatches(const QString& path, int64_t size, const QString& md5);
// The same for a FILE element of an update file (its FILESIZE and MD5).
bool UpdatePayloadMatches(const QString& path, const TXMLElement* file);
