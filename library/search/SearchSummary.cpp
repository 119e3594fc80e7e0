/*
 * Turns the hits of a search into the title bar's summary. BuildSearchSummary counts the animation
 * and picture hits that a list shows, and marks each presentation that is a hit or holds one. It
 * then writes on every FEATURE how many marked presentations it lists, and formats the summary,
 * the comment and the drop-down's mark-up lines. CountLine and DropSummaryLink take the link out
 * of a line whose count is 0. ListedItems builds the test for whether an item is shown, and
 * SummaryLinkTarget maps a clicked link's text back to the translated list names and the FavOff
 * literal that the lines carry.
 */
#include "library/search/SearchSummary.h"

#include "foundation/xml/XMLModel.h"
#include "content/ContentMessages.h"
#include "content/ContentVocabulary.h"
#include "platform/rtl/SysUtils.h"
#include "uikit/controls/DropdownMarkup.h"

#include <QRegularExpression>
#include <QSet>

// The hint is passed through xlate when nothing was found, and the support address is appended
// after its closing blank.
const QString ContentMessages::kNoResultsHint =
    QStringLiteral("Were words spelled correctly? Can you try a different keyword/synonym?\r\n"
                   "Think search should have been successful? Email us with details: ");

namespace {
// Hits, presentations and the members of feature sets are all matched by this one Name attribute.
const QString& kName = cv::Name;
// The attribute written on each FEATURE with the count of counted presentations it lists.
const QString kFound = QStringLiteral("FOUND");

// Keeps every hit of one kind and, apart, the favourites among them, so the summary can show
// either count depending on the favourites filter.
struct TCount {
  int all = 0, favorite = 0;
  void Add(bool isFavorite) {
    ++all;
    if (isFavorite) ++favorite;
  }
};

// %0 takes the count and %1 the escaped name. A zero count loses its link, so an empty list can't
// be opened from the summary, but its texts stay.
QString CountLine(const QString& format, int count, const QString& name) {
  const QString line = Format(format, {count, MarkupEscape(name)});
  return count == 0 ? DropSummaryLink(line) : line;
}
} // namespace

QString DropSummaryLink(const QString& line) {
  // The greedy first group makes the last "_!target_text_" link in the line the one removed. For
  // example "_R3_ _L__!Pictures_Pictures_" gives groups "_R3_ _L_", "Pictures" and "", joined as
  // "_R3_ _L_Pictures". A line without a link comes back unchanged.
  static const QRegularExpression link(QStringLiteral("^(.*)_![^_]*_([^_]*)_(.*)$"));
  const QRegularExpressionMatch m = link.match(line);
  return m.hasMatch() ? m.captured(1) + m.captured(2) + m.captured(3) : line;
}

