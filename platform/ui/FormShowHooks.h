// Observers of forms being shown: each hook runs when a form shows, before its OnShow handler, so
// that a hook may still set that handler (a translator hooks forms made after start-up this way).
#pragma once

#include <functional>

class TForm;

using TFormShowHook = std::function<void(TForm* Form)>;

int AddFormShowHook(TFormShowHook Hook);
void RemoveFormShowHook(int Id);
void RunFormShowHooks(TForm* Form);
