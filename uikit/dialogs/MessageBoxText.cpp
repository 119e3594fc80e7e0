/*
 * Holds the message box's text rules: the shared button table and its translation, the button set
 * for a flags value, and the parsing of link and picture marks into body pieces. It also works out
 * the width of a <SIZE body and the box's origin for each position mode. ParseMessageBody splits
 * pieces in place and visits the pieces it inserts on later passes.
 */
#include "uikit/dialogs/MessageBoxText.h"

#include "foundation/expr/ExpressionParser.h"

#include <cmath>
#include <optional>

namespace {

const QString kLinkStart = QStringLiteral("!HLink:");
const QString kLinkEnd = QStringLiteral(":kniLH!");
const QString kImageStart = QStringLiteral("!Image:");
const QString kImageEnd = QStringLiteral(":egamI!");
// Bodies are the program's own texts; a runaway one still ends.
constexpr int kMaxPieces = 1000;

// Cuts text at its first line break and gives back what followed the break; nothing when there is none.
std::optional<QString> cutAtBreak(QString& text) {
  // Only CRLF counts as a break. Example: "ab\r\ncd" leaves text "ab" and returns "cd".
  const qsizetype br = text.indexOf(QLatin1String("\r\n"));
  if (br < 0) return std::nullopt;
  QString rest = text.mid(br + 2);
  text.truncate(br);
  return rest;
}

TBodyPiece rowPiece(const QString& text) {
  TBodyPiece piece;
  piece.text = text;
  return piece;
}

} // namespace

TButtonInfo* MessageBoxButtons() {
  static TButtonInfo table[kMessageBoxButtonCount] = {
      {{}, QStringLiteral("&OK"), 1, true, false},      {{}, QStringLiteral("&Yes"), 6, true, false},
      {{}, QStringLiteral("&Abort"), 3, false, false},  {{}, QStringLiteral("&No"), 7, false, true},
      {{}, QStringLiteral("&Cancel"), 2, false, true},  {{}, QStringLiteral("&Retry"), 4, false, false},
      {{}, QStringLiteral("&Ignore"), 5, false, false},
      {{}, QStringLiteral("Do not show this message again"), -1, false, false},
  };
  return table;
}

unsigned MessageBoxButtonSet(int flags) {
  static const unsigned sets[8] = {0x01, 0x11, 0x64, 0x1A, 0x0A, 0x30, 0x00, 0x00};
  return sets[flags & 7];
}

void TranslateMessageBoxButtons(const std::function<QString(const QString&)>& translate) {
  TButtonInfo* table = MessageBoxButtons();
  for (int i = 0; i < kMessageBoxButtonCount; ++i) {
    // Keeping the untranslated caption in base makes every later translation start from it rather
    // than from an earlier result.
    if (table[i].base.isEmpty()) table[i].base = table[i].caption;
    table[i].caption = translate(table[i].base);
  }
}

