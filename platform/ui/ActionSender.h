// Which control a command came from, for handlers that serve both an action and a control's own event.
#pragma once

class TObject;
class TControl;

// For an action, the control that ran it (none when it was run otherwise); for a control, the control itself;
// else none.
TControl* ControlFromActionSender(TObject* Sender);
