// Address texts: encoding, origins and relative addresses.
#pragma once

#include <QString>

// Blanks, control characters and non-ASCII characters (as UTF-8 bytes) become "%XX"; everything else,
// an existing "%XX" included, stays.
QString PercentEncodeURL(const QString& url);
// Scheme, host and port (the scheme's default when none is given), lower case; empty for a text that
// is no absolute address.
QString URLOrigin(const QString& url);
bool SameOrigin(const QString& a, const QString& b);
// The reference resolved against the base address (RFC 3986).
QString ResolveURL(const QString& base, const QString& reference);
