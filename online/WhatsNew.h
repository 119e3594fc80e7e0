// The "What's New" pages without a window: which pages the content brings (newest first), their dates as the
// confirmation keeps them, the confirmation text, and the links a page may hold (the program's own commands
// and relative links inside the file tree).
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TSarnImageFiles;

// A page's date: the upper half of its time stamp's bits (about 45 minutes' resolution); a stamp whose upper
// half is 0 counts as 1.0.
uint32_t WhatsNewPageDate(TDateTime stamp);
// The date-time a page date stands for: those bits as the upper half, a zero lower half.
TDateTime WhatsNewDateTime(uint32_t pageDate);
// A DOS date and time (as the file tree reports a file's age) as a date-time; 0 for an invalid one.
TDateTime DosDateTimeToDateTime(int dosTime);

// The stored confirmation "yyyy-mm-dd hh:nn" (the time separator the user's) of a page date.
QString WhatsNewConfirmationText(uint32_t pageDate, QChar timeSeparator);
// True when the stored confirmation is a readable date not earlier than the page's.
bool WhatsNewConfirmed(const QString& stored, uint32_t pageDate, QChar timeSeparator);
// The log line of that check: the stored text, the date read from it (0 when unreadable), the page's date (both
// to the millisecond) and the answer.
QString WhatsNewConfirmedLogLine(const QString& stored, uint32_t pageDate, QChar timeSeparator);

struct TWhatsNewPage {
  QString path;
  uint32_t date = 0;
};

// The pages of the first product (in the order given) that has any: the locale's folder first, then the
// product's own; names inside a locale folder ("de-DE\...") are skipped; newest first. expand is the content's
// path expansion (macros and the locale), applied to the pattern before each search.
QList<TWhatsNewPage> FindWhatsNewPages(TSarnImageFiles& files, const std::function<QString(const QString&)>& expand,
                                       const QStringList& products, const QString& fileSpec, const QString& locale);

// A page's name as the title, the chooser and the menu show it: the file name without its extension.
QString WhatsNewPageName(const QString& path);

// A link of the program's own scheme ("velmora://Name=Value/"): its name and value; nothing for other links.
struct TWhatsNewCommand {
  QString name, value;
};
std::optional<TWhatsNewCommand> WhatsNewCommand(const QString& url);
// What a page's own links may ask of whoever shows the page.
struct TWhatsNewLinkActions {
  std::function<void(bool withdraw)> confirm;          // "GotIt" confirms the page shown, "UnGetIt" withdraws
  std::function<void(const QString& locale)> language; // "Language=" with a language code
};
// Acts on a link of the program's own scheme and returns true: its navigation is to be cancelled. False, and
// nothing done, for any other link.
bool FollowWhatsNewCommand(const QString& url, const TWhatsNewLinkActions& actions);
// A language code as a page may ask for: two or three letters, optionally "-" and two to eight letters or digits.
bool IsLanguageCode(const QString& code);

// The file-tree path a page's link leads to: a file address as its path, "about:" dropped, a relative link put behind
// the folder of the page shown, "/" as "\", every "\..\" taking the folder before it with it. Empty when the link
// climbs out of the tree.
QString WhatsNewLinkTarget(const QString& url, const QString& lastPage);
