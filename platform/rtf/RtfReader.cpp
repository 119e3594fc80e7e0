// The RTF reader: one pass over the text, groups on a stack of at most kMaxDepth levels (deeper
// ones are passed over), paragraphs gathered as runs of text and put into the document when they end.
#include "platform/rtf/RtfCodePages.h"
#include "platform/rtf/RtfCodec.h"
#include "platform/rtf/RtfFormat.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Groups nested deeper than this are counted in fOverflow and their content is dropped, so the
// stack never holds more than this many levels.
constexpr size_t kMaxDepth = 256;
// Only this many characters of a field instruction are kept, enough for its start to give a
// HYPERLINK target.
constexpr int kMaxFieldInstruction = 4096;
// Control words longer than this are read through but treated as unknown.
constexpr int kMaxWordLength = 32;

enum class TWord {
  Unknown,
  // destinations
  Fonttbl,
  Colortbl,
  Field,
  Fldinst,
  Fldrslt,
  ListText,
  SkippedDest,
  // document
  Ansi,
  Mac,
  Pc,
  Pca,
  Ansicpg,
  Fcharset,
  Red,
  Green,
  Blue,
  Bin,
  Uc,
  U,
  // characters
  F,
  Fs,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  Strike,
  Cf,
  Highlight,
  Plain,
  // paragraphs
  Pard,
  Ql,
  Qc,
  Qr,
  Qj,
  Li,
  Ri,
  Fi,
  Sb,
  Sa,
  Ls,
  // text
  Par,
  Line,
  Tab,
  Bullet,
  Endash,
  Emdash,
  Lquote,
  Rquote,
  Ldblquote,
  Rdblquote,
  Emspace,
  Enspace,
};

// The map is built once, on first use. Its keys view string literals, which last for the whole
// program.
const std::unordered_map<std::string_view, TWord>& Words() {
  static const std::unordered_map<std::string_view, TWord> words = [] {
    std::unordered_map<std::string_view, TWord> w{
        {"fonttbl", TWord::Fonttbl},
        {"colortbl", TWord::Colortbl},
        {"field", TWord::Field},
        {"fldinst", TWord::Fldinst},
        {"fldrslt", TWord::Fldrslt},
        {"pntext", TWord::ListText},
        {"listtext", TWord::ListText},
        {"ansi", TWord::Ansi},
        {"mac", TWord::Mac},
        {"pc", TWord::Pc},
        {"pca", TWord::Pca},
        {"ansicpg", TWord::Ansicpg},
        {"fcharset", TWord::Fcharset},
        {"red", TWord::Red},
        {"green", TWord::Green},
        {"blue", TWord::Blue},
        {"bin", TWord::Bin},
        {"uc", TWord::Uc},
        {"u", TWord::U},
        {"f", TWord::F},
        {"fs", TWord::Fs},
        {"b", TWord::Bold},
        {"i", TWord::Italic},
        {"ulnone", TWord::UnderlineNone},
        {"strike", TWord::Strike},
        {"striked", TWord::Strike},
        {"cf", TWord::Cf},
        {"highlight", TWord::Highlight},
        {"cb", TWord::Highlight},
        {"chcbpat", TWord::Highlight},
        {"plain", TWord::Plain},
        {"pard", TWord::Pard},
        {"ql", TWord::Ql},
        {"qc", TWord::Qc},
        {"qr", TWord::Qr},
        {"qj", TWord::Qj},
        {"li", TWord::Li},
        {"ri", TWord::Ri},
        {"fi", TWord::Fi},
        {"sb", TWord::Sb},
        {"sa", TWord::Sa},
        {"ls", TWord::Ls},
        {"par", TWord::Par},
        {"sect", TWord::Par},
        {"page", TWord::Par},
        {"row", TWord::Par},
        {"line", TWord::Line},
        {"tab", TWord::Tab},
        {"cell", TWord::Tab},
        {"bullet", TWord::Bullet},
        {"endash", TWord::Endash},
        {"emdash", TWord::Emdash},
        {"lquote", TWord::Lquote},
        {"rquote", TWord::Rquote},
        {"ldblquote", TWord::Ldblquote},
        {"rdblquote", TWord::Rdblquote},
        {"emspace", TWord::Emspace},
        {"enspace", TWord::Enspace},
    };
    // Every underline style reads as a plain underline.
    for (const char* u : {"ul", "uld", "uldb", "ulw", "ulwave", "ulth", "uldash", "uldashd", "uldashdd", "ulhwave",
                          "ulldash", "ulthd", "ulthdash", "ulthldash", "ulthdashd", "ulthdashdd", "ululdbwave"})
      w.emplace(u, TWord::Underline);
    // Destinations whose content is not text of the document.
    for (const char* d : {"stylesheet",
                          "info",
                          "pict",
                          "object",
                          "header",
                          "headerl",
                          "headerr",
                          "headerf",
                          "footer",
                          "footerl",
                          "footerr",
                          "footerf",
                          "footnote",
                          "listtable",
                          "listoverridetable",
                          "rsidtbl",
                          "generator",
                          "xmlnstbl",
                          "themedata",
                          "colorschememapping",
                          "latentstyles",
                          "datastore",
                          "pn",
                          "revtbl",
                          "filetbl",
                          "nonshppict",
                          "shppict",
                          "annotation",
                          "atnid",
                          "atnauthor",
                          "author",
                          "operator",
                          "title",
                          "subject",
                          "keywords",
                          "comment",
                          "doccomm",
                          "bkmkstart",
                          "bkmkend",
                          "xe",
                          "tc",
                          "txe",
                          "pgdsctbl",
                          "defchp",
                          "defpap",
                          "mmathPr",
                          "fchars",
                          "lchars",
                          "template",
                          "userprops",
                          "company",
                          "manager",
                          "category",
                          "buptim",
                          "creatim",
                          "printim",
                          "revtim",
                          "fldtype",
                          "sp",
                          "shpinst",
                          "shptxt",
                          "do",
                          "ftnsep",
                          "ftnsepc",
                          "ftncn",
                          "aftnsep",
                          "aftnsepc",
                          "aftncn",
                          "private",
                          "objdata",
                          "result",
                          "pgptbl",
                          "protusertbl",
                          "wgrffmtfilter",
                          "docvar"})
      w.emplace(d, TWord::SkippedDest);
    return w;
  }();
  return words;
}