QList<TBodyPiece> ParseMessageBody(const QString& body, const std::function<bool(const QString&)>& hasImage) {
  QList<TBodyPiece> pieces{TBodyPiece{}};
  pieces[0].text = body;
  // The list grows while it is walked: a cut piece is followed by its new pieces, which later
  // passes visit, and kMaxPieces bounds the growth.
  for (int i = 0; i < pieces.size() && pieces.size() < kMaxPieces; ++i) {
    const QString text = pieces[i].text;
    if (pieces[i].kind != TBodyPiece::bpText) continue;
    const qsizetype link = text.indexOf(kLinkStart);
    const qsizetype image = text.indexOf(kImageStart);
    if (link < 0 && image < 0) break;
    const bool isLink = link >= 0 && (image < 0 || link < image);
    const qsizetype start = isLink ? link : image;
    // Both start marks and both end marks are seven characters long, so the link mark's lengths
    // serve for pictures too.
    const qsizetype contentStart = start + kLinkStart.size();
    const qsizetype end = text.indexOf(isLink ? kLinkEnd : kImageEnd, contentStart);
    if (end < 0) break;
    QString content = text.mid(contentStart, end - contentStart);
    const QString after = text.mid(end + kLinkEnd.size());
    pieces[i].text = text.left(start);
    QList<TBodyPiece> added;
    if (isLink) {
      TBodyPiece p;
      p.kind = TBodyPiece::bpLink;
      p.startsRow = false;
      // Link content is text, then '!', then target. Example: "Read me!readme.txt" gives text
      // "Read me" and target "readme.txt". Without a '!', the text is its own target.
      const qsizetype bang = content.indexOf('!');
      p.text = bang >= 0 ? content.left(bang) : content;
      if (p.text.startsWith(QLatin1String("\r\n"))) p.text.remove(0, 2);
      // A line break inside the link's text moves the remainder to a new row piece after the link.
      const std::optional<QString> rest = cutAtBreak(p.text);
      p.target = bang >= 0 ? content.mid(bang + 1) : p.text;
      added << p;
      if (rest) added << rowPiece(*rest);
      // The text after the link continues its line up to the next line break; the rest starts a new row.
      TBodyPiece a;
      a.text = after;
      a.startsRow = false;
      const std::optional<QString> next = cutAtBreak(a.text);
      added << a;
      if (next) added << rowPiece(*next);
    } else {
      TBodyPiece pic;
      pic.kind = TBodyPiece::bpImage;
      // A prefix letter and colon make the picture centred only when the letter is 'C'. Either way
      // the two characters are removed, so "C:logo" names picture "logo", centred.
      if (content.size() >= 2 && content[1] == ':') {
        pic.centred = content[0] == 'C';
        content.remove(0, 2);
      }
      pic.imageName = content;
      // A picture that hasImage does not know is dropped, but the text after it is kept.
      if (hasImage && hasImage(content)) added << pic;
      TBodyPiece a;
      a.text = after;
      added << a;
    }
    for (qsizetype k = 0; k < added.size(); ++k) pieces.insert(i + 1 + k, added[k]);
  }
  return pieces;
}

bool IsSizedMessageBody(const QString& body) { return body.startsWith(QLatin1String("<SIZE"), Qt::CaseInsensitive); }

int SizedMessageBodyWidth(const QString& body, int titleWidth, QString& text) {
  // The attributes begin at index 6, just after "<SIZE" and the character that follows it. With no
  // '>', the text is empty.
  const qsizetype close = body.indexOf('>', 6);
  const QString attributes = close >= 0 ? body.mid(6, close - 6) : body.mid(6);
  text = close >= 0 ? body.mid(close + 1) : QString();
  const qsizetype eq = attributes.indexOf('=');
  // The expression is what follows '=', trimmed and stripped of one quote at each end. Example:
  // <SIZE W="TitleWidth+100">Hi with a title width of 200 gives 300 and text "Hi".
  QString expr = (eq >= 0 ? attributes.mid(eq + 1) : attributes).trimmed();
  if (!expr.isEmpty() && (expr.front() == '"' || expr.front() == '\'')) expr.remove(0, 1);
  if (!expr.isEmpty() && (expr.back() == '"' || expr.back() == '\'')) expr.chop(1);
  TExpressionParser parser;
  parser.SetVariable(QStringLiteral("TitleWidth"), titleWidth);
  const double value = std::trunc(parser.Evaluate(expr));
  const int width = value > 100000 ? 100000 : value < 0 ? 0 : static_cast<int>(value);
  return std::max(titleWidth, width);
}

QPoint MessageBoxOrigin(int mode, QSize box, QPoint current, const QRect& screen, const QRect& mainForm,
                        const QPoint* anchor) {
  const auto centreOn = [&](const QRect& r) {
    return QPoint(r.left() + (r.width() - box.width()) / 2, r.top() + (r.height() - box.height()) / 2);
  };
  if (mode == 0) return current;
  if (mode == 1) return centreOn(screen);
  // Modes 2 and 3 put the box's bottom at the anchor, centred on it in mode 2 or with its left
  // edge there in mode 3. Example: anchor (400, 300), box 200 by 100, mode 2 gives (300, 200).
  if ((mode == 2 || mode == 3) && anchor) {
    const int left = mode == 3 ? anchor->x() : anchor->x() - box.width() / 2;
    return QPoint(left, anchor->y() - box.height());
  }
  // Without an anchor, modes 2 and 3 fall through with every other mode to centring on the main
  // window, or on the screen when its rect is empty.
  return centreOn(mainForm.isEmpty() ? screen : mainForm);
}
