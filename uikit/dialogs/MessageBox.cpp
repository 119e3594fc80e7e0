/*
 * Builds the message box form in code and lays it out when shown. setText turns the body into a
 * chain of labels and picture copies, recorded in fOrder, fStartsRow and fCentred. DoShow calls
 * LayoutBox, which sizes a <SIZE body or places the chain row by row, then sets the buttons from
 * the flags and moves the box by its position mode. The title bar and Ctrl+C copy the texts as
 * CRLF-separated rows.
 */
#include "uikit/dialogs/MessageBox.h"

#include "foundation/expr/ExpressionParser.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/sys/Clipboard.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Regions.h"
#include "platform/ui/graphics/TextLayout.h"
#include "uikit/controls/SarnGradient.h"

#include <algorithm>

TColor MessageBoxColor = 0x00A0FF;
std::function<void(const QString& title, const QString& body)> MessageBoxHook;

namespace {

constexpr TColor kTitleEndColor = 0x64C2FE;
constexpr TColor kLinkHotColor = clBlue;

// The width of the last line of a label's text as the label lays it out.
TTextLine LastLine(TLabel* label, int& lineHeight) {
  // Lays the text out with the label's own flags plus word break, at a width of at least 1. An
  // empty layout yields a default TTextLine.
  const TTextLayout layout = LayoutText(label->Caption(), std::max(1, label->Width()),
                                        label->DrawTextFlags() | DT_WORDBREAK, QFontMetrics(label->Font()->ToQFont()));
  lineHeight = layout.LineHeight;
  return layout.Lines.isEmpty() ? TTextLine{} : layout.Lines.last();
}

} // namespace

TMessageBox::TMessageBox(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetStayOnTop(true);
  SetPosition(TPosition::poMainFormCenter);
  SetClientWidth(465);
  SetClientHeight(123);

  spBody = new TPanel(this);
  spBody->SetName("spBody");
  spBody->SetParent(this);
  spBody->SetAlign(TAlign::alClient);
  spBody->SetBevelOuter(TPanelBevel::bvNone);
  spBody->SetShowCaption(false);
  spBody->SetColor(MessageBoxColor);

  pTitle = new TPanel(this);
  pTitle->SetName("pTitle");
  pTitle->SetParent(spBody);
  pTitle->SetAlign(TAlign::alTop);
  pTitle->SetHeight(31);
  pTitle->SetBevelOuter(TPanelBevel::bvNone);
  pTitle->SetShowCaption(false);
  pTitle->SetParentFont(false);
  pTitle->Font()->SetName("Arial");
  pTitle->Font()->SetHeight(-14);
  pTitle->Font()->SetStyle(fsBold);
  pTitle->Font()->SetColor(clBlack);
  pTitle->SetHint("Double-Click to copy the text below onto the clipboard");
  pTitle->SetShowHint(true);
  pTitle->OnPaint = [this](TObject*) { PaintTitle(); };
  pTitle->OnDblClick = [this](TObject*) { CopyBody(); };
  fDrag.Attach(pTitle);

  pmMenu = new TPopupMenu(this);
  pmMenu->SetName("pmMenu");
  mCopy = new TMenuItem(this);
  mCopy->SetName("mCopy");
  mCopy->SetCaption("&Copy");
  mCopy->OnClick = [this](TObject*) { CopyBody(); };
  pmMenu->Items()->Add(mCopy);

  lBody0 = new TLabel(this);
  lBody0->SetName("lBody0");
  lBody0->SetParent(spBody);
  lBody0->SetParentFont(false);
  lBody0->Font()->SetName("Arial");
  lBody0->Font()->SetHeight(-12);
  lBody0->Font()->SetColor(clBlack);
  lBody0->SetShowAccelChar(false);
  lBody0->SetTransparent(true);
  lBody0->SetBounds(14, 39, 100, 15);
  lBody0->SetPopupMenu(pmMenu);
  // lBody0 is label 0: it starts a row and comes first in the body order, which is the state
  // setText restores.
  labels << lBody0;
  fStartsRow << true;
  fOrder << 0;

  pButtons = new TPanel(this);
  pButtons->SetName("pButtons");
  pButtons->SetParent(spBody);
  pButtons->SetAlign(TAlign::alBottom);
  pButtons->SetHeight(42);
  pButtons->SetBevelOuter(TPanelBevel::bvNone);
  pButtons->SetShowCaption(false);
  pButtons->SetParentColor(true);

  TButton** buttons[3] = {&b1, &b2, &b3};
  for (int i = 0; i < 3; ++i) {
    TButton* b = new TButton(this);
    b->SetName(QStringLiteral("b%1").arg(i + 1));
    b->SetParent(pButtons);
    // Lefts of 96, 177 and 258 leave a 6-pixel gap, which LayoutButtons reads back from b1 and b2.
    b->SetBounds(96 + 81 * i, 8, 75, 25);
    b->SetParentFont(false);
    b->Font()->SetName("Arial");
    b->Font()->SetHeight(-12);
    b->Font()->SetColor(0x332E29);
    b->OnKeyPress = [this](TObject*, QChar& Key) {
      // Character 3 is Ctrl+C; clearing Key stops the button from handling it further.
      if (Key == QChar(3)) {
        CopyAll();
        Key = QChar();
      }
    };
    *buttons[i] = b;
  }

  cbShowNoMore = new TCheckBox(this);
  cbShowNoMore->SetName("cbShowNoMore");
  cbShowNoMore->SetParent(pButtons);
  cbShowNoMore->SetBounds(10, 12, 175, 17);
  cbShowNoMore->SetVisible(false);
  Loaded();
}