enum class TDest { Text, FontTable, ColorTable, FieldInst, Skip };

// OpenGroup copies the enclosing group's state, so properties set inside a group end with that
// group.
struct TGroup {
  TDest Dest = TDest::Text;
  TRtfCharProps Props;
  int FontCodePage = 0; // the current font's; 0: the document's
  int UnicodeSkip = 1;  // \ucN
  QString FieldUrl;     // the link of the \field this group is, once its instruction closed
  bool Star = false;    // \* seen: a destination the reader does not take is passed over
};

struct TFont {
  QString Name;
  int CodePage = 0;
};

// The target of a field instruction HYPERLINK "url"; empty for any other field.
QString HyperlinkOf(const QString& Instruction) {
  const QString t = Instruction.trimmed();
  static const QString kWord = QStringLiteral("HYPERLINK");
  if (!t.startsWith(kWord, Qt::CaseInsensitive)) return QString();
  const QString rest = t.mid(kWord.size()).trimmed();
  // A quoted target ends at the next quote, or at the end if that quote is missing: HYPERLINK "a
  // b" gives a b.
  if (rest.startsWith(u'"')) {
    const qsizetype end = rest.indexOf(u'"', 1);
    return end < 0 ? rest.mid(1) : rest.mid(1, end - 1);
  }
  if (rest.startsWith(u'\\')) return QString(); // a switch: a place inside the document
  // An unquoted target ends at the first space.
  const qsizetype end = rest.indexOf(u' ');
  return end < 0 ? rest : rest.left(end);
}

