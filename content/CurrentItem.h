// The current item: the list the practitioner works in and the item chosen in it, the item the viewer showed
// last, the names the stored settings keep the list and the item by, and whether the user's lists are the
// presentations or the user's own lists. Each has its one writer here; whoever follows the item shown listens
// to its notice instead of keeping a copy.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class TXMLElement;
class TXMLGoing;

// What the viewer showed: the item; what the usage statistics count (empty for the placeholder, which neither
// names the title nor counts); switchTo: it was loaded and shown, so the session log records it; highlight: the
// item the lists highlight.
struct TItemShown {
  TXMLElement* item = nullptr;
  QString use;
  bool switchTo = false;
  TXMLElement* highlight = nullptr;
};

class TCurrentItem {
public:
  using TShownListener = std::function<void(const TItemShown&)>;

  TXMLElement* List() const { return fList; }
  TXMLElement* Item() const { return fItem; }
  TXMLElement* Shown() const { return fShown; }
  const QString& ListName() const { return fListName; }
  const QString& ItemName() const { return fItemName; }
  bool PresentationMode() const { return fPresentationMode; }

  void SetList(TXMLElement* list) { fList = list; }
  void SetItem(TXMLElement* item) { fItem = item; }
  void SetListName(const QString& name) { fListName = name; }
  void SetItemName(const QString& name) { fItemName = name; }
  void SetPresentationMode(bool on) { fPresentationMode = on; }
  // The item shown replaced without a notice, before the one shown goes: the viewer shows this one next (with
  // nothing, the next item is shown anew).
  void SetShown(TXMLElement* item) { fShown = item; }

  // The viewer showed an item: it becomes the item shown last and every listener follows, in the order they
  // were added.
  void ItemShown(const TItemShown& shown);
  void OnShown(TShownListener listener) { fShownListeners.push_back(std::move(listener)); }

  // Elements that go: the list and the item fall back to the placeholders (nothing when those go too), the item
  // shown to nothing.
  void Forget(const TXMLGoing& going, TXMLElement* nilList, TXMLElement* nilItem);

private:
  TXMLElement* fList = nullptr;
  TXMLElement* fItem = nullptr;
  TXMLElement* fShown = nullptr;
  QString fListName, fItemName;
  bool fPresentationMode = false;
  std::vector<TShownListener> fShownListeners;
};
