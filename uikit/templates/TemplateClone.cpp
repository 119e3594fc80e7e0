/*
 * Keeps a pool of clones for each registered template control, in one vector shared by the whole
 * process and searched in order. GetTemplateClone takes the newest pooled clone or makes a new
 * one. ReturnTemplateClone pools a control whose name has the template's clone prefix and frees
 * any other. PrepareTemplateClones fills the pools ahead of time. TemplateCloneCounter numbers the
 * clone names and only grows while the template stays registered.
 */
#include "uikit/templates/TemplateClone.h"

#include "foundation/log/Log.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/rtl/SysUtils.h"

#include <QList>
#include <vector>

namespace {

struct TTemplateClone {
  TControl* Template = nullptr;
  int TemplateCloneCounter = 0; // clones made so far; the next clone's number
  // Caps only PrepareTemplateClones; GetTemplateClone makes clones past it.
  int TemplateLimit = 0;
  QList<TControl*> TemplateClones; // the pool, a stack; its size is the number waiting
};

std::vector<TTemplateClone>& Templates() {
  static std::vector<TTemplateClone> templates;
  return templates;
}

// The pointer points into the vector, and RegisterTemplate's push_back can move the entries, so it
// must not be kept across a registration.
TTemplateClone* Find(TControl* Template) {
  for (TTemplateClone& t : Templates())
    if (t.Template == Template) return &t;
  return nullptr;
}

// For a template named "tile", the clones are "tile_Clone_0", "tile_Clone_1" and so on.
QString ClonePrefix(const TControl* Template) { return Template->Name() + "_Clone_"; }

TControl* MakeClone(TTemplateClone& t, const QString& FormatArg, TWinControl* Parent) {
  const QString name = ClonePrefix(t.Template) + QString::number(t.TemplateCloneCounter);
  // The result is null when the copy is not a TControl.
  return dynamic_cast<TControl*>(CloneComponent(t.Template, name, FormatArg, Parent));
}

} // namespace

void RegisterTemplate(TControl* Template, int Limit) {
  if (Find(Template)) return;
  TTemplateClone t;
  t.Template = Template;
  t.TemplateLimit = Limit;
  Templates().push_back(t);
}

TControl* GetTemplateClone(TControl* Template, const QString& FormatArg, TWinControl* Parent) {
  // With limit 0, PrepareTemplateClones never makes clones for this template.
  RegisterTemplate(Template, 0);
  TTemplateClone& t = *Find(Template);
  if (!t.TemplateClones.isEmpty()) {
    TControl* clone = t.TemplateClones.takeLast();
    clone->SetTag(0);
    if (Parent) clone->SetParent(Parent);
    LogIf(llTemplateCloner, Format("Returning TemplateClone (%s:%d): %s", {Template->Name(), int(t.TemplateClones.size()), clone->Name()}));
    return clone;
  }
  TControl* clone = MakeClone(t, FormatArg, Parent);
  LogIf(llTemplateCloner, Format("Creating TemplateClone (%s:%d): %s",
               {Template->Name(), int(t.TemplateClones.size()), clone ? clone->Name() : QString()}));
  // Increased after cloning, so the name uses the current number; a throwing clone leaves the
  // counter unchanged.
  ++t.TemplateCloneCounter;
  return clone;
}

void ReturnTemplateClone(TControl* Template, TControl* Control) {
  TTemplateClone* t = Find(Template);
  if (!t) {
    LogIf(llTemplateCloner, Format("Not Recycling bad TemplateClone B (%s): %s", {Template->Name(), Control->Name()}));
    Free(Control);
    return;
  }
  Control->SetParent(nullptr);
  Control->SetTag(0);
  // The test is case-sensitive, so a control of another template, or a renamed one, is freed.
  if (Control->Name().startsWith(ClonePrefix(Template), Qt::CaseSensitive)) {
    t->TemplateClones.append(Control);
    return;
  }
  LogIf(llTemplateCloner, Format("Not Recycling bad TemplateClone A (%s): %s", {Template->Name(), Control->Name()}));
  Free(Control);
}

void PrepareTemplateClones(int Count) {
  for (TTemplateClone& t : Templates()) {
    // The counter includes clones already handed out. With limit 5, counter 3 and Count 10, only 2
    // are made.
    for (int made = 0; made < Count && t.TemplateCloneCounter < t.TemplateLimit; ++made) {
      TControl* clone = nullptr;
      try {
        clone = MakeClone(t, QString(), nullptr);
      } catch (const std::exception&) {
        // A failing clone stops this template only; the loop moves on to the next.
        break;
      }
      if (!clone) break;
      t.TemplateClones.append(clone);
      ++t.TemplateCloneCounter;
      LogIf(llTemplateCloner, Format("Added TemplateClone (%s:%d): %s",
                   {t.Template->Name(), int(t.TemplateClones.size() - 1), clone->Name()}));
    }
  }
}

void ClearTemplateClones(TControl* Template) {
  TTemplateClone* t = Find(Template);
  if (!t) return;
  // The counter is not reset, so later clones carry on the numbering.
  LogIf(llTemplateCloner, Format("Clear TemplateClones (%s): %s", {Template->Name(), Template->Name()}));
  while (!t->TemplateClones.isEmpty()) Free(t->TemplateClones.takeLast());
}

void TemplateCloneReport(QStringList& Lines) {
  for (const TTemplateClone& t : Templates())
    Lines << Format("Template Clone: %s has %d/%d",
                    {t.Template->Name(), int(t.TemplateClones.size()), t.TemplateCloneCounter});
}

// Pooled clones are not freed here.
void ResetTemplateClones() { Templates().clear(); }
