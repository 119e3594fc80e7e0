// The information panels on the main window: the item's panel (the page of the item shown, help or a What's New
// page) and the presentation's panel (the page of the presentation chosen), their web views, when they show, their
// sides, splitters and heights, and the information buttons of the presentations' lists.
#pragma once

#include "content/CurrentItem.h"
#include "content/PageView.h"
#include "foundation/xml/XMLRemovals.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class ILibraryHost;
class IProgramServices;
class TAction;
class TControl;
class TForm;
class TLibrary;
class TMessage;
class TObject;
class TOptionFollower;
class TPanel;
class QRect;
class TWebBrowser;
class TWinControl;
class TXMLElement;

// A page the item's panel shows in place of help: its address and the date the confirmation keeps for it. The
// empty page stands for help itself.
struct TInfoHelpPage {
  QString address;
  uint32_t date = 0;
};

class TInfoView {
public:
  TInfoView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
  ~TInfoView();

  // The panels show the pages of what is current again (WM_RefreshInfo).
  void WMRefreshInfo(TMessage& Message);

  // --- Visibility, sides and heights.
  // The item's panel shows on the item pages when wanted, and whenever help is on.
  void CheckInfoVisible();
  // The item's information action: enabled while the item plays or while the panel shows.
  void EnableViewInfo(bool itemPlays);
  void CheckPresInfoVisible(bool wanted);
  // Both panels take their sides (side panels first, the presentation's outermost), their splitters follow,
  // the page keeps its height; info: after the item's panel changed, else the presentation's.
  void CheckInfoAlign(bool info);
  void AdjustHeights();

  // --- Kept between runs (library/info/InfoSettings.cpp): whether each panel shows and help does, the panels'
  // sides and sizes. The sizes start at a quarter of the work area; the presentation's panel comes back on the
  // presentation the current list's name ends in.
  void DefaultSettings(const QRect& workArea);
  // The panels take the sides their options name (see UpdateInfoLocation), as they do on each change.
  void ReadSettings();
  void WriteSettings();

  // --- The pages.
  // The file of an element's page: its localised text, else its plain one; empty for no element.
  QString GetPresInfoFilename(TXMLElement* element);
  void SetInfo();
  // The product's help page, else the program's, else the plain one; about:blank without any.
  QString HelpPageAddress();
  // Help, or the page given.
  void SetHelp(const TInfoHelpPage& page = {});
  void SetPresInfo(TXMLElement* element);

  // --- The actions and buttons.
  void aViewInfoExecute();
  void aViewHelpExecute(const TInfoHelpPage& page = {});
  // The item's panel turned on or off as its action would be (the title's information mark clicked).
  void ToggleItemInfo();
  // Help turns on, showing the page given (help itself without one).
  void ShowHelp(const TInfoHelpPage& page);
  void bCloseInfoClick();
  void bClosePresInfoClick();
  // Through the action the clicked list's presentation shows in its panel; through the pressed button of the
  // presentation shown (any other sender) the panel closes.
  void aViewPresInfoExecute(TObject* Sender);
  // The information buttons of a box's panels: disabled without a page, pressed for the presentation shown.
  void AdjustPresInfoButtons(TWinControl* box);
  // The presentation chosen for the panel, shown at its next opening (none: nothing chosen); an open panel keeps
  // the presentation it shows.
  void ChoosePresentation(TXMLElement* presentation);
  // The presentations' list built anew on its box: the panel's choice stays when it is among them, else their first
  // is chosen; their information buttons follow.
  void PresentationsListRebuilt(TWinControl* box);

  // --- State.
  // The item's panel shows help (or a What's New page).
  bool ShowingHelp() const { return fShowingHelp; }
  // The user asked for the presentation's panel.
  bool PresInfoRequested() const { return fRequestedPresInfo; }
  // The presentation whose page the presentation's panel shows; none while it is closed.
  TXMLElement* Presentation() const;
  // The stored state: the presentation's panel asked for or not, and the presentation it showed (none: closed).
  void RestorePresInfo(bool requested, TXMLElement* presentation);
  TPanel* ItemPanel() const { return fInfo; }
  TPanel* PresentationPanel() const { return fPresInfo; }
  TWebBrowser* ItemView() const { return fInfoView; }
  TWebBrowser* PresentationView() const { return fPresInfoView; }
  // Closing: the web views go; nothing shows a page after this.
  void FreeViews();
  // The view's ears for the current item and the page shown, subscribed in its wiring.
  std::optional<TCurrentItem::TListener> fFollowItem;
  std::optional<TPageNotice::TListener> fFollowPage;

private:
  friend std::unique_ptr<TInfoView> WireInfo(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                             TLibrary& library);
  // The option naming a panel's side (info: the item's, else the presentation's) applied: the panel's side and its
  // stored width or height.
  void UpdateInfoLocation(bool info);
  void SetInfoAlign(TPanel* panel, TControl* splitter);
  void NavigateInfo(TWebBrowser* browser, const QString& address);
  void PostRefresh();
  // The presentation chosen (current) if it is one of the presentations list's, else its first.
  TXMLElement* SequenceInfoXML(TXMLElement* current) const;

  IProgramServices& fProgram;
  ILibraryHost& fHost;
  TLibrary& fLibrary;
  TForm& fForm;
  TPanel *fInfo, *fPresInfo;
  TWebBrowser *fInfoView, *fPresInfoView;
  TControl *fInfoPage, *fPresInfoPage, *fSplitInfo, *fSplitPresInfo;
  TControl* fInfoTitle;
  TWinControl *fArea, *fGroupViewer, *fFeatureSetPage, *fPresentations;
  TAction *fViewInfo, *fViewHelp, *fViewPresInfo;
  bool fShowingHelp = false;
  QString fLastInfoURL, fLastPresInfoURL; // the pages last sent to the two views
  bool fRequestedPresInfo = false;
  // The presentation chosen for the panel: the one it shows while it is open, kept for its next opening while it is
  // closed.
  TXMLElement* fPresentation = nullptr;
  TXMLRemovals::TListener fForgetGoing;
  // The ears for the options of the panels' sides.
  std::unique_ptr<TOptionFollower> fInfoLocationOption, fPresInfoLocationOption;
};

// Makes the information panels' view into the room and sets the handlers of their actions, buttons and web views.
std::unique_ptr<TInfoView> WireInfo(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
