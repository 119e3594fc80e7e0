// The one list of element and attribute names of the content, user and shared files.
// Element names are upper case except Image; attribute names upper case except Name, Text, Hidden.
#pragma once

#include <QString>

namespace cv {
// Elements.
inline const QString VELMORA = QStringLiteral("VELMORA");
inline const QString MOVIES = QStringLiteral("MOVIES");
inline const QString MOVIE = QStringLiteral("MOVIE");
inline const QString IMAGES = QStringLiteral("IMAGES");
// The only element name not in upper case. The session walk in Favorites.cpp compares it with
// SameText, while album and sequence children are found with GetFirstElementByName.
inline const QString Image = QStringLiteral("Image");
inline const QString MOVIEGROUPS = QStringLiteral("MOVIEGROUPS");
// GROUP appended to MOVIE gives this same text, so the two must stay spelled alike.
inline const QString MOVIEGROUP = QStringLiteral("MOVIEGROUP");
inline const QString IMAGEGROUPS = QStringLiteral("IMAGEGROUPS");
inline const QString IMAGEGROUP = QStringLiteral("IMAGEGROUP");
inline const QString GROUP = QStringLiteral("GROUP"); // suffix of a group element: MOVIE + GROUP
inline const QString PRESENTATIONS = QStringLiteral("PRESENTATIONS");
inline const QString PRESENTATION = QStringLiteral("PRESENTATION");
inline const QString SEQUENCES = QStringLiteral("SEQUENCES");
// SetImageHidden walks the SEQUENCE children of SequencesXML and the Image children of each.
inline const QString SEQUENCE = QStringLiteral("SEQUENCE");
inline const QString ALBUMS = QStringLiteral("ALBUMS");
// The favourites and hidden code walks the ALBUM children of AlbumsXML, reading each one's FOLDER
// and Hidden attributes.
inline const QString ALBUM = QStringLiteral("ALBUM");
inline const QString FEATURES = QStringLiteral("FEATURES");
// Forget in ContentStore.cpp walks the FEATURE children of FeaturesXML to drop presentations that
// go.
inline const QString FEATURE = QStringLiteral("FEATURE");
// SetFavoritesFromDefault looks for a child of this name under VelmoraXML and, when one exists,
// clones its entries instead of using the marked items.
inline const QString FAVORITES = QStringLiteral("FAVORITES");
inline const QString USERDEFAULT = QStringLiteral("USERDEFAULT");
inline const QString USERNOTES = QStringLiteral("USERNOTES");
inline const QString RECORDING = QStringLiteral("RECORDING");
inline const QString SESSIONCONFIG = QStringLiteral("SESSIONCONFIG");
// SetImageHidden walks the session record backward and stops at the first element of this name.
inline const QString SESSIONMARKER = QStringLiteral("SESSIONMARKER");
inline const QString MARKER = QStringLiteral("MARKER"); // pseudo-groups, and the item tag attribute
inline const QString PRODUCTS = QStringLiteral("PRODUCTS");
inline const QString PRODUCT = QStringLiteral("PRODUCT");

// Attributes.
inline const QString Name = QStringLiteral("Name");
inline const QString Text = QStringLiteral("Text");
inline const QString Hidden = QStringLiteral("Hidden");
inline const QString REVISION = QStringLiteral("REVISION");
inline const QString XMLNS_VELMORA2 = QStringLiteral("xmlns:velmora2");
inline const QString CONTENT_LEVEL = QStringLiteral("CONTENT-LEVEL");
// ItemFromKey matches this attribute or Name, and SetImageHidden compares it against a folder.
inline const QString FILENAME = QStringLiteral("FILENAME");
// This attribute has the same text as the MOVIE element name, so only where it is read tells the
// two apart.
inline const QString MOVIEFILE = QStringLiteral("MOVIE"); // an animation's clip in MOVIES
inline const QString DISPLAYNAME = QStringLiteral("DISPLAYNAME");
inline const QString SHORTDISPLAYNAME = QStringLiteral("SHORTDISPLAYNAME");
inline const QString NOTES = QStringLiteral("NOTES");
inline const QString SEARCH = QStringLiteral("SEARCH");
inline const QString THUMBNAIL = QStringLiteral("THUMBNAIL");
inline const QString HIDDENTHUMBNAIL = QStringLiteral("HIDDENTHUMBNAIL");
inline const QString DISPLAYUPDATE = QStringLiteral("DISPLAYUPDATE");
// MarkedFavorite compares this attribute for exact equality with YES, so a value of "yes" or "Y"
// marks nothing.
inline const QString FAVORITE = QStringLiteral("FAVORITE");
inline const QString HORIENT = QStringLiteral("HORIENT");
inline const QString ISUPDATE = QStringLiteral("ISUPDATE");
inline const QString ISSEQUPDATE = QStringLiteral("ISSEQUPDATE");
inline const QString ISMOVED = QStringLiteral("ISMOVED");
inline const QString DISABLED = QStringLiteral("DISABLED");
// MarkHidden writes this attribute as Y on hide and on unhide alike.
inline const QString HC = QStringLiteral("HC");
inline const QString COUNT = QStringLiteral("COUNT");
// Compared without its trailing delimiter and without regard to case, so "C:\Pics\" matches
// "c:\pics".
inline const QString FOLDER = QStringLiteral("FOLDER");
inline const QString SEQ = QStringLiteral("SEQ");
inline const QString PREVIEW = QStringLiteral("PREVIEW");
inline const QString MOVIESPEED = QStringLiteral("MOVIESPEED");
// Same text as the SEQUENCE element name.
inline const QString SEQUENCEATTR = QStringLiteral("SEQUENCE"); // USERNOTES override
inline const QString Columns = QStringLiteral("Columns");       // a product's list columns
inline const QString MARKTYPE = QStringLiteral("MARKTYPE");
inline const QString TITLE = QStringLiteral("TITLE");
inline const QString DATES = QStringLiteral("DATES");
inline const QString TIMESTAMP = QStringLiteral("TIMESTAMP");
inline const QString EXCLUDEFROMREPORT = QStringLiteral("EXCLUDEFROMREPORT");
inline const QString UNHIDDEN = QStringLiteral("UNHIDDEN");
inline const QString SAVED = QStringLiteral("SAVED");

// Values.
inline const QString YES = QStringLiteral("YES");
inline const QString NO = QStringLiteral("NO");
// Hidden and HC are written with Y, while FAVORITE is read against YES.
inline const QString Y = QStringLiteral("Y");
inline const QString START = QStringLiteral("START");
inline const QString END = QStringLiteral("END");
inline const QString NilMovie = QStringLiteral("nil Movie");
inline const QString NilPresentation = QStringLiteral("nil Presentation");
} // namespace cv

// DISABLED is on when its first character is one of "yYtT".
bool IsDisabledValue(const QString& value);
