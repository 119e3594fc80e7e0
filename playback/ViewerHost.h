// What the viewer asks of the window that holds it: the session log, the usage statistics, the new and
// updated markers and the labels and panels around the picture. The main window implements it; each
// feature behind it fills its own methods.
#pragma once

#include <QString>

class TXMLElement;
class TControl;

class IViewerHost {
public:
  virtual ~IViewerHost() = default;

  // The session log: an item was shown with the switch-to flag; the play position moved while playing
  // (a waiting animation entry is logged then).
  virtual void SessionItemShown(TXMLElement* item) = 0;
  virtual void SessionFramePlayed(int playPosition) = 0;

  // The usage statistics: a shown item or a moved control counts; the next event counts even when it repeats.
  virtual void TrackStringChange(const QString& value) = 0;
  virtual void TrackControl(TControl* control) = 0;
  virtual void TrackClearLast() = 0;

  // The new and updated markers of a shown item and its list; each reset refreshes the update count.
  virtual void ResetIsUpdate(TXMLElement* item) = 0;
  virtual void ResetIsMoved(TXMLElement* item) = 0;
  virtual void ResetIsSeqUpdate(TXMLElement* list) = 0;

  // The labels, lists and information views around the viewer.
  virtual QString UpdateItemTitle(TXMLElement* entry) = 0;
  virtual void HighlightActiveItem(TXMLElement* item) = 0;
  virtual void UpdateSequenceNameLabel() = 0;
  virtual void SetInfo() = 0;
  virtual void SetPresInfo() = 0;
  virtual void CheckInfoVisible() = 0;
  virtual void EditSessionNotes(TXMLElement* item) = 0;
  virtual void EndInPlaceEdit() = 0;
};
