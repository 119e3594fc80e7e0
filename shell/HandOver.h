// The hand-over from a second start as the running instance keeps it: the command lines that arrive
// while it starts, held until its window has been shown, the choice of presentation and item that one
// hand-over makes in the content, and whether the window can be found by a second start. Needs no window:
// the main window's hand-over methods call into it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TContentStore;

class THandOver {
public:
  // A hand-over that arrives during start-up waits until the window has been shown.
  void Defer(const QStringList& lines) { fDeferred << lines; }
  // The waiting hand-overs, in the order they came; none wait afterwards.
  QList<QStringList> TakeDeferred();

  // A new hand-over: nothing chosen yet.
  void Begin();
  // A presentation by name ("List\Name", or a bare name in the list named), keeping the item named so far.
  void SelectPresentation(TContentStore& content, const QString& value, const QString& listName);
  // An item by name: a bare name is of the element named ("MOVIE\Name") unless a presentation was chosen, whose
  // items it names, and a bare name that no animation has but a group of animations chooses that group; an item of
  // the animation list is shown in its own group, and an item without a presentation alone.
  void SelectMovie(TContentStore& content, const QString& value, const QString& listName);

  // The user file under which the window is registered where a second start finds it; empty while it is not.
  QString RegisteredFor;

private:
  QList<QStringList> fDeferred;
  // The names so far, and whether this hand-over found the presentation it named.
  QString fPresentation, fMovie;
  bool fChosen = false;
};
