// Finding the parts of tiles and panels made from templates, and the content element a control stands for. Such
// a control holds its content element in its Tag; a Tag of 100 or less holds none.
#pragma once

#include "platform/ui/Controls.h"

#include <QPoint>
#include <QString>

class TObject;
class TControl;
class TWinControl;
class TImage;
class TXMLElement;
class TXMLGoing;

// The element in the control's own Tag; nothing for none.
TXMLElement* ElementOf(const TControl* control);
// The box and every control within it that holds an element the notice takes hold none afterwards.
void ForgetGoingTags(TControl* box, const TXMLGoing& going);
// The first direct child that is an image control.
TImage* GetSubImage(const TWinControl* control);
// The first direct child whose name ends with the suffix where the suffix first occurs in it (with case).
TControl* GetSubControlByName(const TWinControl* control, const QString& suffix);
// GetSubControlByName as the control type looked for; nothing when the child is of another type.
template <class T> T* SubControl(const TWinControl* control, const char* suffix) {
  return dynamic_cast<T*>(GetSubControlByName(control, QString::fromLatin1(suffix)));
}
// The first direct child whose name contains the fragment (with case).
TControl* GetSubControlByNameFragment(const TWinControl* control, const QString& fragment);
// Frees every direct child whose name contains the part after its first character (with case).
void deleteComponentByPartialName(TWinControl* panel, const QString& partialName);
// The deepest control under a point of the control's client area: the visible windowed children are
// searched in their order, first to last; the control itself when none holds the point, and nothing
// when the point lies outside the client area.
TControl* MyControlAtPos(TControl* control, const QPoint& point);
// The element in the sender's Tag, else in its nearest ancestor's; nothing when no control up to the
// top holds one, and nothing for the template control itself (named templateName, with case).
TXMLElement* effectiveSenderXML(TObject* sender, const QString& templateName);
