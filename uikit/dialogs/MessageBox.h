// The message box: every question and notice of the program in one borderless, rounded, stay-on-top
// box with a title bar, a body that may hold links and pictures, up to three buttons and an optional
// "do not show again" check box.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/FormDrag.h"
#include "uikit/dialogs/MessageBoxText.h"

#include <QList>
#include <functional>

class TPopupMenu;
class TMenuItem;

// Flags above the button bits. mbPlainBody: the body is shown as it stands, without link, picture
// or size mark-up (every text that comes from outside the program: messages of failures, file names).
constexpr int mbPlainBody = 0x100;

// The body colour of every box.
extern TColor MessageBoxColor;
// Called with title and body before every modal box.
extern std::function<void(const QString& title, const QString& body)> MessageBoxHook;

class TMessageBox : public TForm {
public:
  explicit TMessageBox(TComponent* AOwner);
  ~TMessageBox() override;

  // Title and body; imageArray holds the pictures "!Image:" marks may name (matched by Name).
  void setText(const QString& title, const QString& body, const QList<TImage*>& imageArray = {},
               bool plain = false);
  bool ShowNoMore() const { return cbShowNoMore->Checked(); }
  void SetShowNoMore(bool Value);
  // The width of the title text in the title font.
  int TitleWidth();
  // Lays the box out as it is when shown (done by showing).
  void LayoutBox();

  TPanel* spBody;
  TPanel* pTitle;
  TLabel* lBody0;
  TPanel* pButtons;
  TButton *b1, *b2, *b3;
  TCheckBox* cbShowNoMore;
  TPopupMenu* pmMenu;
  TMenuItem* mCopy;
  QList<TLabel*> labels;  // the body labels, lBody0 first
  QList<TImage*> images;  // the picture copies
  int inFlags = 0;

protected:
  void DoShow() override;

private:
  friend TMessageBox* CreateMessageBox(int positionMode, int flags, TControl* control);
  void CopyBody();
  void CopyAll();
  void PaintTitle();
  TLabel* NewBodyLabel(const QString& text);
  // Places the body's labels and pictures; returns the box's width and the body's bottom.
  QSize LayoutPlainBody();
  void LayoutButtons();

  QList<bool> fStartsRow;         // per label
  QList<bool> fCentred;           // per picture
  QList<int> fOrder;              // body order: >= 0 label index, < 0 -(picture index + 1)
  int fPositionMode = 4;
  bool fHasAnchor = false;
  QPoint fAnchor;
  bool fSized = false;
  TFormDrag fDrag{*this};
};

// Creates a box placed by the position mode (0 the platform's default, 1 the screen's centre, 2 and 3
// just above control, else centred on the main window) for the button set of flags.
TMessageBox* CreateMessageBox(int positionMode, int flags, TControl* control);
// Shows a modal box (after MessageBoxHook) and returns the modal result of the button pressed.
int ShowMessageBox(const QString& body, const QString& title, int flags, int positionMode = 1,
                   TControl* control = nullptr);
// Shows a box without buttons and returns at once; the caller closes and frees it.
TMessageBox* ShowMessageBoxModeless(const QString& body, const QString& title, int positionMode = 1);
