/*
 * Keeps one process-wide registry of form-show callbacks under increasing ids and runs them in id
 * order whenever a form shows.
 */
#include "platform/ui/FormShowHooks.h"

#include <map>

namespace {
std::map<int, TFormShowHook>& hooks() {
  static std::map<int, TFormShowHook> list;
  return list;
}
int nextId = 0;
} // namespace

int AddFormShowHook(TFormShowHook Hook) {
  hooks()[++nextId] = std::move(Hook);
  return nextId;
}

void RemoveFormShowHook(int Id) { hooks().erase(Id); }

void RunFormShowHooks(TForm* Form) {
  const auto copy = hooks(); // a hook may add or remove hooks
  for (const auto& [id, hook] : copy)
    if (hooks().count(id)) hook(Form);
}
