// Support at the practice, the program started with "-D": the debug page shows the content's XML; a text broken by
// a slip is refused with the reason and the content stays as it was; the text put right is read back, and the
// lists and the viewer go on with the content read anew.
#include "Journey.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/dialogs/MessageBox.h"

#include <QApplication>

namespace {

bool MenuOpen() {
  return QApplication::activePopupWidget() != nullptr;
}

// Whether the element is one of the content document's now.
bool InContent(TfVelmora& w, const TXMLElement* e) {
  const TXMLElementHolder* h = e;
  while (h && h->Owner())
    h = h->Owner();
  return e && h == w.Content().mainXML.get();
}

} // namespace

TEST(DebugPageJourney, TheContentReadBackFromItsText) {
  // The message box of these steps shows as it does to a person, to be read and answered.
  const auto realBox = ShellMessageBox;
  TJourney j("debugpage", {"-D"});
  ShellMessageBox = realBox;
  TfVelmora& w = j.Window();
  TContentStore& c = w.Content();
  auto* top = j.Find<TPanel>("pDebugTop");
  const auto state = [&] {
    return QStringLiteral("page %1, tree \"%2\", box %3, item shown %4")
        .arg(int(w.currentPage))
        .arg(top->Caption())
        .arg(OpenBox() ? OpenBox()->Caption() : QStringLiteral("none"))
        .arg(w.Content().Current().Shown() ? TContentStore::getMovieName(w.Content().Current().Shown())
                                           : QStringLiteral("none"));
  };

  // The debug page from the main menu.
  j.Click("sibMenu");
  ASSERT_TRUE(j.Until("the main menu open", MenuOpen, [] { return QStringLiteral("no menu"); }));
  j.ClickAt(j.MenuItemRect("Show XML").center());
  ASSERT_TRUE(j.Until(
      "the debug page with the content",
      [&] { return w.currentPage == riDebug && top->Caption() == "Main" && j.Find("mXML")->Showing(); }, state));
  j.Shot("debug-page");

  // A slip: a "<" typed before the text's first one.
  TXMLElement* root = c.VelmoraXML;
  j.Click("mXML");
  j.Key("Home", {"Control_L"});
  j.Type("<");
  j.Click("bXMLSave");
  TMessageBox* box = nullptr;
  ASSERT_TRUE(j.Until(
      "the program to say the text has an error", [&] { return (box = OpenBox()); }, state));
  EXPECT_EQ(box->Caption(), "XML Error");
  EXPECT_TRUE(box->lBody0->Caption().startsWith("The XML contains an error.")) << box->lBody0->Caption().toStdString();
  j.Shot("xml-error");
  j.ClickAt(BoxButton(j, box, "OK").center());
  ASSERT_TRUE(j.Until(
      "the box closed", [] { return !OpenBox(); }, state));
  EXPECT_EQ(c.VelmoraXML, root) << "the content changed though its text did not read";

  // Put right and saved: the content is read anew.
  j.Click("mXML");
  j.Key("Home", {"Control_L"});
  j.Key("Delete");
  j.Click("bXMLSave");
  ASSERT_TRUE(j.Until(
      "the content read anew", [&] { return c.VelmoraXML != root && InContent(w, c.MoviesXML); }, state));
  EXPECT_FALSE(OpenBox()) << state().toStdString();

  // The animations' list and the viewer work on it.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, state));
  if (!j.Tile("sbMovies", "ChewingCycle")) j.Click("sibFavoriteControl"); // every animation, not only favourites
  ASSERT_TRUE(j.Until(
      "every animation in the list", [&] { return j.Tile("sbMovies", "ChewingCycle"); }, state));
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "ChewingCycle")).center());
  ASSERT_TRUE(j.Until(
      "the main screen with the animation",
      [&] {
        return w.currentPage == riMovies && InContent(w, w.Content().Current().Shown()) &&
               w.Content().Current().Shown()->GetAttribute("Name") == "ChewingCycle";
      },
      state));
  j.Shot("animation-after");
}
