// The RTF writer: 7-bit text (everything past ASCII as \uN?), fonts and colours in the order of first
// use, one group per run that differs from the document's defaults, links as HYPERLINK fields.
#include "platform/rtf/RtfCodec.h"
#include "platform/rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

namespace {

// One piece of text with the character properties it is written with; the constructor keeps
// neighbouring runs with equal Props merged into one.
struct TRun {
  TRtfCharProps Props;
  QString Text;
};

// A text block's paragraph properties and its runs, in document order, ready for Write.
struct TParagraph {
  TRtfParaProps Props;
  std::vector<TRun> Runs;
};

// Lone surrogates become U+FFFD, as the reader makes them; characters the reader leaves out go.
QString WritableText(const QString& Text) {
  QString out;
  out.reserve(Text.size());
  for (qsizetype k = 0; k < Text.size(); ++k) {
    const char16_t c = Text[k].unicode();
    // A valid high-low pair is copied whole and k steps past the low half, so only a surrogate
    // without its partner reaches the next branch.
    if (QChar::isHighSurrogate(c) && k + 1 < Text.size() && QChar::isLowSurrogate(Text[k + 1].unicode())) {
      out += Text[k];
      out += Text[++k];
    } else if (QChar::isSurrogate(c)) {
      out += QChar(0xFFFD);
    } else if (IsRtfTextChar(c)) {
      out += QChar(c);
    }
  }
  return out;
}

// A font name as the reader gives it back: no separator, bounded, trimmed.
QString WritableFontName(const QString& Name) {
  QString name;
  for (const QChar c : Name)
    if (IsRtfTextChar(c.unicode()) && c != u';') name += c;
  return name.left(kRtfMaxFontName).trimmed();
}

// A link target as a field instruction's quoted argument.
QString WritableUrl(const QString& Url) {
  QString url;
  for (const QChar c : Url)
    if (IsRtfTextChar(c.unicode())) url += c == u'"' ? QStringLiteral("%22") : QString(c);
  return url;
}

void AppendEscaped(QString& Out, const QString& Text) {
  for (const QChar ch : Text) {
    const char16_t c = ch.unicode();
    if (c == u'\t')
      Out += QLatin1String("\\tab ");
    else if (c == 0x2028)
      Out += QLatin1String("\\line ");
    else if (c == u'\\' || c == u'{' || c == u'}')
      Out += u'\\', Out += ch;
    else if (c >= 0x20 && c < 0x7F)
      Out += ch;
    else
      Out += QLatin1String("\\u") + QString::number(c > 32767 ? int(c) - 65536 : int(c)) + u'?';
  }
}

// Adjacent runs with equal Props are joined, which keeps the output to one group per stretch of
// like formatting.
void AppendRun(std::vector<TRun>& Runs, TRun Run) {
  if (!Runs.empty() && Runs.back().Props == Run.Props)
    Runs.back().Text += Run.Text;
  else
    Runs.push_back(std::move(Run));
}

class TRtfWriter {
public:
  explicit TRtfWriter(const QTextDocument& Doc) {
    for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
      std::vector<TRun> raw;
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        // The font name and URL are cleaned before the first merge, so fragments that differ only
        // in characters dropped here still join.
        TRtfCharProps props = CharPropsOf(it.fragment().charFormat());
        props.Family = WritableFontName(props.Family);
        props.Href = WritableUrl(props.Href);
        AppendRun(raw, {props, it.fragment().text()});
      }
      // Runs that lose all their text go, and their neighbours may then join.
      TParagraph p{ParaPropsOf(b), {}};
      for (TRun& run : raw) {
        // Text is cleaned only after fragments have merged, so a surrogate pair split across two
        // fragments with equal properties is kept as a pair.
        run.Text = WritableText(run.Text);
        if (run.Text.isEmpty()) continue;
        // Fonts and colours are registered only for runs that keep text, so the tables list
        // exactly what WriteRun refers to, in order of first use.
        if (!run.Props.Family.isEmpty() && !fFonts.contains(run.Props.Family)) fFonts << run.Props.Family;
        // Colours are compared by their rgb() value, so two QColors with the same red, green and
        // blue share one table entry.
        for (const QColor& c : {run.Props.Color, run.Props.Highlight})
          if (c.isValid() && !fColors.contains(c.rgb())) fColors << c.rgb();
        AppendRun(p.Runs, std::move(run));
      }
      fParagraphs.push_back(std::move(p));
    }
  }

  QString Write() {
    fOut = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1");
    if (!fFonts.isEmpty()) {
      fOut += QLatin1String("{\\fonttbl");
      for (qsizetype k = 0; k < fFonts.size(); ++k) {
        fOut += QLatin1String("{\\f") + QString::number(k) + u' ';
        AppendEscaped(fOut, fFonts[k]);
        fOut += QLatin1String(";}");
      }
      fOut += u'}';
    }
    if (!fColors.isEmpty()) {
      // The ';' right after \colortbl is an empty first entry for the default colour, so a colour
      // at list index k is table entry k + 1.
      fOut += QLatin1String("{\\colortbl;");
      for (const QRgb c : fColors)
        fOut += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
      fOut += u'}';
    }
    fOut += u'\n';
    for (const TParagraph& p : fParagraphs)
      WriteParagraph(p);
    fOut += u'}';
    return fOut;
  }