// Run takes each character in turn. Bytes from \'hh collect in fBytes until a token of another
// kind arrives. Text collects in runs of equal character properties until \par or the end, when
// FlushParagraph writes the paragraph.
class TRtfReader {
public:
  TRtfReader(const QString& Text, QTextDocument& Doc) : s(Text), n(Text.size()), fCursor(&Doc) {
    // Reserving kMaxDepth entries means pushing a group never reallocates.
    fStack.reserve(kMaxDepth);
  }

  void Run() {
    while (i < n) {
      const char16_t c = s[i++].unicode();
      if (c == u'{') {
        OpenGroup();
      } else if (c == u'}') {
        // Text after the outermost group's closing brace is not read.
        if (CloseGroup()) break;
      } else if (c == u'\\') {
        ControlWord();
      } else if (c != u'\r' && c != u'\n') {
        Char(c);
      }
    }
    // Pending bytes, a lone high surrogate and the last paragraph's runs are written out. A last
    // paragraph with no text adds no block.
    FlushBytes();
    ResolveSurrogate();
    if (!fRuns.empty()) FlushParagraph();
  }

private:
  TGroup& Top() { return fStack.back(); }

  // Any write access marks the properties as changed, so AppendUnit compares them before the next
  // character.
  TRtfCharProps& Props() {
    fPropsChanged = true;
    return Top().Props;
  }

  void OpenGroup() {
    FlushBytes();
    fSkipFallback = 0;
    // Once one group is past the limit, every group inside it is counted too, so each matching '}'
    // closes against the count.
    if (fOverflow > 0 || fStack.size() >= kMaxDepth) {
      ++fOverflow;
      return;
    }
    // The new group inherits all of its parent's state except the \* mark, which applies only to
    // the group it was read in.
    TGroup group = fStack.empty() ? TGroup() : Top();
    group.Star = false;
    fStack.push_back(std::move(group));
  }

  // True when the outermost group closed.
  bool CloseGroup() {
    FlushBytes();
    fSkipFallback = 0;
    if (fOverflow > 0) {
      --fOverflow;
      return false;
    }
    // A '}' with no group open ends the reading.
    if (fStack.empty()) return true;
    const TGroup closed = std::move(fStack.back());
    fStack.pop_back();
    fPropsChanged = true;
    // The font table's last entry may lack its ';', and closing the table keeps that entry.
    if (closed.Dest == TDest::FontTable && !fFontName.isEmpty()) FinishFont();
    if (fStack.empty()) return true;
    // Closing the instruction hands its link to the \field group. The field's later {\fldrslt ...}
    // group copies the link on opening and turns it into the Href of its text.
    if (closed.Dest == TDest::FieldInst && Top().Dest != TDest::FieldInst) Top().FieldUrl = HyperlinkOf(fInstruction);
    return false;
  }

