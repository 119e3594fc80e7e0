// The session preview page without its window: which log children get a panel, how high a panel is, and the
// queue that turns bursts of refresh requests into one rebuild.
#pragma once

#include <optional>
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
int PreviewPanelHeight(int notesHeight, std::optional<int> pictureHeight, int border, int panelHeight,
                       int notesBoxHeight);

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
