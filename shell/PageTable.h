// The pages of the main area, one row each: the view that owns the page, the action that shows it, its button on the
// control panel (the animations, pictures and presentations have one) and its title. riNone and the user's
// presentations have no page of their own and no row. The window fills the rows once, when it is made; the page
// switch reads them, and a page is added by its row.
#pragma once

#include "content/PageView.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TAction;
class TSarnImageButton;

struct TPageRow {
  IPageView* view = nullptr;
  TAction* action = nullptr;
  TSarnImageButton* button = nullptr; // none for most pages
  QString title;
};

class TPageTable {
public:
  // The page's row. A title given before the row (the product's names, read with the content) stays.
  void Set(TRefreshItem page, TPageRow row);
  // A view kept by the table for a row.
  IPageView& Keep(std::unique_ptr<IPageView> view);
  // Another view stands in for the page's, the rest of its row kept.
  void SetView(TRefreshItem page, IPageView& view) { fRows[page].view = &view; }
  void SetTitle(TRefreshItem page, const QString& title) { fRows[page].title = title; }

  // The page's view, its panel, action, button and title; none (empty) for a page without a row.
  IPageView* View(TRefreshItem page) const { return fRows[page].view; }
  TControl* Panel(TRefreshItem page) const { return fRows[page].view ? fRows[page].view->Page() : nullptr; }
  TAction* Action(TRefreshItem page) const { return fRows[page].action; }
  TSarnImageButton* Button(TRefreshItem page) const { return fRows[page].button; }
  const QString& Title(TRefreshItem page) const { return fRows[page].title; }
  // The pages' panels, each once (the lists' pages share one).
  std::vector<TControl*> Panels() const;

private:
  std::array<TPageRow, kRefreshItemCount> fRows{};
  std::vector<std::unique_ptr<IPageView>> fKept;
};
