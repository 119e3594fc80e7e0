// Pools of ready-made copies of template controls, so that lists of hundreds of tiles need not build
// each tile's control tree anew: a tile is taken from its template's pool (or cloned) and given back
// when the list is rebuilt; in idle time the pools are filled ahead up to a limit. Main thread only.
#pragma once

#include "platform/ui/Controls.h"

#include <QStringList>

// Registers Template with how many clones idle-time filling may make for it in all; nothing when it
// is registered already.
void RegisterTemplate(TControl* Template, int Limit);
// A control for a new tile: a pooled clone (Tag 0, FormatArg not applied) or a new clone named
// template name + "_Clone_" + its number. An unknown template is registered with limit 0. Parent,
// when given, becomes the control's parent.
TControl* GetTemplateClone(TControl* Template, const QString& FormatArg, TWinControl* Parent);
// Gives a control back: unparented with Tag 0 into its template's pool when its name is one of that
// template's clones, else freed.
void ReturnTemplateClone(TControl* Template, TControl* Control);
// Makes up to Count clones for each registered template, in registration order, while its clones
// stay below its limit.
void PrepareTemplateClones(int Count);
// Frees the pooled clones of a template (the clone numbering carries on).
void ClearTemplateClones(TControl* Template);
// One line per template: "Template Clone: <name> has <pooled>/<made>".
void TemplateCloneReport(QStringList& Lines);
// Forgets every template; pooled clones stay with their owners. The program's end and tests call it.
void ResetTemplateClones();
