// The texts the main window's code builds, and the collection of every window's texts for a generated
// language file.
#pragma once

#include "uikit/xlate/FormRegistry.h"

class TfVelmora;

// Passes each of the main window's own code texts to sp, in the order of the language file.
void RegisterMainStrings(const TStringProcessor& sp);
// Registers the program's windows that bring texts of their own.
void RegisterProgramForms();
// Generation mode only: every window's texts and the main window's code texts reach the translator.
void CollectProgramTexts(TfVelmora& Form);
