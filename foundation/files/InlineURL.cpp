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

// Whether a style element opens at `at`: "<style" followed by a space, "/" or ">".
bool opensStyle(const QString& text, int at) {
  if (!QStringView(text).mid(at).startsWith(u"<style", Qt::CaseInsensitive) || at + 6 >= text.size()) return false;
  const QChar next = text[at + 6];
  return next == '>' || next == '/' || next.isSpace();
}

// The picture or video a tag at `at` opens, if any.
const TInlineItem* inlineItemAt(const QString& text, int at) {
  for (const TInlineItem& it : InlineItems)
    if (QStringView(text).mid(at + 1).startsWith(QLatin1StringView(it.searchTag))) return &it;
  return nullptr;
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
  // One pass from the start, reading each tag once, as a second rewrite reads the result: the text of a tag is no
  // markup (a tag begun inside it is none, rewritten or not), nor is the text of a style element, an inlined
  // sheet's own links included. Each linked sheet is inlined once; a later link to a sheet already inlined goes.
  QSet<QString> inlined;
  for (int pos = 0;;) {
    const int start = text.indexOf('<', pos);
    if (start < 0) break;
    if (opensStyle(text, start)) {
      const int end = text.indexOf("</style", start, Qt::CaseInsensitive);
      if (end < 0) break;
      pos = end + 1;
      continue;
    }
    const bool link = QStringView(text).mid(start).startsWith(u"<link", Qt::CaseInsensitive);
    const TInlineItem* item = link ? nullptr : inlineItemAt(text, start);
    if (!link && !item) {
      pos = start + 1;
      continue;
    }
    const int close = text.indexOf('>', start);
    if (close < 0) break;
    QString tag = text.mid(start, close - start + 1);
    pos = close + 1;
    if (link) {
      if (!tag.contains("stylesheet", Qt::CaseInsensitive)) continue;
      const AttributeValue href = findValue(tag, "href=", Qt::CaseInsensitive);
      const QString name = href.nameStart < 0 ? QString() : resolveValue(URL, href.value);
      if (name.isEmpty()) continue;
      const QString key = QDir::cleanPath(name.toLower().replace('\\', '/'));
      if (inlined.contains(key)) {
        // An empty comment in its place: taking the tag out could join the text on either side into a tag.
        const QString none = QStringLiteral("<!---->");
        text.replace(start, tag.size(), none);
        pos = start + int(none.size());
      } else if (const auto bytes = bytesOf(name)) {
        inlined.insert(key);
        text.replace(start, tag.size(), "<style>" + DecodeText(*bytes) + "</style>");
        pos = start; // the sheet is read as any text: a style element up to its first end
      }
      continue;
    }
    const AttributeValue src = findValue(tag, "src=", Qt::CaseSensitive);
    if (src.nameStart < 0) continue;
    QString replacement;
    if (src.value.startsWith("file:///%basedir%")) {
      // On this disk the base folder starts with "/", which the third slash already gives.
      replacement = "src=\"file://" + fBaseDir + src.value.mid(17) + '"';
    } else {
      const QString name = resolveValue(URL, src.value);
      if (const auto bytes = bytesOf(name))
        replacement = QString("src=\"data:%1/%2;base64,%3\"")
                          .arg(item->dataType, ExtractFileExt(name).mid(1), base64Lines(*bytes));
    }
    if (replacement.isEmpty()) continue;
    tag.replace(src.nameStart, src.end - src.nameStart, replacement);
    text.replace(start, close - start + 1, tag);
    pos = start + int(tag.size());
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