private:
  void WriteParagraph(const TParagraph& P) {
    const TRtfParaProps& pp = P.Props;
    fOut += QLatin1String("\\pard");
    if (pp.Align == TRtfAlign::Center) fOut += QLatin1String("\\qc");
    if (pp.Align == TRtfAlign::Right) fOut += QLatin1String("\\qr");
    if (pp.Align == TRtfAlign::Justify) fOut += QLatin1String("\\qj");
    // Values are in twips; a zero measure is left out because zero is the paragraph default after
    // \pard.
    const std::pair<const char*, int> measures[] = {{"\\li", pp.LeftIndent},
                                                    {"\\ri", pp.RightIndent},
                                                    {"\\fi", pp.FirstIndent},
                                                    {"\\sb", pp.SpaceBefore},
                                                    {"\\sa", pp.SpaceAfter}};
    for (const auto& [word, twips] : measures)
      if (twips) fOut += QLatin1String(word) + QString::number(twips);
    // The bullet groups end the preceding control word; without them a space separates it from the
    // first character of text.
    if (pp.Bullet)
      fOut += QLatin1String("{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\bullet}}");
    else
      fOut += u' ';
    // k advances inside the body. Consecutive runs with the same href share one field: runs A
    // (href x), B (href x, bold), C (no href) give one field holding A and B, followed by C.
    for (size_t k = 0; k < P.Runs.size();) {
      const QString& href = P.Runs[k].Props.Href;
      if (href.isEmpty()) {
        WriteRun(P.Runs[k++]);
        continue;
      }
      fOut += QLatin1String("{\\field{\\*\\fldinst{HYPERLINK \"");
      AppendEscaped(fOut, href);
      fOut += QLatin1String("\"}}{\\fldrslt ");
      for (; k < P.Runs.size() && P.Runs[k].Props.Href == href; ++k)
        WriteRun(P.Runs[k]);
      fOut += QLatin1String("}}");
    }
    fOut += QLatin1String("\\par\n");
  }

  // A run inside a link leaves the link to its field.
  void WriteRun(const TRun& Run) {
    // Default properties carrying this run's href. A run equal to it differs from the defaults
    // only by its link, which the field already carries, so it is written without a group.
    TRtfCharProps plain;
    plain.Href = Run.Props.Href;
    if (Run.Props == plain) {
      AppendEscaped(fOut, Run.Text);
      return;
    }
    const TRtfCharProps& p = Run.Props;
    fOut += u'{';
    // indexOf always finds the family, because the constructor registered the font of every run
    // that kept text.
    if (!p.Family.isEmpty()) fOut += QLatin1String("\\f") + QString::number(fFonts.indexOf(p.Family));
    if (p.HalfPoints) fOut += QLatin1String("\\fs") + QString::number(p.HalfPoints);
    if (p.Bold) fOut += QLatin1String("\\b");
    if (p.Italic) fOut += QLatin1String("\\i");
    if (p.Underline) fOut += QLatin1String("\\ul");
    if (p.Strike) fOut += QLatin1String("\\strike");
    // +1 skips the empty first entry of the colour table.
    if (p.Color.isValid()) fOut += QLatin1String("\\cf") + QString::number(fColors.indexOf(p.Color.rgb()) + 1);
    if (p.Highlight.isValid())
      fOut += QLatin1String("\\highlight") + QString::number(fColors.indexOf(p.Highlight.rgb()) + 1);
    fOut += u' ';
    AppendEscaped(fOut, Run.Text);
    fOut += u'}';
  }

  std::vector<TParagraph> fParagraphs;
  QStringList fFonts;
  QList<QRgb> fColors;
  QString fOut;
};

} // namespace

// Collects the document in the constructor, then writes the header, the tables and the paragraphs
// in one pass.
QString DocumentToRtf(const QTextDocument& Doc) {
  return TRtfWriter(Doc).Write();
}
