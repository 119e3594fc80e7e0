#include "sessions/SessionPreview.h"

#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionRows.h"
#include "content/ContentVocabulary.h"

namespace {
bool IsMarkerOf(const TXMLElement* child, const QString& type) {
  return IsSessionMarker(child) && SameText(child->GetAttribute(cv::MARKTYPE), type);
}
} // namespace

TSessionPreviewWalk SessionPreviewWalk(const TXMLElement* log, const TXMLElement* location, TXMLElement* tentativeEnd) {
  TSessionPreviewWalk walk;
  const int count = log->ElementCount();
  if (count == 0) return walk;
  const int at = location ? log->IndexOfElement(location) : -1;
  int first = 0;
  for (int i = at >= 0 ? at : count - 1; i >= 0; --i)
    if (IsMarkerOf(log->GetElement(i), cv::START)) {
      walk.start = log->GetElement(i);
      first = i;
      break;
    }
  bool ended = false;
  for (int i = first; i < count && !ended; ++i) {
    TXMLElement* child = log->GetElement(i);
    ended = IsMarkerOf(child, cv::END);
    if (child->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty()) walk.children.push_back(child);
  }
  if (walk.start && !ended && tentativeEnd && tentativeEnd->GetAttribute(cv::EXCLUDEFROMREPORT).isEmpty())
    walk.children.push_back(tentativeEnd);
  return walk;
}

int PreviewPanelHeight(int notesHeight, std::optional<int> pictureHeight, int border, int panelHeight,
                       int notesBoxHeight) {
  int height = notesHeight, borders = 3;
  if (pictureHeight && *pictureHeight > notesHeight) {
    height = *pictureHeight;
    borders = -3;
  }
  return height + border * borders + panelHeight - notesBoxHeight;
}

void TSessionPreviewQueue::Request(TXMLElement* location, bool onlyVisiblePart) {
  if (!fQueued) {
    fQueued = true;
    fOnlyVisiblePart = true;
  }
  if (location) fLocation = location;
  if (fOnlyVisiblePart) fOnlyVisiblePart = onlyVisiblePart;
}

std::optional<TSessionPreviewQueue::TRequest> TSessionPreviewQueue::Take() {
  if (!fQueued) return std::nullopt;
  fQueued = false;
  return TRequest{fLocation, fOnlyVisiblePart};
}

void TSessionPreviewQueue::Settle() {
  if (!fQueued) fLocation = nullptr;
}

void TSessionPreviewQueue::Forget(const TXMLGoing& going) {
  if (going.Takes(fLocation)) fLocation = nullptr;
}
