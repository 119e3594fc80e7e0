// The marks an update leaves on the content (ISUPDATE on a new or changed item, ISSEQUPDATE on a changed group,
// ISMOVED on an item whose place in its group changed), the user's view of them in the user notes, and the
// counts of the badges over the library pages and the feature sets. Needs no window.
#pragma once

#include <QString>

class TContentStore;
class TXMLElement;

class TUpdateMarkers {
public:
  explicit TUpdateMarkers(TContentStore& store) : fStore(store) {}

  // On the item's entry in the user notes (created when missing): removes the mark with reset, else writes "NO".
  void ResetIsUpdate(TXMLElement* item, bool reset);
  void ResetIsSeqUpdate(TXMLElement* item, bool reset);
  void ResetIsMoved(TXMLElement* item, bool reset); // the entry of the item within its group
  // Every mark in effect: with clear its user value goes (a mark of the content stays in effect), else "NO" is
  // written (the mark disappears).
  void SetUpdateSignals(bool clear);

  // The mark is in effect on a group, on an item.
  bool IsGroupUpdated(TXMLElement* group) const;
  bool IsItemUpdated(TXMLElement* item) const;
  bool IsItemMoved(TXMLElement* item) const;
  // The changes a list of groups counts: each updated group, and each member updated or else moved.
  int CountChanges(TXMLElement* groups) const;
  // Gives each feature set its UPDATES: the changes of the presentations it references.
  void CountFeatureSets() const;
  // A badge's text: the count, "9+" from 10 on.
  static QString CountText(int count);
  // The group has a member that is updated or else moved (the first changed tile of a list).
  bool HasChangedMember(TXMLElement* group) const;
  // "NO" for the order mark of every moved member of the group; true when there was one.
  bool ResetOrderChanged(TXMLElement* group);
  // The group's update mark becomes "NO" (in the group itself for a user presentation, else in its user notes
  // entry); true when it was in effect.
  bool ClearGroupUpdate(TXMLElement* group);
  // The user's own switch of the marks: the item's update mark (with moved: its order mark within its group)
  // turns "YES" into "NO" and anything else into "YES"; a group's update mark turns "YES" into none and anything
  // else into "YES" (in the group itself for a user presentation, else in its user notes entry).
  void ToggleItemMark(TXMLElement* item, bool moved);
  void ToggleGroupUpdate(TXMLElement* group);

private:
  void SetMark(TXMLElement* item, const QString& mark, int level, bool reset);
  int CountGroup(TXMLElement* group) const;
  TContentStore& fStore;
};