TMessageBox::~TMessageBox() { DestroyComponents(); }

void TMessageBox::PaintTitle() {
  TCanvas* c = pTitle->Canvas();
  c->Brush()->SetStyle(bsSolid);
  DrawGradient(c, pTitle->ClientRect(), TGradientType::gtVertical, kTitleEndColor, spBody->Color());
  c->Font()->Assign(pTitle->Font());
  c->Brush()->SetStyle(bsClear);
  QRect r = pTitle->ClientRect();
  c->DrawText(pTitle->Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

TLabel* TMessageBox::NewBodyLabel(const QString& text) {
  auto* l = new TLabel(this);
  l->CopyFrom(lBody0);
  l->SetParent(spBody);
  l->Font()->Assign(lBody0->Font());
  l->SetPopupMenu(pmMenu);
  l->SetCaption(text);
  labels << l;
  return l;
}

void TMessageBox::setText(const QString& title, const QString& body, const QList<TImage*>& imageArray, bool plain) {
  pTitle->SetCaption(title);
  pTitle->Invalidate();
  SetCaption(title);
  // Every label except lBody0 and every picture copy is freed, and the per-body lists are reset to
  // lBody0 alone, so a second call starts fresh.
  for (int i = static_cast<int>(labels.size()) - 1; i > 0; --i) Free(labels[i]);
  for (TImage* img : images) Free(img);
  labels = {lBody0};
  images.clear();
  fStartsRow = {true};
  fCentred.clear();
  fOrder = {0};
  fSized = !plain && IsSizedMessageBody(body);
  // A plain or sized body goes whole into lBody0. A sized body keeps its <SIZE mark until
  // LayoutBox cuts it off.
  if (plain || fSized) {
    lBody0->SetCaption(body);
    return;
  }
  const auto findImage = [&](const QString& name) -> TImage* {
    for (TImage* img : imageArray)
      if (img && img->Name().compare(name, Qt::CaseInsensitive) == 0) return img;
    return nullptr;
  };
  // hasImage lets the parser drop picture marks that name no picture in imageArray. pieces always
  // holds at least the text before the first mark.
  const QList<TBodyPiece> pieces = ParseMessageBody(body, [&](const QString& n) { return findImage(n) != nullptr; });
  lBody0->SetCaption(pieces[0].text);
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const TBodyPiece& p = pieces[i];
    if (p.kind == TBodyPiece::bpImage) {
      TImage* source = findImage(p.imageName);
      auto* img = new TImage(this);
      img->CopyFrom(source);
      img->SetParent(spBody);
      img->SetBounds(lBody0->Left(), 0, source->Width(), source->Height());
      // Picture k is written as -(k + 1) in fOrder, so picture 0 is -1 and no picture collides
      // with label 0.
      fOrder << -static_cast<int>(images.size()) - 1;
      images << img;
      fCentred << p.centred;
      continue;
    }
    TLabel* l = NewBodyLabel(p.text);
    if (p.kind == TBodyPiece::bpLink) {
      l->Font()->SetStyle(fsUnderline);
      l->SetCursor(crHandPoint);
      l->OnMouseEnter = [l](TObject*) { l->Font()->SetColor(kLinkHotColor); };
      l->OnMouseLeave = [l](TObject*) { l->Font()->SetColor(clBlack); };
      // target is copied so the handler does not refer to the piece list, which ends with this
      // call.
      const QString target = p.target;
      l->OnClick = [target](TObject*) { ShellOpen(target); };
    }
    // NewBodyLabel appended the label, so its index is the last one. fStartsRow gains one entry
    // per label so both lists stay indexed alike.
    fOrder << static_cast<int>(labels.size()) - 1;
    fStartsRow << p.startsRow;
  }
}

void TMessageBox::SetShowNoMore(bool Value) {
  cbShowNoMore->SetCaption(MessageBoxButtons()[kShowNoMoreEntry].caption);
  // Room for the whole caption in the font at hand (the box widens to match).
  const int needed = QFontMetrics(cbShowNoMore->Font()->ToQFont()).horizontalAdvance(cbShowNoMore->Caption()) + 24;
  cbShowNoMore->SetWidth(std::max(175, needed));
  cbShowNoMore->SetVisible(true);
  cbShowNoMore->SetChecked(Value);
}

int TMessageBox::TitleWidth() {
  return QFontMetrics(pTitle->Font()->ToQFont()).horizontalAdvance(pTitle->Caption());
}

QSize TMessageBox::LayoutPlainBody() {
  // lBody0's left serves as the margin on both sides, and the width starts wide enough for the
  // title text.
  const int margin = lBody0->Left();
  int running = lBody0->Top();
  int width = TitleWidth() + 2 * margin;
  TLabel* previous = nullptr;
  for (int entry : fOrder) {
    if (entry < 0) {
      TImage* img = images[-entry - 1];
      img->SetBounds(margin, running, img->Width(), img->Height());
      running += img->Height();
      width = std::max(width, img->Width() + 2 * margin);
      continue;
    }
    TLabel* l = labels[entry];
    l->SetWordWrap(false);
    l->SetAutoSize(true);
    l->AdjustBounds();
    // A label that starts a row, or the first label, goes at the margin below everything placed so
    // far.
    if (fStartsRow[entry] || !previous) {
      l->SetBounds(margin, running, l->Width(), l->Height());
      running += l->Height();
      width = std::max(width, l->Width() + 2 * l->Left());
    } else {
      int lineHeight = 0;
      const TTextLine last = LastLine(previous, lineHeight);
      const int blanks = 2 * QFontMetrics(previous->Font()->ToQFont()).horizontalAdvance(' ');
      const int top = previous->Top() + previous->Height() - lineHeight;
      l->SetBounds(previous->Left() + last.Width + blanks, top, l->Width(), l->Height());
      running = std::max(running, l->Top() + l->Height());
      width = std::max(width, l->Left() + l->Width() + margin);
    }
    previous = l;
  }
  return QSize(width, running);
}

void TMessageBox::LayoutButtons() {
  // Bit i of the set selects entry i of MessageBoxButtons. The first three set bits fill b1 to b3
  // in table order, and the remaining buttons are hidden.
  const unsigned set = MessageBoxButtonSet(inFlags);
  TButton* buttons[3] = {b1, b2, b3};
  const int gap = b2->Left() - b1->Left() - b1->Width();
  const int bw = b1->Width();
  int n = 0;
  for (int i = 0; i < kMessageBoxButtonCount && n < 3; ++i) {
    if (!(set & (1u << i))) continue;
    const TButtonInfo& info = MessageBoxButtons()[i];
    buttons[n]->SetCaption(info.caption);
    buttons[n]->SetModalResult(info.mr);
    buttons[n]->SetDefault(info.isDefault);
    buttons[n]->SetCancel(info.cancel);
    buttons[n]->SetVisible(true);
    ++n;
  }
  for (int i = n; i < 3; ++i) buttons[i]->SetVisible(false);
  // Widens the box but never narrows it, so that three buttons and the margins fit, plus the check
  // box and a gap when it shows.
  int minWidth = 3 * bw + 2 * lBody0->Left();
  if (cbShowNoMore->Visible()) minWidth += cbShowNoMore->Left() + cbShowNoMore->Width() + gap;
  if (ClientWidth() < minWidth) SetClientWidth(minWidth);
  if (n == 0) return;
  int left = (ClientWidth() + (n - 1) * gap - n * bw) / 2;
  if (cbShowNoMore->Visible()) left = std::max(left, cbShowNoMore->Left() + cbShowNoMore->Width() + gap);
  for (int i = 0; i < n; ++i) buttons[i]->SetLeft(left + i * (bw + gap));
}

void TMessageBox::LayoutBox() {
  int width = 0, running = 0;
  bool sizedDone = false;
  // A sized body is wrapped at the width its mark gives, never narrower than the title.
  if (fSized) {
    QString text;
    try {
      const int wrap = SizedMessageBodyWidth(lBody0->Caption(), TitleWidth(), text);
      lBody0->SetCaption(text);
      lBody0->SetWordWrap(true);
      lBody0->SetAutoSize(true);
      lBody0->SetWidth(wrap);
      lBody0->AdjustBounds();
      width = wrap + 2 * lBody0->Left();
      running = lBody0->Top() + lBody0->Height();
      sizedDone = true;
    } catch (const EExpressionError&) {
      lBody0->SetCaption(text); // a size that cannot be worked out: the text as a plain body
    }
    // Cleared either way, so a second LayoutBox does not parse the caption, which no longer has
    // its mark.
    fSized = false;
  }
  if (!sizedDone) {
    const QSize body = LayoutPlainBody();
    width = body.width();
    running = body.height();
  }
  // running already includes lBody0's top. Adding it again less the title height leaves 8 pixels
  // below the body with the constructor's values, then the button row. Example: running 54 gives
  // 54 + 39 + 42 - 31 = 104.
  SetClientHeight(running + lBody0->Top() + pButtons->Height() - pTitle->Height());
  SetClientWidth(width);
  LayoutButtons();
  for (int i = 0; i < images.size(); ++i)
    if (fCentred[i]) images[i]->SetLeft((ClientWidth() - images[i]->Width()) / 2);

  TForm* main = Application()->MainForm();
  // The main window counts only when it exists, is not this box and is visible. An empty rect
  // makes MessageBoxOrigin centre the box on the screen instead.
  const QRect mainRect = main && main != this && main->Visible() ? main->BoundsRect() : QRect();
  const QPoint origin = MessageBoxOrigin(fPositionMode, QSize(Width(), Height()), QPoint(Left(), Top()),
                                         Screen()->PrimaryMonitor().BoundsRect, mainRect,
                                         fHasAnchor ? &fAnchor : nullptr);
  SetBounds(origin.x(), origin.y(), Width(), Height());
  SetRegion(CreateRoundRectRgn(1, 1, Width(), Height(), 20, 20));
  KeepFormOnMonitor(this);
}

void TMessageBox::DoShow() {
  LayoutBox();
  TForm::DoShow();
}

static QString BodyText(const QList<TLabel*>& labels, const QList<bool>& startsRow) {
  QString text;
  for (int i = 0; i < labels.size(); ++i) {
    // Row starts are joined by CRLF, and continuations run on directly; a label with no entry
    // counts as a row start.
    if (i > 0 && startsRow.value(i, true)) text += QStringLiteral("\r\n");
    text += labels[i]->Caption();
  }
  return text;
}

void TMessageBox::CopyBody() {
  ClipboardClear();
  ClipboardSetText(BodyText(labels, fStartsRow));
}

void TMessageBox::CopyAll() { ClipboardSetText(pTitle->Caption() + "\r\n" + BodyText(labels, fStartsRow)); }

TMessageBox* CreateMessageBox(int positionMode, int flags, TControl* control) {
  auto* box = new TMessageBox(Application());
  box->spBody->SetColor(MessageBoxColor);
  box->inFlags = flags & 7;
  box->fPositionMode = positionMode;
  // Mode 0 keeps the platform's default place, which MessageBoxOrigin returns as it stands; every
  // other mode takes the designed position.
  box->SetPosition(positionMode == 0 ? TPosition::poDefault : TPosition::poDesigned);
  if ((positionMode == 2 || positionMode == 3) && control) {
    box->fHasAnchor = true;
    // The anchor is the control's top-left in screen coordinates, converted through its parent
    // when it has one.
    box->fAnchor = control->Parent() ? control->Parent()->ClientToScreen(control->BoundsRect().topLeft())
                                     : control->BoundsRect().topLeft();
  }
  return box;
}

int ShowMessageBox(const QString& body, const QString& title, int flags, int positionMode, TControl* control) {
  if (MessageBoxHook) MessageBoxHook(title, body);
  // Sets 6 and 7 have no buttons; clearing the low bits picks set 0 instead.
  if (MessageBoxButtonSet(flags) == 0) flags &= ~7; // a modal box always has a button to close it
  TMessageBox* box = CreateMessageBox(positionMode, flags, control);
  int result = mrNone;
  try {
    box->setText(title, body, {}, (flags & mbPlainBody) != 0);
    result = box->ShowModal();
  } catch (...) {
    Free(box);
    throw;
  }
  Free(box);
  return result;
}

TMessageBox* ShowMessageBoxModeless(const QString& body, const QString& title, int positionMode) {
  // Flags 6 select the empty button set, and processing messages lets the box appear before the
  // caller goes on.
  TMessageBox* box = CreateMessageBox(positionMode, 6, nullptr);
  box->setText(title, body);
  box->Show();
  Application()->ProcessMessages();
  return box;
}
