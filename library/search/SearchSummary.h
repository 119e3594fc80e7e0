// The summary of a search: what was found, per list and per feature set, as the title's text, a comment, and
// the lines of the summary box's mark-up with links to the lists. Names put into the mark-up are escaped, so
// a set named with "_" shows as written and its link still names it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TXMLElement;

// The address that ends the comment when nothing was found.
inline const QString kSearchSupportAddress = QStringLiteral("support@velmora.example");

struct TSearchSummaryInput {
  std::vector<TXMLElement*> hits;
  TXMLElement* nilMovie = nullptr;      // never counted
  // Whether the animations or pictures list shows an item (a group or an album holds it): an animation or picture
  // that none shows is not counted, as the summary's lines lead to those lists. Every item counts without it.
  std::function<bool(TXMLElement*)> listed;
  TXMLElement* presentations = nullptr; // the presentations counted
  TXMLElement* features = nullptr;      // FEATURES: each FEATURE gets FOUND
  bool favoritesOnly = false;           // the favourites filter is on
  bool hasAnimations = true, hasPictures = true;
  QString summaryTemplate, favoritesTemplate; // %0..%2 shown counts; the favourites one %3..%5 the others
  QString featureLabel;                       // the feature-set label's text
  std::function<bool(TXMLElement*)> isFavorite;
  std::function<QString(const QString&)> xlate;
  std::function<QString(TXMLElement*)> displayName; // a FEATURE's shown name
};

struct TSearchSummary {
  bool found = false;
  QString summary, comment;
  QStringList lines;
};

TSearchSummary BuildSearchSummary(const TSearchSummaryInput& in);

// TSearchSummaryInput::listed for lists of groups (the animation groups, the picture groups; nil for none): an
// item that a member of some group names (the same element name and Name, without regard to case), or a picture
// of an album.
std::function<bool(TXMLElement*)> ListedItems(const std::vector<const TXMLElement*>& groupLists);

// A summary line whose count is 0 keeps its texts but loses its link.
QString DropSummaryLink(const QString& line);

enum class TSummaryLink { Animations, Pictures, Presentations, FavoritesOff, FavoritesOn, FeatureSet };
// What a summary link leads to (the presentations line's link is the feature-set label); for FeatureSet, name
// receives the set's display name.
TSummaryLink SummaryLinkTarget(const QString& link, const QString& featureLabel,
                               const std::function<QString(const QString&)>& xlate, QString& name);
