// The raising look-up of an owned component by name and class: a found component of the class (or of a
// class derived from it) comes back; a missing name or a component of another class raises a message
// that names the owner, the component and the class wanted.
#include "platform/ui/Actions.h"
#include "platform/ui/Timers.h"

#include <gtest/gtest.h>

namespace {

template <class T> QString Raised(const TComponent& owner, const QString& name) {
  try {
    owner.Named<T>(name);
  } catch (const EComponentError& e) {
    return e.Message();
  }
  return QStringLiteral("(nothing raised)");
}

} // namespace

TEST(Named, FindsTheComponentOfThatNameAndClass) {
  TComponent form(nullptr);
  form.SetName("fMain");
  auto* closeAll = new TAction(&form); // the right class under a name that begins like the one asked for
  closeAll->SetName("aCloseAll");
  auto* close = new TAction(&form);
  close->SetName("aClose");
  auto* timer = new TTimer(&form);
  timer->SetName("tClose");

  EXPECT_EQ(form.Named<TAction>("aClose"), close);
  EXPECT_EQ(form.Named<TAction>("ACLOSE"), close) << "names are found without regard to case";
  EXPECT_EQ(form.Named<TBasicAction>("aCloseAll"), closeAll) << "a base class of the component's";
  EXPECT_EQ(form.Named<TComponent>("tClose"), timer);

  const struct {
    QString message;
    QString raised;
  } cases[] = {
      {"fMain has no component named aClos (a TAction is wanted)", Raised<TAction>(form, "aClos")},
      {"fMain has no component named  (a TTimer is wanted)", Raised<TTimer>(form, "")},
      {"fMain.tClose is a TTimer where a TAction is wanted", Raised<TAction>(form, "tClose")},
      {"fMain.aClose is a TAction where a TTimer is wanted", Raised<TTimer>(form, "aclose")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.raised, c.message);

  TComponent unnamed(nullptr);
  EXPECT_EQ(Raised<TAction>(unnamed, "aClose"), "TComponent has no component named aClose (a TAction is wanted)");
}
