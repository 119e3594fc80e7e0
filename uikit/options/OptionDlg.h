// The options dialog: a page list beside a page area whose controls are built, on each change of page,
// from that page's definitions. It shows the options component's live values, writes every change of
// the user back through the typed setters, enables controls by the definitions' rules and passes
// commands, buttons and page timers to the component's callback. InstallOptionDialog makes it the
// dialog the component's Execute shows.
#pragma once

#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/FormDrag.h"

#include <QList>
#include <QSize>

class TXMLElement;
class TSarnOptionsDlg;

// The definitions element a control was built from (its Tag), or nil.
inline TXMLElement* OptionElementOf(const TComponent* control) {
  return control ? reinterpret_cast<TXMLElement*>(control->Tag()) : nullptr;
}

class TOptionDlg : public TForm {
public:
  // The owner is the options component whose values it shows, when it is one.
  explicit TOptionDlg(TComponent* AOwner);
  ~TOptionDlg() override;

  TPanel* pCustomTitle;
  TShape* sLine;
  TLabel* lTitle;
  TPanel* pMain;
  TLabel* lSizeCorner;
  TTreeView* tvMain;
  TScrollBox* sbMain;
  TButton* bOK;
  TButton* bCancel;
  TTimer* tTimer;
  TActionList* alOptions;
  TAction* aOK;
  TAction* aCancel;

  TSarnOptionsDlg* od = nullptr;
  bool fShowDebugHints = false;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Styles the dialog from the definitions and lists their pages.
  void CreatePages();
  // Frees the shown page's controls and actions and builds the page of that name or title.
  void ShowPage(const QString& page);
  // Builds the element's children into container, laid out across width (0: the container's client width);
  // answers their extent.
  QSize ProcessPageControls(TWinControl* container, TXMLElement* element, int width = 0);
  void RefreshPageValues(TWinControl* container);
  void CheckEnabling(TWinControl* container);

  void optionChange(TObject* Sender);
  void optionChangeUpDown(TObject* Sender, TUDBtnType Button);
  void optionChangeUpDownEdit(TObject* Sender);
  void optionButtonClick(TObject* Sender);
  void onAction(TObject* Sender);
  // A label's click on the control it names: toggles a check box, checks a radio button.
  void TextClick(TWinControl* FocusControl);
  // The radio buttons below the page area whose names start with group + "_", in control order.
  QList<TRadioButton*> getRadios(const QString& group) const;
  // The picture control of the component's image panel that the element names, or nil.
  TImage* ImageFromXML(const TXMLElement* element) const;
  // Frees a built control and the page's shortcut actions of it and of the controls inside it.
  void FreeBuilt(TControl* control);
  // Shows a rich-text link's text.
  void ShowHotText(const QString& URL);

  void tvMainChange(TObject* Sender);
  void tTimerTimer(TObject* Sender);
  void sbMainMouseWheel(bool Down, bool& Handled);

  int optionChangeCounter = 0;

private:
  void buildForm();
  void applyButtonShortcuts();
  // The width of the widest of these pages' extents.
  int widestPage(const QStringList& pages);
  // The page's extent, built out of sight as wide as the page area: as tall as its lowest control.
  QSize measurePage(TXMLElement* element);
  void fitToPage(QSize extent);
  void runCallback(const QString& command, TForm* dialog);
  // The size corner: a press starts resizing, moves resize, the release rebuilds the page.
  void cornerDown(TMouseButton Button);
  void cornerMove();
  void cornerUp();

  TFormDrag fTitleDrag{*this};
  TControl* currentDragControl = nullptr;
  QPoint currentDragPos;
  QSize fDragStartSize;
  int fWidestPage = 0;
};

// Makes the options component's Execute show this dialog. Called once at start.
void InstallOptionDialog();
