// The presentation file commands in the window: a panel's export button writes that panel's presentation, the
// import adds it again under a new name and makes it current, and the blank presentation's import button fills
// it from a file; a wrong file is refused with its message.
#include "tests/shell/LibraryWindow.h"
#include "tests/shell/ModalAnswer.h"
#include "library/ListsView.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/TextFiles.h"
#include "uikit/controls/DragPanel.h"

#include <QTemporaryDir>

namespace {
class PresentationFileCommands : public LibraryWindow {
protected:
  void SetUp() override {
    LibraryWindow::SetUp();
    ASSERT_TRUE(tmp.isValid());
    ShowPage("aViewAnimations");
    w().Lists().RefreshSequences(false);
  }
  QList<TDragPanel*> Panels() { return GroupPanels(w().Named<TWinControl>("sbSequences")); }
  // Presses and releases the panel's button of that name.
  static void Press(TDragPanel* panel, const char* name) {
    TControl* button = GetSubControlByName(panel->InfoArea(), name);
    ASSERT_TRUE(button) << name;
    button->MouseDown(TMouseButton::mbLeft, {}, 2, 2);
    button->MouseUp(TMouseButton::mbLeft, {}, 2, 2);
  }
  // Runs the command with the file dialog answered by that file.
  static void WithFile(const QString& file, const std::function<void()>& command) {
    EXPECT_TRUE(WithFileChosen(file, command));
  }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < w().Content().SequencesXML->ElementCount(); ++i)
      names << w().Content().SequencesXML->GetElement(i)->GetAttribute("Name");
    return names;
  }
  QTemporaryDir tmp;
};

TEST_F(PresentationFileCommands, ExportAPanelImportItBackAndFillTheBlankOne) {
  TDragPanel* source = nullptr;
  for (TDragPanel* p : Panels())
    if (!source && !PanelTiles(p).isEmpty()) source = p;
  ASSERT_TRUE(source);
  TXMLElement* presentation = ElementOf(source);
  const QString name = presentation->GetAttribute("Name");
  const int items = presentation->ElementCount();
  // Another presentation is the current one: the button's own panel is exported.
  TXMLElement* decoy = ElementOf(Panels().last());
  ASSERT_NE(decoy, presentation);
  w().Content().Current().Select(decoy, w().Content().Current().Item());

  const QString file = tmp.filePath("exported.qvf");
  WithFile(file, [&] { Press(source, "sibExportVisibleSequence"); });
  TXML written;
  written.XMLFromString(ReadTextFile(file, 1 << 20));
  ASSERT_TRUE(written.GetElement(0));
  EXPECT_EQ(written.GetElement(0)->GetAttribute("Name"), name);

  WithFile(file, [&] { w().Named<TAction>("aImportSequences")->Execute(); });
  TXMLElement* imported = w().Content().Current().List();
  ASSERT_TRUE(imported) << "the imported presentation is the current one";
  EXPECT_EQ(imported->GetAttribute("Name"), name + " (1)");
  EXPECT_EQ(imported->ElementCount(), items);
  bool listed = false;
  for (TDragPanel* p : Panels())
    listed = listed || ElementOf(p) == imported;
  EXPECT_TRUE(listed) << "the user's presentations are rebuilt with it";

  // The blank presentation's import button fills it and a new blank one follows.
  TDragPanel* blank = Panels().last();
  TXMLElement* blankPresentation = ElementOf(blank);
  ASSERT_TRUE(blankPresentation->GetAttribute("Name").isEmpty());
  WithFile(file, [&] { Press(blank, "sibImportVisibleImport"); });
  EXPECT_EQ(blankPresentation->GetAttribute("Name"), name + " (2)");
  EXPECT_EQ(blankPresentation->ElementCount(), items);
  EXPECT_TRUE(Names().last().isEmpty());
  EXPECT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();

  // A file of another kind is refused and changes nothing.
  const QString wrong = tmp.filePath("wrong.qvf");
  WriteTextFile(wrong, "<VELMORA><SEQUENCE Name=\"x\"/></VELMORA>\r\n");
  const QStringList before = Names();
  WithFile(wrong, [&] { w().Named<TAction>("aImportSequences")->Execute(); });
  EXPECT_EQ(Names(), before);
  ASSERT_EQ(run.boxes.size(), 1);
  EXPECT_TRUE(run.boxes[0].startsWith("Import Presentation: Presentation file is incorrect."))
      << run.boxes[0].toStdString();
}
} // namespace