  static bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
  static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
  static int HexValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }

  void ControlWord() {
    if (i >= n) return;
    const char16_t c = s[i].unicode();
    if (!IsLetter(c)) {
      ++i;
      ControlSymbol(c);
      return;
    }
    char word[kMaxWordLength];
    int length = 0;
    bool tooLong = false;
    for (; i < n && IsLetter(s[i].unicode()); ++i) {
      if (length < kMaxWordLength)
        word[length++] = static_cast<char>(s[i].unicode());
      else
        tooLong = true;
    }
    bool hasParam = false, negative = false;
    long long value = 0;
    // A '-' counts only when a digit follows it; otherwise the word has no parameter and the '-'
    // is read as text.
    if (i + 1 < n && s[i] == u'-' && IsDigit(s[i + 1].unicode())) {
      negative = true;
      ++i;
    }
    for (; i < n && IsDigit(s[i].unicode()); ++i) {
      hasParam = true;
      value = std::min<long long>(value * 10 + (s[i].unicode() - u'0'), 1LL + INT_MAX);
    }
    // One space after a word is its delimiter, not text.
    if (i < n && s[i] == u' ') ++i;
    if (negative) value = -value;
    const int param = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    TWord w = TWord::Unknown;
    // A word cut at the buffer's length could match a shorter known word, so it stays Unknown.
    if (!tooLong) {
      const auto it = Words().find(std::string_view(word, length));
      if (it != Words().end()) w = it->second;
    }
    Word(w, hasParam, param);
  }

  void ControlSymbol(char16_t c) {
    switch (c) {
    case u'\'': {
      // \'hh needs two hex digits. With fewer, only the quote is consumed and whatever follows is
      // read as text.
      const int hi = i < n ? HexValue(s[i].unicode()) : -1;
      const int lo = i + 1 < n ? HexValue(s[i + 1].unicode()) : -1;
      if (hi < 0 || lo < 0) return;
      i += 2;
      Byte(static_cast<char>(hi * 16 + lo));
      return;
    }
    case u'\\':
    case u'{':
    case u'}':
      Char(c);
      return;
    case u'~':
      Char(0x00A0);
      return;
    case u'_':
      Char(0x2011);
      return;
    case u'*':
      // A \* inside a group past the limit has no group to mark.
      if (fOverflow == 0 && !fStack.empty()) Top().Star = true;
      return;
    case u'\r':
    case u'\n':
      Word(TWord::Par, false, 0);
      return;
    default:
      Char(0);
      return; // an optional hyphen and the like: nothing shown, but a character
    }
  }

  void Word(TWord w, bool hasParam, int param) {
    FlushBytes();
    // The N bytes of \binN are skipped before any other check, even in skipped or overflowed
    // groups, so none of them is read as a brace or a word. The skip is capped at the text's end,
    // and a missing or non-positive N skips nothing.
    if (w == TWord::Bin) {
      if (hasParam && param > 0) i += std::min<qsizetype>(param, n - i);
      return;
    }
    if (fOverflow > 0 || fStack.empty()) return;
    if (fSkipFallback > 0 && w != TWord::U) {
      --fSkipFallback;
      return;
    }
    TGroup& g = Top();
    if (g.Dest == TDest::Skip) return;
    // A \* destination is taken only for \fldinst; any other word after \*, even a known one,
    // makes the group skipped.
    if (g.Star) {
      g.Star = false;
      if (w != TWord::Fldinst) {
        g.Dest = TDest::Skip;
        return;
      }
    }
    // \b and \b1 turn a property on, and \b0 turns it off.
    const bool on = !hasParam || param != 0;
    switch (w) {
    case TWord::Unknown:
    case TWord::Bin:
      return;
    case TWord::Fonttbl:
      g.Dest = TDest::FontTable;
      fFontName.clear();
      return;
    case TWord::Colortbl:
      g.Dest = TDest::ColorTable;
      fColors.clear();
      fColorSet = false;
      fRed = fGreen = fBlue = 0;
      return;
    case TWord::Field:
      g.FieldUrl.clear();
      return;
    case TWord::Fldinst:
      g.Dest = TDest::FieldInst;
      fInstruction.clear();
      return;
    case TWord::Fldrslt:
      g.Dest = TDest::Text;
      if (!g.FieldUrl.isEmpty()) Props().Href = g.FieldUrl;
      return;
    case TWord::ListText:
      // The group's own marker text is dropped, and the paragraph becomes a list item instead.
      fPara.Bullet = true;
      g.Dest = TDest::Skip;
      return;
    case TWord::SkippedDest:
      g.Dest = TDest::Skip;
      return;
    case TWord::Ansi:
      fCodePage = 1252;
      return;
    case TWord::Mac:
      fCodePage = 10000;
      return;
    case TWord::Pc:
      fCodePage = 437;
      return;
    case TWord::Pca:
      fCodePage = 850;
      return;
    case TWord::Ansicpg:
      // \ansicpg0, or any non-positive page, keeps the current page.
      if (param > 0) fCodePage = param;
      return;
    case TWord::Fcharset:
      if (g.Dest == TDest::FontTable) fFontCodePage = CodePageOfCharset(param);
      return;
    case TWord::Red:
    case TWord::Green:
    case TWord::Blue: {
      if (g.Dest != TDest::ColorTable) return;
      int& part = w == TWord::Red ? fRed : w == TWord::Green ? fGreen : fBlue;
      // Each component is clamped to 0..255 and marks the entry as set. An entry with no component
      // set stays invalid.
      part = std::clamp(param, 0, 255);
      fColorSet = true;
      return;
    }
    case TWord::Uc:
      g.UnicodeSkip = hasParam ? std::max(param, 0) : 1;
      return;
    case TWord::U: {
      const char16_t c =
          !hasParam || param < -32768 || param > 65535 ? char16_t(0xFFFD) : static_cast<char16_t>(param & 0xFFFF);
      EmitChar(c);
      // The next UnicodeSkip characters, bytes or control words form the fallback and are passed
      // over.
      fSkipFallback = g.UnicodeSkip;
      return;
    }
    case TWord::F:
      // In the font table, \fN opens a new entry, finishing the one before it if it has a name.
      if (g.Dest == TDest::FontTable) {
        if (!fFontName.isEmpty()) FinishFont();
        fFontNumber = param;
        fFontCodePage = 0;
        return;
      }
      if (const auto it = fFonts.find(param); it != fFonts.end()) {
        Props().Family = it->second.Name;
        g.FontCodePage = it->second.CodePage;
      } else {
        Props().Family.clear();
        g.FontCodePage = 0;
      }
      return;
    case TWord::Fs:
      // \fs0, or a negative or missing size, gives 0, which means the document's size. Larger
      // sizes are capped.
      Props().HalfPoints = hasParam && param > 0 ? std::min(param, kRtfMaxHalfPoints) : 0;
      return;
    case TWord::Bold:
      Props().Bold = on;
      return;
    case TWord::Italic:
      Props().Italic = on;
      return;
    case TWord::Underline:
      Props().Underline = on;
      return;
    case TWord::UnderlineNone:
      Props().Underline = false;
      return;
    case TWord::Strike:
      Props().Strike = on;
      return;
    case TWord::Cf:
      Props().Color = ColorAt(param);
      return;
    case TWord::Highlight:
      Props().Highlight = ColorAt(param);
      return;
    case TWord::Plain: {
      // \plain resets the character properties but keeps the link, so the text of a field's result
      // stays linked after it.
      const QString href = g.Props.Href;
      Props() = TRtfCharProps();
      g.Props.Href = href;
      g.FontCodePage = 0;
      return;
    }
    case TWord::Pard:
      fPara = TRtfParaProps();
      return;
    case TWord::Ql:
      fPara.Align = TRtfAlign::Left;
      return;
    case TWord::Qc:
      fPara.Align = TRtfAlign::Center;
      return;
    case TWord::Qr:
      fPara.Align = TRtfAlign::Right;
      return;
    case TWord::Qj:
      fPara.Align = TRtfAlign::Justify;
      return;
    case TWord::Li:
      fPara.LeftIndent = Twips(param);
      return;
    case TWord::Ri:
      fPara.RightIndent = Twips(param);
      return;
    case TWord::Fi:
      fPara.FirstIndent = Twips(param);
      return;
    case TWord::Sb:
      fPara.SpaceBefore = Twips(param);
      return;
    case TWord::Sa:
      fPara.SpaceAfter = Twips(param);
      return;
    case TWord::Ls:
      // Any positive list number makes a bullet; which list it names is not kept.
      if (param > 0) fPara.Bullet = true;
      return;
    case TWord::Par:
      // A paragraph end outside text is ignored. A held high surrogate becomes U+FFFD first, so it
      // never pairs across paragraphs.
      if (g.Dest != TDest::Text) return;
      ResolveSurrogate();
      FlushParagraph();
      return;
    case TWord::Line:
      // U+2028 breaks the line within the block.
      EmitChar(0x2028);
      return;
    case TWord::Tab:
      EmitChar(u'\t');
      return;
    case TWord::Bullet:
      EmitChar(0x2022);
      return;
    case TWord::Endash:
      EmitChar(0x2013);
      return;
    case TWord::Emdash:
      EmitChar(0x2014);
      return;
    case TWord::Lquote:
      EmitChar(0x2018);
      return;
    case TWord::Rquote:
      EmitChar(0x2019);
      return;
    case TWord::Ldblquote:
      EmitChar(0x201C);
      return;
    case TWord::Rdblquote:
      EmitChar(0x201D);
      return;
    case TWord::Emspace:
      EmitChar(0x2003);
      return;
    case TWord::Enspace:
      EmitChar(0x2002);
      return;
    }
  }

  static int Twips(int Value) { return std::clamp(Value, -kRtfMaxTwips, kRtfMaxTwips); }

  QColor ColorAt(int Index) const {
    // \cf0 takes the table's first entry, which is usually invalid and so gives no colour. An
    // index past the table also gives none.
    return Index >= 0 && static_cast<size_t>(Index) < fColors.size() ? fColors[Index] : QColor();
  }

  int CodePage() { return Top().FontCodePage ? Top().FontCodePage : fCodePage; }

  // A plain character or a control symbol standing for one.
  void Char(char16_t c) {
    // Pending bytes come before this character in the text, so they are emitted first.
    FlushBytes();
    if (fOverflow > 0 || fStack.empty()) return;
    if (fSkipFallback > 0) {
      --fSkipFallback;
      return;
    }
    // A zero character is dropped here, after it has counted toward the fallback.
    if (c) EmitChar(c);
  }

  // A byte of 8-bit text; consecutive ones are decoded together (two-byte code pages).
  void Byte(char b) {
    // Bytes in a skipped group are dropped at once rather than decoded.
    if (fOverflow > 0 || fStack.empty() || Top().Dest == TDest::Skip) return;
    if (fSkipFallback > 0) {
      --fSkipFallback;
      return;
    }
    // The first byte of a sequence fixes its code page, so the two bytes of a double-byte
    // character decode together.
    if (fBytes.isEmpty()) fBytesCodePage = CodePage();
    fBytes += b;
  }

  void FlushBytes() {
    if (fBytes.isEmpty()) return;
    const QString text = fPages.Decode(fBytesCodePage, fBytes);
    fBytes.clear();
    // Decoded characters go through EmitChar like any others, so bytes inside font names reach the
    // font table.
    for (const QChar c : text)
      EmitChar(c.unicode());
  }

  void EmitChar(char16_t c) {
    switch (Top().Dest) {
    case TDest::Skip:
      return;
    case TDest::ColorTable:
      // A ';' ends a colour entry; any other character in the table is ignored.
      if (c == u';') FinishColor();
      return;
    case TDest::FontTable:
      if (c == u';')
        FinishFont();
      else if (fFontName.size() < kRtfMaxFontName)
        fFontName += QChar(c);
      return;
    case TDest::FieldInst:
      // Only the first kMaxFieldInstruction characters of an instruction are kept.
      if (fInstruction.size() < kMaxFieldInstruction) fInstruction += QChar(c);
      return;
    case TDest::Text:
      AppendText(c);
      return;
    }
  }

  void AppendText(char16_t c) {
    // A held high surrogate is appended only together with a low surrogate that follows it.
    // Otherwise it becomes U+FFFD, and the current character is taken on its own.
    if (fHighSurrogate) {
      const char16_t high = fHighSurrogate;
      fHighSurrogate = 0;
      if (QChar::isLowSurrogate(c)) {
        AppendUnit(high);
        AppendUnit(c);
        return;
      }
      AppendUnit(0xFFFD);
    }
    if (QChar::isHighSurrogate(c)) {
      fHighSurrogate = c;
      return;
    }
    // A low surrogate on its own becomes U+FFFD. Other characters pass only if IsRtfTextChar
    // allows them.
    if (QChar::isLowSurrogate(c)) c = 0xFFFD;
    if (IsRtfTextChar(c)) AppendUnit(c);
  }

  void ResolveSurrogate() {
    // After the last group has closed there is no format to append with, so the held surrogate is
    // dropped.
    if (!fHighSurrogate || fStack.empty()) return;
    fHighSurrogate = 0;
    AppendUnit(0xFFFD);
  }

  void AppendUnit(char16_t c) {
    // A new run starts only when the properties changed and differ from the last run's. For
    // example, {\b x}{\b y} makes one bold run, xy.
    if (fPropsChanged || fRuns.empty()) {
      fPropsChanged = false;
      if (fRuns.empty() || !(fRuns.back().first == Top().Props)) fRuns.emplace_back(Top().Props, QString());
    }
    fRuns.back().second += QChar(c);
  }

  void FinishFont() {
    const QString name = fFontName.trimmed();
    fFontName.clear();
    // The name is trimmed, and a font number seen again replaces its earlier entry.
    fFonts[fFontNumber] = TFont{name, fFontCodePage};
  }

  void FinishColor() {
    // A ';' with no components before it adds an invalid colour. So
    // \colortbl;\red255\green0\blue0; gives [none, red], and \cf1 is red.
    fColors.push_back(fColorSet ? QColor(fRed, fGreen, fBlue) : QColor());
    fColorSet = false;
    fRed = fGreen = fBlue = 0;
  }

  void FlushParagraph() {
    const QTextBlockFormat format = BlockFormatOf(fPara);
    // The first paragraph takes the block that the cleared document already has, and later
    // paragraphs each add a block, so no empty block leads the document.
    if (fBlocks > 0)
      fCursor.insertBlock(format);
    else
      fCursor.setBlockFormat(format);
    for (const auto& [props, text] : fRuns)
      fCursor.insertText(text, CharFormatOf(props));
    // Consecutive bullet paragraphs join one list. A paragraph without a bullet between them makes
    // the next bullet start a new list.
    if (fPara.Bullet) {
      if (fList && fLastBullet)
        fList->add(fCursor.block());
      else
        fList = fCursor.createList(QTextListFormat::ListDisc);
    }
    fLastBullet = fPara.Bullet;
    fRuns.clear();
    // The next paragraph's first character must start a fresh run.
    fPropsChanged = true;
    ++fBlocks;
  }

  // This is a reference to the caller's text, so the reader must not outlive it.
  const QString& s;
  const qsizetype n;
  // The next character to read. It only moves forward, so reading takes time linear in the text.
  qsizetype i = 0;
  QTextCursor fCursor;
  std::vector<TGroup> fStack;
  int fOverflow = 0; // groups open beyond the depth limit
  int fSkipFallback = 0;
  char16_t fHighSurrogate = 0;
  // The document's code page, set by \ansi, \mac, \pc, \pca or \ansicpg.
  int fCodePage = 1252;
  TRtfCodePages fPages;
  QByteArray fBytes;
  int fBytesCodePage = 1252;
  std::unordered_map<int, TFont> fFonts;
  // The font table entry being read: its number and the code page its \fcharset gave.
  int fFontNumber = 0, fFontCodePage = 0;
  QString fFontName;
  std::vector<QColor> fColors;
  int fRed = 0, fGreen = 0, fBlue = 0;
  bool fColorSet = false;
  QString fInstruction;
  // Paragraph properties are not kept per group, so a '}' does not undo them.
  TRtfParaProps fPara;
  std::vector<std::pair<TRtfCharProps, QString>> fRuns;
  bool fPropsChanged = true;
  int fBlocks = 0;
  // The list that the last bullet paragraph joined.
  QTextList* fList = nullptr;
  bool fLastBullet = false;
};

} // namespace

void RtfToDocument(const QString& Rtf, QTextDocument& Doc) {
  const bool undo = Doc.isUndoRedoEnabled();
  // Undo is off while the content is replaced, so neither the clear nor the inserts are recorded.
  // The earlier setting is restored afterwards.
  Doc.setUndoRedoEnabled(false);
  Doc.clear();
  qsizetype start = 0;
  // Leading white space is passed over only to detect RTF. The reader still gets the whole text,
  // and it ignores white space that comes before the first group.
  while (start < Rtf.size() && Rtf[start].isSpace())
    ++start;
  if (QStringView(Rtf).mid(start).startsWith(u"{\\rtf"))
    TRtfReader(Rtf, Doc).Run();
  else
    Doc.setPlainText(Rtf);
  Doc.setUndoRedoEnabled(undo);
}

QString RtfToPlainText(const QString& Rtf) {
  QTextDocument doc;
  RtfToDocument(Rtf, doc);
  return doc.toPlainText();
}
