/*
 * Works out the What's New pages without any window. It finds the page files in the file tree for
 * each product and locale, then sorts them newest first. It packs each file's DOS stamp into a
 * 32-bit page date, writes that date as the stored confirmation text and compares the stored text
 * back against it. It also reads a page's links: the program's own scheme is split into commands,
 * and any other link is resolved to a file-tree path that may not climb above its root.
 */
#include "online/WhatsNew.h"

#include "foundation/files/SarnImageFiles.h"
#include "platform/rtl/FindFiles.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstring>

uint32_t WhatsNewPageDate(TDateTime stamp) {
  uint64_t bits = 0;
  // memcpy reads the double's bit pattern. For positive stamps the upper 32 bits (sign, exponent,
  // top of mantissa) keep the stamps' order. Example: 1.0 is 0x3FF0000000000000, giving
  // 0x3FF00000.
  std::memcpy(&bits, &stamp, sizeof bits);
  // A stamp of 0, such as an invalid DOS time, would give page date 0. Replacing it with 1.0 means
  // no page date is ever 0.
  if ((bits >> 32) == 0) {
    const double one = 1.0;
    std::memcpy(&bits, &one, sizeof bits);
  }
  return uint32_t(bits >> 32);
}

TDateTime WhatsNewDateTime(uint32_t pageDate) {
  // Clearing the lower half truncates a positive value, so the result is never later than the
  // stamp the page date came from.
  const uint64_t bits = uint64_t(pageDate) << 32;
  TDateTime value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TDateTime DosDateTimeToDateTime(int dosTime) {
  // The date sits in the high word (bits 9–15 years after 1980, 5–8 month, 0–4 day) and the time
  // in the low word. Example: time 0x6B2F is hour 13, minute 25, seconds 15×2 = 30.
  const int date = (dosTime >> 16) & 0xFFFF, time = dosTime & 0xFFFF;
  const QDate day(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
  const QTime clock((time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2);
  // A zero month or day, as a cleared DOS field gives, fails QDate's check and yields 0.
  if (!day.isValid() || !clock.isValid()) return 0;
  return EncodeDate(day.year(), day.month(), day.day()) + EncodeTime(clock.hour(), clock.minute(), clock.second(), 0);
}

namespace {

// A fixed year-month-day layout keeps the stored text independent of the user's date format; only
// the time separator follows the user.
TFormatSettings ConfirmationFormat(QChar timeSeparator) {
  TFormatSettings f = FormatSettings();
  f.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  f.DateSeparator = QStringLiteral("-");
  f.TimeSeparator = QString(timeSeparator);
  f.ShortTimeFormat = f.LongTimeFormat = QStringLiteral("hh:nn");
  return f;
}

// The stored confirmation as a date-time; 0 when it cannot be read.
TDateTime ReadConfirmation(const QString& stored, QChar timeSeparator) {
  TDateTime confirmed = 0;
  return TryStrToDateTime(stored, confirmed, ConfirmationFormat(timeSeparator)) ? confirmed : 0;
}

} // namespace

QString WhatsNewConfirmationText(uint32_t pageDate, QChar timeSeparator) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), WhatsNewDateTime(pageDate),
                        ConfirmationFormat(timeSeparator));
}

bool WhatsNewConfirmed(const QString& stored, uint32_t pageDate, QChar timeSeparator) {
  const TDateTime confirmed = ReadConfirmation(stored, timeSeparator);
  // An empty or garbled stored text reads as 0, so it never counts as confirmed.
  return confirmed != 0 && confirmed >= WhatsNewDateTime(pageDate);
}

QString WhatsNewConfirmedLogLine(const QString& stored, uint32_t pageDate, QChar timeSeparator) {
  const TFormatSettings format = ConfirmationFormat(timeSeparator);
  const auto precise = [&format](TDateTime at) {
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), at, format);
  };
  return QStringLiteral("LastWhatsNew: %1 ~ %2 <= this WhatsNew: %3 (%4)")
      .arg(stored, precise(ReadConfirmation(stored, timeSeparator)), precise(WhatsNewDateTime(pageDate)),
           WhatsNewConfirmed(stored, pageDate, timeSeparator) ? QStringLiteral("True") : QStringLiteral("False"));
}

namespace {

// A name inside a locale folder: "xx-YY\..." (third character "-", sixth "\").
bool InLocaleFolder(const QString& name) {
  // For example "de-DE\page.html" is rejected, so only files directly in the searched folder are
  // listed.
  return name.size() >= 6 && name[2] == '-' && name[5] == '\\';
}

void Search(TSarnImageFiles& files, const QString& pattern, QList<TWhatsNewPage>& pages) {
  // This keeps everything up to and including the last backslash. With no backslash, lastIndexOf
  // gives -1 and the folder is empty.
  const QString folder = pattern.left(pattern.lastIndexOf('\\') + 1);
  TSearchRec sr;
  // FindFirst and FindNext return 0 while a match remains; FindClose runs once the loop ends.
  for (int r = files.FindFirst(pattern, faNormal | faArchive | faReadOnly, sr); r == 0; r = files.FindNext(sr))
    if (!InLocaleFolder(sr.Name) && !(sr.Attr & faDirectory))
      pages.append({folder + sr.Name, WhatsNewPageDate(DosDateTimeToDateTime(sr.Time))});
  files.FindClose(sr);
}

void SearchWithRun(TSarnImageFiles& files, const QString& pattern, QList<TWhatsNewPage>& pages) {
  Search(files, pattern, pages);
  // pages accumulates across calls, so the folder without "\Run\" is tried only when nothing at
  // all has been found so far.
  if (pages.isEmpty() && pattern.contains(QStringLiteral("\\Run\\")))
    Search(files, QString(pattern).replace(QStringLiteral("\\Run\\"), QStringLiteral("\\")), pages);
}

} // namespace

