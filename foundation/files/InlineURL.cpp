// Page rewriting for the embedded view: the view cannot read the file tree, so a page served from it
// gets its stylesheets, pictures and videos inlined.
#include "foundation/files/SarnImageFiles.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/FindFiles.h"
#include "platform/rtl/TextFiles.h"

#include <QDir>
#include <QSet>
#include <optional>

namespace {

struct TInlineItem {
  const char* searchTag;
  const char* dataType;
};
const TInlineItem InlineItems[] = {{"video", "video"}, {"image", "image"}, {"img", "image"}};

// An attribute value inside a tag: where the attribute name starts, where its replacement ends, and the value.
struct AttributeValue {
  int nameStart = -1;
  int end = -1; // one past the closing quote (or the unquoted value)
  QString value;
};

AttributeValue findValue(const QString& tag, const QString& attribute, Qt::CaseSensitivity cs) {
  AttributeValue a;
  const int at = tag.indexOf(attribute, 0, cs);
  if (at < 0) return a;
  int start = at + attribute.size();
  if (start < tag.size() && (tag[start] == '"' || tag[start] == '\'')) {
    const int close = tag.indexOf(tag[start], start + 1);
    if (close < 0) return a;
    a.value = tag.mid(start + 1, close - start - 1);
    a.end = close + 1;
  } else {
    int stop = start;
    while (stop < tag.size() && tag[stop] != ' ' && tag[stop] != '>' && !tag[stop].isSpace())
      ++stop;
    a.value = tag.mid(start, stop - start);
    a.end = stop;
  }
  a.nameStart = at;
  return a;
}

bool isRelative(const QString& v) {
  return !v.startsWith("file://") && !v.startsWith("https://") && !v.startsWith("http://") &&
         !TSarnImageFiles::IsRooted(v);
}

QString resolveValue(const QString& URL, const QString& value) {
  if (!isRelative(value)) return value;
  const QString folder = ExtractFilePath(URL);
  return folder.isEmpty() ? value : folder + value;
}

QString base64Lines(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  QString out;
  out.reserve(b.size() + b.size() / 38 + 2);
  for (qsizetype i = 0; i < b.size(); i += 76) {
    if (i) out += "\r\n";
    out += QString::fromLatin1(b.mid(i, 76));
  }
  return out;
}

// Where the next style element at or after pos opens ("<style" followed by a space, "/" or ">"), or -1.
int styleStart(const QString& text, int pos) {
  for (;;) {
    const int at = text.indexOf("<style", pos, Qt::CaseInsensitive);
    if (at < 0 || at + 6 >= text.size()) return -1;
    const QChar next = text[at + 6];
    if (next == '>' || next == '/' || next.isSpace()) return at;
    pos = at + 1;
  }
}

} // namespace

bool TSarnImageFiles::insideTree(const QString& name) const {
  if (name.contains("://")) return false;
  const QString path = QDir::cleanPath(QString(name).replace('\\', '/'));
  if (IsRooted(path))
    return !fBaseDir.isEmpty() && path.size() > fBaseDir.size() &&
           QString::compare(path.left(fBaseDir.size()), fBaseDir, Qt::CaseInsensitive) == 0;
  return path != ".." && !path.startsWith("../");
}

QString TSarnImageFiles::InlineURL(const QString& URL, const QString& page) {
  QString text = page;
  // The bytes of the file of the tree the name names; nothing for a name of no file of the tree, one no file can
  // have (an address already inlined, say) or one that cannot be read: such a name is left as it stands.
  auto bytesOf = [this](const QString& name) -> std::optional<QByteArray> {
    try {
      if (insideTree(name) && FileExists(name))
        if (auto s = OpenFile(name, true)) return s->ReadAll();
    } catch (const Exception&) {
    }
    return std::nullopt;
  };
  // Stylesheets: each linked sheet once, a later link to a sheet already inlined dropped. The text of a style
  // element is not markup, so a link inside it (an inlined sheet's own) is not one: rewriting the page again
  // changes nothing.
  QSet<QString> inlined;
  int style = styleStart(text, 0); // the next style element, kept in step with the changes before it
  for (int pos = 0;;) {
    const int start = text.indexOf("<link", pos, Qt::CaseInsensitive);
    if (style >= 0 && style < pos) style = styleStart(text, pos);
    if (style >= 0 && (start < 0 || style < start)) {
      const int end = text.indexOf("</style", style, Qt::CaseInsensitive);
      if (end < 0) break;
      pos = end + 1;
      continue;
    }
    if (start < 0) break;
    const int close = text.indexOf('>', start);
    if (close < 0) break;
    const QString tag = text.mid(start, close - start + 1);
    if (tag.contains("stylesheet", Qt::CaseInsensitive)) {
      const AttributeValue href = findValue(tag, "href=", Qt::CaseInsensitive);
      const QString name = href.nameStart < 0 ? QString() : resolveValue(URL, href.value);
      const QString key = QDir::cleanPath(name.toLower().replace('\\', '/'));
      if (!name.isEmpty() && inlined.contains(key)) {
        // An empty comment in its place: taking the tag out could join the text on either side into a tag.
        const QString none = QStringLiteral("<!---->");
        text.replace(start, tag.size(), none);
        if (style >= 0) style -= int(tag.size() - none.size());
        pos = start + int(none.size());
        continue;
      }
      if (const auto bytes = name.isEmpty() ? std::nullopt : bytesOf(name)) {
        inlined.insert(key);
        text.replace(start, tag.size(), "<style>" + DecodeText(*bytes) + "</style>");
        style = start; // the sheet itself
        pos = start;
        continue;
      }
    }
    pos = close + 1;
  }
  // Pictures and videos.
  for (int pos = 0;;) {
    int start = -1;
    const TInlineItem* item = nullptr;
    for (const TInlineItem& it : InlineItems) {
      const int i = text.indexOf(QString('<') + it.searchTag, pos);
      if (i >= 0 && (start < 0 || i < start)) {
        start = i;
        item = &it;
      }
    }
    if (!item) break;
    const int close = text.indexOf('>', start);
    if (close < 0) break;
    QString tag = text.mid(start, close - start + 1);
    const AttributeValue src = findValue(tag, "src=", Qt::CaseSensitive);
    QString replacement;
    if (src.nameStart >= 0) {
      if (src.value.startsWith("file:///%basedir%")) {
        // On this disk the base folder starts with "/", which the third slash already gives.
        replacement = "src=\"file://" + fBaseDir + src.value.mid(17) + '"';
      } else {
        const QString name = resolveValue(URL, src.value);
        if (const auto bytes = bytesOf(name))
          replacement = QString("src=\"data:%1/%2;base64,%3\"")
                            .arg(item->dataType, ExtractFileExt(name).mid(1), base64Lines(*bytes));
      }
    }
    // The text of a tag is no markup: a tag begun inside it is passed over, rewritten or not, so that the page
    // reads the same when rewritten again.
    if (replacement.isEmpty()) {
      pos = close + 1;
      continue;
    }
    tag.replace(src.nameStart, src.end - src.nameStart, replacement);
    text.replace(start, close - start + 1, tag);
    pos = start + tag.size();
  }
  return text;
}

bool TSarnImageFiles::LoadInlinedPage(const QString& URL, QString& page) {
  if (!insideTree(URL) || !FileExists(URL)) return false;
  auto s = OpenFile(URL, true);
  if (!s) return false;
  page = InlineURL(URL, DecodeText(s->ReadAll()));
  return true;
}
