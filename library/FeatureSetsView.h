// The feature sets on the main window: one tile per set on the feature-set page, the selection of a set as the
// presentations shown, and the small panel over the presentations that names the set (a drop-down to switch sets,
// or the plain name) with the timer that brings it back after a scroll.
#pragma once

#include "content/PageView.h"
#include "foundation/xml/XMLRemovals.h"
#include "library/FeatureSets.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Messages.h"

#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

class ILibraryHost;
class IProgramServices;
class TControl;
class TForm;
class TLibrary;
class TMessage;
class TObject;
class TOptionFollower;
class TPanel;
class TSarnDropdown;
class TTimer;
class TWinControl;
class TXMLElement;
enum class TAlignment;

// The set's name panel is brought back once the presentations have been repainted; a set chosen in the drop-down
// is selected once its change has been handled.
constexpr unsigned WM_FeatureSetName = WM_USER + 0x20D;
constexpr unsigned WM_FeatureSetChange = WM_USER + 0x20F;

class TFeatureSetsView : public IPageView {
public:
  TFeatureSetsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
  ~TFeatureSetsView() override;

  // Selects the set of that Name or shown name (else the previous one, else the first); tells which set it chose
  // and the presentation whose information page that set shows.
  TFeatureSetChoice selectFeatureSet(const QString& name);
  // The set selected (none without sets) and its Name, which the settings keep between runs.
  TXMLElement* Current() const { return fCurrent; }
  const QString& CurrentName() const { return fCurrentName; }
  // The Name kept between runs; one the command line gives holds for this run only. Reading it applies the option
  // of the names' background as well.
  void DefaultSettings();
  void ReadSettings(const std::optional<QString>& commandLine);
  void WriteSettings();
  // The presentation shown in the presentation's information panel is remembered for the set selected.
  void PresentationShown(TXMLElement* presentation);
  // The drop-down lists the sets' shown names.
  void setFeatureNames();
  // The drop-down lists a set of that shown name.
  bool ListsSet(const QString& name) const;
  // An open drop-down list closes.
  void CloseNameList();

  // --- The page of tiles.
  TPanel* Page() const override { return fPage; }
  // The page shown: its tiles are built.
  void PageShown(TRefreshItem previous) override;
  // The tiles built for the sets, then laid out, while the page shows.
  void BuildTiles();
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
  // Closing: every tile goes, the template stays.
  void FreeTiles();

  // --- The set's name over the presentations.
  TPanel* NamePanel() const { return fNamePanel; }
  // The name shows, or is about to once the presentations stop moving.
  bool NameShown() const;
  void sddFeatureNameChange();
  void WMFeatureSetChange(TMessage& Message);
  void AdjustFeatureSetName(bool andRedraw);
  void HideFeatureSetName(bool hide);
  void WMFeatureSetName(TMessage& Message);
  void tFeatureSetNameTimer();
  void SetFeatureNameTransparency(bool transparent);

  // Another page shows: the set's name shows over the presentations when there are feature sets, and the sets'
  // page shows for itself (it shares the presentations' action).
  void FollowPage(TRefreshItem page);

private:
  friend std::unique_ptr<TFeatureSetsView> WireFeatureSets(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                                           TLibrary& library);
  QList<TWinControl*> Tiles() const;
  TWinControl* TileOf(TObject* Sender) const;
  void FitName(TWinControl* tile);
  // A set or a presentation that goes leaves the page: the set selected, the set's presentation shown, the
  // tiles' pictures.
  void Forget(const TXMLGoing& going);

  IProgramServices& fProgram;
  ILibraryHost& fHost;
  TLibrary& fLibrary;
  TForm& fForm;
  TPanel *fPage, *fNamePanel;
  TTimer* fNameTimer;
  TSarnDropdown* fNames;
  TWinControl *fTemplate, *fPresentations, *fArea;
  TControl *fSetButton, *fTemplateName;
  TXMLElement* fCurrent = nullptr;
  QString fCurrentName;
  TObject* fEdgePressed = nullptr; // the edge pressed, until the release
  QPoint fEdgePressAt;
  QString fChosen; // the set chosen in the drop-down, until its message comes
  bool fBuilding = false, fTransparent = false;
  TAlignment fNameAlignment;
  TXMLRemovals::TListener fForgetGoing;
  // The ears for the options of the tiles' order and names and of the names' background.
  std::unique_ptr<TOptionFollower> fTilesOption, fTransparencyOption;
  // The view's ear for the page shown.
  std::optional<TPageNotice::TListener> fFollowPage;
};

// Makes the feature sets' view into the room and sets the handlers of the page, the tiles' template, the name
// panel's drop-down and timer, and the presentations' scrolling.
std::unique_ptr<TFeatureSetsView> WireFeatureSets(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                                  TLibrary& library);