TSearchSummary BuildSearchSummary(const TSearchSummaryInput& in) {
  TCount animations, pictures, presentations;
  QSet<QString> itemNames, presentationNames;
  for (TXMLElement* hit : in.hits) {
    // Null hits and the nil movie are skipped before any counting or naming.
    if (!hit || hit == in.nilMovie) continue;
    // Without isFavorite nothing is a favourite; without listed every hit counts as shown.
    const bool favorite = in.isFavorite && in.isFavorite(hit);
    const bool shown = !in.listed || in.listed(hit);
    // Only shown MOVIE and Image hits are counted here; a presentation hit is counted below,
    // through the presentations tree.
    if (hit->Name() == cv::MOVIE && shown)
      animations.Add(favorite);
    else if (hit->Name() == cv::Image && shown)
      pictures.Add(favorite);
    // Presentation names are kept as written and matched exactly. Other names are lowered, so that
    // they match a presentation's children below without regard to case.
    if (hit->Name() == cv::PRESENTATION)
      presentationNames.insert(hit->GetAttribute(kName));
    else
      itemNames.insert(hit->GetAttribute(kName).toLower());
  }
  // The presentations marked: a hit itself, or holding a hit; favourites marked apart.
  QSet<QString> marked, markedFavorite;
  if (in.presentations)
    for (int i = 0; i < in.presentations->ElementCount(); ++i) {
      TXMLElement* p = in.presentations->GetElement(i);
      const QString name = p->GetAttribute(kName);
      bool hit = presentationNames.contains(name);
      // A presentation is marked when its own name was a hit, or else when any child names a
      // non-presentation hit; the loop stops at the first match.
      for (int c = 0; !hit && c < p->ElementCount(); ++c)
        hit = itemNames.contains(p->GetElement(c)->GetAttribute(kName).toLower());
      if (!hit) continue;
      // The favourite test is made on the presentation itself, not on the hit that marked it.
      const bool favorite = in.isFavorite && in.isFavorite(p);
      presentations.Add(favorite);
      marked.insert(name);
      if (favorite) markedFavorite.insert(name);
    }
  // Under the favourites filter only favourite presentations count toward the feature sets.
  const QSet<QString>& counted = in.favoritesOnly ? markedFavorite : marked;
  std::vector<std::pair<TXMLElement*, int>> sets;
  if (in.features)
    for (int i = 0; i < in.features->ElementCount(); ++i) {
      TXMLElement* set = in.features->GetElement(i);
      // Children that are not FEATURE get no FOUND and no summary line.
      if (set->Name() != cv::FEATURE) continue;
      int found = 0;
      for (int c = 0; c < set->ElementCount(); ++c)
        if (counted.contains(set->GetElement(c)->GetAttribute(kName))) ++found;
      // FOUND is written even when it is 0, replacing what an earlier search left.
      set->SetAttribute(kFound, QString::number(found));
      sets.emplace_back(set, found);
    }

  TSearchSummary out;
  // The totals ignore the filter, so a search that found only non-favourites still counts as
  // found.
  if (animations.all + pictures.all + presentations.all == 0) {
    out.summary = QStringLiteral("Sorry, no results matched your search");
    out.comment = in.xlate(ContentMessages::kNoResultsHint) + kSearchSupportAddress;
    return out;
  }
  out.found = true;
  auto shown = [&in](const TCount& c) { return in.favoritesOnly ? c.favorite : c.all; };
  const int a = shown(animations), p = shown(pictures), s = shown(presentations);
  // The favourites template also gets the hidden counts. For example, with 5 animations found of
  // which 2 are favourites, %0 is 2 and %3 is 3.
  out.summary = in.favoritesOnly ? Format(in.favoritesTemplate,
                                          {a, p, s, animations.all - a, pictures.all - p, presentations.all - s})
                                 : Format(in.summaryTemplate, {a, p, s});
  const QString animationsName = in.xlate(QStringLiteral("Animations"));
  const QString picturesName = in.xlate(QStringLiteral("Pictures"));
  // The panels that show results; when the favourites hide all of them, those that hold them as non-favourites.
  const bool onlyOthers = a + p + s == 0;
  QStringList panels;
  if (onlyOthers ? animations.all : a) panels << animationsName;
  if (onlyOthers ? pictures.all : p) panels << picturesName;
  if (onlyOthers ? presentations.all : s) panels << in.xlate(QStringLiteral("Presentations"));
  out.comment = Format(in.xlate(onlyOthers ? QStringLiteral("Results found as non-favorites in the %s panel")
                                           : QStringLiteral("Results found in the %s panel")),
                       {panels.join(u'/')});

  // %1:s appears twice, as the link's target after "_!" and as its shown text. DropSummaryLink and
  // SummaryLinkTarget both rely on this form.
  const QString listLine = QStringLiteral("_R%0:d_ _L__!%1:s_%1:s_");
  // Animations and pictures get a line only when their views are available; the presentations line
  // is always there.
  if (in.hasAnimations) out.lines << CountLine(listLine, a, animationsName);
  if (in.hasPictures) out.lines << CountLine(listLine, p, picturesName);
  out.lines << CountLine(listLine + QStringLiteral(" with:"), s, in.featureLabel);
  // One line per FEATURE in tree order, named by displayName and linked when its count is above 0.
  for (const auto& [set, found] : sets)
    out.lines << CountLine(QStringLiteral("_R _ _L__R%0:d_ _i_in _!%1:s_%1:s_"), found, in.displayName(set));
  // Shown only when the filter actually hid some hits.
  if (in.favoritesOnly && (a < animations.all || p < pictures.all || s < presentations.all))
    out.lines << QStringLiteral("To see more matches, _!FavOff_turn favorites off_ ");
  return out;
}

// Returns a test for whether an item is listed. Null group lists are skipped, and the members'
// keys are gathered once and moved into the returned test.
std::function<bool(TXMLElement*)> ListedItems(const std::vector<const TXMLElement*>& groupLists) {
  // Keyed by element name and Name, gathered once for all the hits.
  const auto key = [](const TXMLElement* e) { return (e->Name() + u'\\' + e->GetAttributeEx(kName)).toLower(); };
  QSet<QString> members;
  for (const TXMLElement* groups : groupLists)
    for (int g = 0; groups && g < groups->ElementCount(); ++g)
      for (int i = 0; i < groups->GetElement(g)->ElementCount(); ++i)
        members.insert(key(groups->GetElement(g)->GetElement(i)));
  return [members = std::move(members), key](TXMLElement* item) {
    // A picture whose owner is an ALBUM is listed whatever the groups hold.
    const auto* owner = dynamic_cast<const TXMLElement*>(item->Owner());
    return (owner && SameText(owner->Name(), cv::ALBUM)) || members.contains(key(item));
  };
}

// The link is unescaped and compared in order: list names, the feature-set label, then the two
// favourites literals. name is written only in the FeatureSet case.
TSummaryLink SummaryLinkTarget(const QString& link, const QString& featureLabel,
                               const std::function<QString(const QString&)>& xlate, QString& name) {
  const QString text = MarkupUnescape(link);
  if (text == xlate(QStringLiteral("Animations"))) return TSummaryLink::Animations;
  if (text == xlate(QStringLiteral("Pictures"))) return TSummaryLink::Pictures;
  if (text == xlate(QStringLiteral("Presentations")) || text == featureLabel) return TSummaryLink::Presentations;
  if (text == QLatin1String("FavOff")) return TSummaryLink::FavoritesOff;
  if (text == QLatin1String("FavOn")) return TSummaryLink::FavoritesOn;
  name = text;
  return TSummaryLink::FeatureSet;
}
