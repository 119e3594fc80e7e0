// Whether one of this program's windows waits for the user's answer: a form shown modally, or a dialog of the
// toolkit (a file dialog, a message box).
#pragma once

bool ModalWindowShowing();
