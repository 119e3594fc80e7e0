// The feature-set page's object on the main window: one tile per feature set in a grid, the selection of a set
// as the presentations shown, and the small panel over the presentations that names the set (a drop-down to
// switch sets, or the plain name).
#pragma once

#include "shell/MainWindow.h"

class TSarnDropdown;

class TFeatureSetPage {
public:
  explicit TFeatureSetPage(TfVelmora& form);

  // Selects the set of that Name or shown name (else the previous one, else the first).
  void selectFeatureSet(const QString& name);
  void setFeatureNames();
  // The page shown: the tiles built for the sets, then laid out.
  void spFeatureSetEndDock();
  void spFeatureSetResize();
  void pFeatureSetTemplateResize(TWinControl* tile);
  // The name's back image keeps a margin of 3 pixels around the name.
  void lFeaturesetNameResize(TObject* Sender);
  void iFeatureSetMouseEnter(TObject* Sender);
  void iFeatureSetMouseLeave(TObject* Sender);
  void iFeatureSetClick(TObject* Sender);
  // The edge around a tile's picture: a press and a release at the same point are a click on the tile.
  void sFeatureSetEdgeMouseDown(TObject* Sender, int X, int Y);
  void sFeatureSetEdgeMouseUp(TObject* Sender, int X, int Y);
  void sddFeatureNameChange();
  void WMFeatureSetChange(TMessage& Message);
  void AdjustFeatureSetName(bool andRedraw);
  void HideFeatureSetName(bool hide);
  void WMFeatureSetName(TMessage& Message);
  void tFeatureSetNameTimer();
  void SetFeatureNameTransparency(bool transparent);

private:
  QList<TWinControl*> Tiles() const;
  TWinControl* TileOf(TObject* Sender) const;
  void FitName(TWinControl* tile);
  // A set or a presentation that goes leaves the page: the set's presentation shown, the tiles' pictures.
  void Forget(const TXMLGoing& going);

  TfVelmora& fForm;
  TSarnDropdown* fNames;
  TWinControl* fTemplate;
  TXMLElement* fInfoPresentation = nullptr; // the presentation whose information page the set shows
  TObject* fEdgePressed = nullptr;          // the edge pressed, until the release
  QPoint fEdgePressAt;
  QString fChosen; // the set chosen in the drop-down, until its message comes
  bool fBuilding = false, fTransparent = false;
  TAlignment fNameAlignment = TAlignment::taLeftJustify;
  TXMLRemovals::TListener fForgetGoing;
};
