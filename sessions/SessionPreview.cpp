/*
 * Computes the preview page's layout apart from its window. The walk picks the children that get a
 * panel, the panel height sizes each one, and the places stack them one below the other so the
 * view can find the few to build. The queue gathers refresh requests until a rebuild takes one.
 * Both the places and the queue drop their pointers to log children that are about to go.
 */
#include "sessions/SessionPreview.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionRows.h"
#include "content/ContentVocabulary.h"

#include <algorithm>

namespace {
bool IsMarkerOf(const TXMLElement* child, const QString& type) {
  return IsSessionMarker(child) && SameText(child->GetAttribute(cv::MARKTYPE), type);
}
} // namespace

TSessionPreviewWalk SessionPreviewWalk(const TXMLElement* log, const TXMLElement* location, TXMLElement* tentativeEnd) {
  TSessionPreviewWalk walk;
  const int count = log->ElementCount();
  if (count == 0) return walk;
  // A location that is not found (negative index) makes the search start from the last child, as a
  // null location does.
  const int at = location ? log->IndexOfElement(location) : -1;
  // Without a start marker, the panels begin at the first child.
  int first = 0;
  for (int i = at >= 0 ? at : count - 1; i >= 0; --i)
    if (IsMarkerOf(log->GetElement(i), cv::START)) {
      walk.start = log->GetElement(i);
      first = i;
      break;
    }
  bool ended = false;
  // The end marker still gets its panel unless it is excluded: `ended` is set before the push, so
  // the loop stops only after it.
  for (int i = first; i < count && !ended; ++i) {
    TXMLElement* child = log->GetElement(i);
    ended = IsMarkerOf(child, cv::END);
    if (child->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty()) walk.children.push_back(child);
  }
  // Only an open session gets the tentative end marker; a walk without a start marker never gets
  // it.
  if (walk.start && !ended && tentativeEnd && tentativeEnd->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty())
    walk.children.push_back(tentativeEnd);
  return walk;
}

int PreviewPanelHeight(int notesHeight, std::optional<int> pictureHeight, int border, int besidesNotes) {
  int height = notesHeight, borders = 3;
  // Example: notes 100, picture 120, border 2, besides 10 gives 120 - 6 + 10 = 124; without the
  // picture it gives 100 + 6 + 10 = 116.
  if (pictureHeight && *pictureHeight > notesHeight) {
    height = *pictureHeight;
    borders = -3;
  }
  return height + border * borders + besidesNotes;
}

void TPreviewPlaces::Clear(int top) {
  fPlaces.clear();
  fTop = top;
}

void TPreviewPlaces::Add(TXMLElement* child, int height) {
  // Each place starts at the previous Bottom, so the tops rise in the order of adding, which the
  // binary searches in Near rely on.
  fPlaces.push_back({child, Bottom(), height});
}

std::pair<int, int> TPreviewPlaces::Near(int viewTop, int viewHeight) const {
  // Example: viewTop 1000 and viewHeight 500 take the places that overlap 500 to 2000.
  const int from = viewTop - viewHeight, to = viewTop + 2 * viewHeight;
  // The places lie one below the other: the first that reaches below `from`, the first that starts at `to`.
  const auto first = std::partition_point(fPlaces.begin(), fPlaces.end(),
                                          [from](const TPlace& p) { return p.top + p.height <= from; });
  const auto last =
      std::partition_point(first, fPlaces.end(), [to](const TPlace& p) { return p.top < to; });
  return {int(first - fPlaces.begin()), int(last - fPlaces.begin())};
}

bool TPreviewPlaces::InView(int i, int viewTop, int viewHeight) const {
  const TPlace& p = fPlaces[size_t(i)];
  return p.top < viewTop + viewHeight && p.top + p.height > viewTop;
}

void TPreviewPlaces::Forget(const TXMLGoing& going) {
  // The entry stays and keeps its top and height, so the indices and the layout hold until the
  // next rebuild.
  for (TPlace& p : fPlaces)
    if (going.Takes(p.child)) p.child = nullptr;
}

void TSessionPreviewQueue::Request(TXMLElement* location, bool onlyVisiblePart) {
  if (!fQueued) {
    fQueued = true;
    // A burst starts narrowed to the visible part; one request for the whole page widens it, and
    // it stays wide until Take.
    fOnlyVisiblePart = true;
  }
  // A request without a location keeps the one given earlier.
  if (location) fLocation = location;
  if (fOnlyVisiblePart) fOnlyVisiblePart = onlyVisiblePart;
}

std::optional<TSessionPreviewQueue::TRequest> TSessionPreviewQueue::Take() {
  if (!fQueued) return std::nullopt;
  fQueued = false;
  // The location stays after Take, so requests queued during the rebuild keep it; Settle clears it
  // only when none came.
  return TRequest{fLocation, fOnlyVisiblePart};
}

void TSessionPreviewQueue::Settle() {
  if (!fQueued) fLocation = nullptr;
}

void TSessionPreviewQueue::Forget(const TXMLGoing& going) {
  if (going.Takes(fLocation)) fLocation = nullptr;
}