QList<TWhatsNewPage> FindWhatsNewPages(TSarnImageFiles& files, const std::function<QString(const QString&)>& expand,
                                       const QStringList& products, const QString& fileSpec, const QString& locale) {
  const QString spec = fileSpec.isEmpty() ? QStringLiteral("*.html") : fileSpec;
  QList<TWhatsNewPage> pages;
  for (const QString& product : products) {
    auto pattern = [&](const QString& localePart) {
      // Example with product "Foo" and locale "de-DE": the marker becomes "\Foo", giving
      // "...\WhatsNew\Foo\de-DE\*.html". With an empty product it gives
      // "...\WhatsNew\de-DE\*.html".
      QString p = expand(QStringLiteral("%basedir%\\WhatsNew@\\PRODUCT@\\") + localePart + spec);
      p.replace('/', '\\');
      // Any "\product\" segment the first expansion produced is cut, so the product folder appears
      // only where the marker puts it.
      if (!product.isEmpty()) p.replace('\\' + product + '\\', QStringLiteral("\\"));
      p.replace(QStringLiteral("@\\PRODUCT@"), product.isEmpty() ? QString() : '\\' + product);
      return expand(p);
    };
    // The locale folder comes first; the product's own folder is searched only when the locale
    // gave nothing. The first product with any pages ends the loop.
    if (!locale.isEmpty()) SearchWithRun(files, pattern(locale + '\\'), pages);
    if (pages.isEmpty()) SearchWithRun(files, pattern(QString()), pages);
    if (!pages.isEmpty()) break;
  }
  // The stable sort keeps search order among pages of equal date.
  std::stable_sort(pages.begin(), pages.end(),
                   [](const TWhatsNewPage& a, const TWhatsNewPage& b) { return a.date > b.date; });
  return pages;
}

std::optional<TWhatsNewCommand> WhatsNewCommand(const QString& url) {
  static const QString scheme = QStringLiteral("velmora://");
  if (!url.startsWith(scheme, Qt::CaseInsensitive)) return std::nullopt;
  QString command = url.mid(scheme.size());
  if (command.endsWith('/') || command.endsWith('\\')) command.chop(1);
  // Searching from index 1 means a leading "=" does not split: "=x" becomes the name, with an
  // empty value.
  const int eq = command.indexOf('=', 1);
  if (eq < 0) return TWhatsNewCommand{command, QString()};
  return TWhatsNewCommand{command.left(eq), command.mid(eq + 1)};
}

bool FollowWhatsNewCommand(const QString& url, const TWhatsNewLinkActions& actions) {
  const auto command = WhatsNewCommand(url);
  if (!command) return false;
  // Both commands go to confirm, the flag telling which. An unknown name, or a Language with an
  // invalid code, does nothing but still returns true.
  if (command->name == QLatin1String("GotIt") || command->name == QLatin1String("UnGetIt")) {
    if (actions.confirm) actions.confirm(command->name == QLatin1String("UnGetIt"));
  } else if (command->name == QLatin1String("Language") && actions.language && IsLanguageCode(command->value)) {
    actions.language(command->value);
  }
  return true;
}

bool IsLanguageCode(const QString& code) {
  // "de" and "pt-BR" match; "de_DE" and "english" do not.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?$"));
  return pattern.match(code).hasMatch();
}

QString WhatsNewLinkTarget(const QString& url, const QString& lastPage) {
  // The view hands a clicked link on resolved against the page's location, as a file address.
  QString path = url.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) ? QUrl(url).toLocalFile() : url;
  if (path.startsWith(QStringLiteral("about:"), Qt::CaseInsensitive)) path.remove(0, 6);
  // A path is relative when it has no leading separator and no drive colon as its second
  // character. With an empty lastPage, the prefix taken at the next step is empty.
  const bool relative = !path.isEmpty() && path[0] != '/' && path[0] != '\\' && !(path.size() > 1 && path[1] == ':');
  if (relative) path = lastPage.left(lastPage.lastIndexOf(QRegularExpression(QStringLiteral("[\\\\/]"))) + 1) + path;
  path.replace('/', '\\');
  // Each "\..\" goes with the folder before it; one with no folder before it would leave the tree.
  for (int up = path.indexOf(QStringLiteral("\\..\\")); up >= 0; up = path.indexOf(QStringLiteral("\\..\\"))) {
    // Example "A\B\..\c.html": up is 3 and folder is 1, so characters 1 to 5 ("\B\..") are
    // removed, leaving "A\c.html".
    const int folder = up > 0 ? path.lastIndexOf('\\', up - 1) : -1;
    // A segment holding ':' is a drive or scheme root and cannot be climbed out of.
    if (folder < 0 || path.mid(folder + 1, up - folder - 1).contains(':')) return QString();
    path.remove(folder, up + 3 - folder);
  }
  // A step up left at either end has no folder before it to take.
  if (path == QLatin1String("..") || path.startsWith(QLatin1String("..\\")) || path.endsWith(QLatin1String("\\..")))
    return QString();
  return path;
}

QString WhatsNewPageName(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QRegularExpression(QStringLiteral("[\\\\/]"))) + 1);
  const int dot = name.lastIndexOf('.');
  // With dot > 0, ".html" keeps its whole name, while "a.b.html" gives "a.b".
  return dot > 0 ? name.left(dot) : name;
}
