// A list that scrolls one line a notch of the mouse wheel.
#pragma once

class TControl;

// Each notch of the wheel over Box scrolls it one line, down or up; the notch goes no further.
void ScrollOneLineANotch(TControl* Box);
