// What the message box shows, worked out without a window: the button table and the button sets,
// the body's link and picture mark-up, the width of a "<SIZE ...>" body and the box's position.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

struct TButtonInfo {
  QString base;    // untranslated caption, filled on the first translation
  QString caption;
  int mr = 0;      // modal result
  bool isDefault = false;
  bool cancel = false;
};

constexpr int kMessageBoxButtonCount = 8;
// Entry 7 is the caption of the "do not show again" check box, never a button.
constexpr int kShowNoMoreEntry = 7;
// The process-wide table (captions translated in place).
TButtonInfo* MessageBoxButtons();
// The table entries shown for flags (only the lowest three bits count), one bit per entry.
unsigned MessageBoxButtonSet(int flags);
// For every entry, base is kept from the first call; caption becomes the translation of base.
void TranslateMessageBoxButtons(const std::function<QString(const QString&)>& translate);

// One label or picture of a parsed body, in order.
struct TBodyPiece {
  enum TKind { bpText, bpLink, bpImage };
  TKind kind = bpText;
  QString text;      // label text (links: the link text)
  QString target;    // links: what "open" is given
  QString imageName; // pictures
  bool centred = false;
  bool startsRow = true; // false: continues the line of the label before it
};

// Splits a body at its "!HLink:...:kniLH!" and "!Image:...:egamI!" marks. hasImage says whether the
// caller supplied a picture of a name; a mark naming no picture only splits the text.
QList<TBodyPiece> ParseMessageBody(const QString& body, const std::function<bool(const QString&)>& hasImage);

// True for a body that begins with "<SIZE" (any case).
bool IsSizedMessageBody(const QString& body);
// A sized body's wrap width: max(titleWidth, the tag's expression with TitleWidth set), truncated;
// text gets the body after the tag. Raises EExpressionError when the expression cannot be evaluated.
int SizedMessageBodyWidth(const QString& body, int titleWidth, QString& text);

// The top-left corner of a box of size box for a position mode: 1 centred on screen, 2 centred on
// the control's left above it, 3 left at the control's left above it, 4 and above (and 2 or 3
// without a control) centred on mainForm, or on the screen when there is no main form. Mode 0 keeps
// current. For modes 2 and 3 anchor is the control's top-left corner on the screen.
QPoint MessageBoxOrigin(int mode, QSize box, QPoint current, const QRect& screen, const QRect& mainForm,
                        const QPoint* anchor);
