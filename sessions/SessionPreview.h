// The session preview page without its window: which log children get a panel, how high a panel is, where each
// panel lies and which lie near the view, and the queue that turns bursts of refresh requests into one rebuild.
#pragma once

#include <optional>
#include <utility>
#include <vector>

class TXMLElement;
class TXMLGoing;

// The session around a location: its start marker (searched backwards from the location, or from the last
// child without one; nothing when none) and the children that get a panel, from the start marker (the first
// child without one) to the first end marker, those excluded from the report left out. An open session
// (a start marker and no end marker met) ends with the tentative end marker.
struct TSessionPreviewWalk {
  TXMLElement* start = nullptr;
  std::vector<TXMLElement*> children;
};
TSessionPreviewWalk SessionPreviewWalk(const TXMLElement* log, const TXMLElement* location, TXMLElement* tentativeEnd);

// A panel's height: the notes' height, or the picture's when it is visible and higher (the notes box's border
// then counts -3 times instead of 3 times), and what the panel holds besides its notes box.
int PreviewPanelHeight(int notesHeight, std::optional<int> pictureHeight, int border, int besidesNotes);

// The panels' places, one below the other from a top: each child's top and height. A session may hold thousands
// of children; only those near the view (in it, or within a view's height above or below it) have a panel.
class TPreviewPlaces {
public:
  void Clear(int top);
  void Add(TXMLElement* child, int height);
  int Count() const { return int(fPlaces.size()); }
  // The child placed at an index; nothing once it went (until the next rebuild places the children anew).
  TXMLElement* Child(int i) const { return fPlaces[size_t(i)].child; }
  int Top(int i) const { return fPlaces[size_t(i)].top; }
  int Height(int i) const { return fPlaces[size_t(i)].height; }
  // Where the last place ends (the top given when there are none).
  int Bottom() const { return fPlaces.empty() ? fTop : fPlaces.back().top + fPlaces.back().height; }
  // The indices near a view of that height scrolled to viewTop: from the first to one past the last.
  std::pair<int, int> Near(int viewTop, int viewHeight) const;
  // Whether the place at an index lies in the view (not only near it).
  bool InView(int i, int viewTop, int viewHeight) const;
  void Forget(const TXMLGoing& going);

private:
  struct TPlace {
    TXMLElement* child = nullptr;
    int top = 0, height = 0;
  };
  std::vector<TPlace> fPlaces;
  int fTop = 0;
};

// The refresh requests waiting for their rebuild: the latest location given and whether only the visible part
// needs it (a request for the whole page is never narrowed by a later one).
class TSessionPreviewQueue {
public:
  struct TRequest {
    TXMLElement* location = nullptr;
    bool onlyVisiblePart = false;
  };
  void Request(TXMLElement* location, bool onlyVisiblePart);
  bool Queued() const { return fQueued; }
  // The queued request, taken for its rebuild; nothing when none is queued.
  std::optional<TRequest> Take();
  // After a rebuild with nothing queued anew, the location is no longer pending.
  void Settle();
  // A location that goes is no longer pending: the rebuild shows the last session.
  void Forget(const TXMLGoing& going);

private:
  TXMLElement* fLocation = nullptr;
  bool fQueued = false, fOnlyVisiblePart = false;
};
