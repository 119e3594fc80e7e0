// The current item: the list the practitioner works in and the item chosen in it, the item the viewer showed
// last, the names the stored settings keep the list and the item by, and whether the user's lists are the
// presentations or the user's own lists. Its writers are intents, each telling what it changed; whoever follows
// the item listens to its notice instead of keeping a copy.
#pragma once

#include "foundation/notice/Notice.h"

#include <QString>

class TXMLElement;
class TXMLGoing;

// What the viewer showed: the item; what the usage statistics count (empty for the placeholder, which neither
// names the title nor counts); switchTo: it was loaded and shown, so the session log records it; highlight: the
// item the lists highlight; the library's entry shown for it, which keys the item (nothing when none was loaded).
struct TItemShown {
  TXMLElement* item = nullptr;
  QString use;
  bool switchTo = false;
  TXMLElement* highlight = nullptr;
  TXMLElement* entry = nullptr;
};

// What a notice tells changed: the list, the item, the item shown (with how the viewer showed it when it did),
// whether the user's lists are the presentations.
struct TItemChange {
  bool list = false, item = false, shown = false, userLists = false;
  const TItemShown* show = nullptr;
};

class TCurrentItem {
public:
  using TChanged = TNotice<const TItemChange&>;
  using TListener = TChanged::TListener;

  TXMLElement* List() const { return fList; }
  TXMLElement* Item() const { return fItem; }
  TXMLElement* Shown() const { return fShown; }
  const QString& ListName() const { return fListName; }
  const QString& ItemName() const { return fItemName; }
  bool SequenceIsPresentation() const { return fSequenceIsPresentation; }
  TChanged& Changed() { return fChanged; }

  // The intents, each telling what it changed and nothing when nothing did.
  // The list and its item. The list's key follows a list that changes unless a key is given (one restored
  // from the settings stays while its list does, even when it matched nothing but the placeholder); the item's
  // key is the shown entry's unless one is given.
  void Select(TXMLElement* list, TXMLElement* item, const QString& listKey = {}, const QString& itemKey = {});
  // The viewer showed an item: it becomes the item shown last. Told on every show, also of the item shown
  // already.
  void Show(const TItemShown& shown);
  // The item shown replaced before the one shown goes: the viewer shows this one next (with nothing, the next
  // item is shown anew).
  void ShowNext(TXMLElement* item);
  // The user's lists are the presentations (or the user's own lists).
  void EditPresentations(bool on);
  // Elements that go: the list and the item fall back to the placeholders (nothing when those go too), the item
  // shown to nothing. Tells nothing: a notice while elements go would reach holders that have not let go of them.
  void LetGo(const TXMLGoing& going, TXMLElement* nilList, TXMLElement* nilItem);

private:
  TXMLElement* fList = nullptr;
  TXMLElement* fItem = nullptr;
  TXMLElement* fShown = nullptr;
  QString fListName, fItemName;
  bool fSequenceIsPresentation = false;
  TChanged fChanged;
};
