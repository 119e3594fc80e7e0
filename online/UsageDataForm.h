// The usage data viewer: shows the user the counters that would be sent and since when they count.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TRegConfig;
class TSarnCollectStats;
class TXlate;

// A string grid that draws each cell's text right-aligned, 25 pixels in from the column's right edge and
// 2 pixels below the cell's top.
class TUsageDataGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;

protected:
  void DrawCell(int ACol, int ARow, const QRect& Rect, TGridDrawState State) override;
};

class TfUsageData : public TForm {
public:
  explicit TfUsageData(TComponent* AOwner);

  // Set before showing: the counters shown, the settings that keep the window's place, the translator.
  TSarnCollectStats* bcs = nullptr;
  TRegConfig* rc = nullptr;
  TXlate* Xlator = nullptr;

  void FormShow(TObject* Sender);
  // The name column takes the width the count column leaves.
  void FormResize(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Hands the texts the code shows to a string processor (collecting them for a language file).
  static void ProcessStrings(const std::function<QString(const QString&)>& processor);

  TUsageDataGrid* sgData;
  TLabel* lDataSince;
  TButton* Button1;

private:
  QString Xlate(const QString& text) const;
};
