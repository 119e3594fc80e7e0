// Editing the user's presentations in the main window on the demo content ("My consultation": two animations and
// a picture; "Quick check": a picture and an animation with COUNT 2): renaming in place, duplicating, deleting,
// playing, and the auto-play settings on the tiles. The in-place editor and the settings are saved as
// build/tests/shell/output/presentation-*.png for a look by eye.
#include "tests/shell/LibraryWindow.h"
#include "library/ListsView.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "playback/ViewerView.h"
#include "tests/ScreenShot.h"
#include "uikit/controls/DragPanel.h"

#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

class PresentationEdit : public LibraryWindow {
protected:
  void SetUp() override {
    LibraryWindow::SetUp();
    ShowPage("aViewAnimations");
    // The help shown at the first start takes Escape for itself.
    if (TAction* help = w().Named<TAction>("aViewHelp"); help->Checked()) help->Execute();
    w().Lists().RefreshSequences(false);
  }

public:
  TWinControl* Box() { return w().Named<TWinControl>("sbSequences"); }
  TXMLElement* Sequences() { return w().Content().SequencesXML; }
  TXMLElement* Sequence(const QString& name) {
    for (int i = 0; i < Sequences()->ElementCount(); ++i)
      if (Sequences()->GetElement(i)->GetAttribute("Name") == name) return Sequences()->GetElement(i);
    return nullptr;
  }
  TDragPanel* PanelOf(const TXMLElement* list) {
    for (TDragPanel* panel : GroupPanels(Box()))
      if (reinterpret_cast<TXMLElement*>(panel->Tag()) == list) return panel;
    return nullptr;
  }
  template <class T = TControl> T* Part(TDragPanel* panel, const char* name) {
    return dynamic_cast<T*>(GetSubControlByName(panel->InfoArea(), name));
  }
  // A button of a panel's information area clicked as the user clicks it.
  void Click(TDragPanel* panel, const char* button) {
    TControl* b = Part(panel, button);
    ASSERT_TRUE(b && b->OnClick) << button;
    b->OnClick(b);
  }
  TMemo* Editor() { return w().Named<TMemo>("mInPlace"); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Sequences()->ElementCount(); ++i)
      names << Sequences()->GetElement(i)->GetAttribute("Name");
    return names;
  }
};

// Typed into the control's widget key by key, as the toolkit delivers the keys.
void Type(TControl* target, const QString& text) {
  for (const QChar ch : text)
    Press(target, ch == ' ' ? Qt::Key_Space : Qt::Key_A + (ch.toUpper().unicode() - 'A'), Qt::NoModifier, ch);
}

void MouseAt(TControl* target, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, at, target->ClientToScreen(at), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(WidgetOf(target), &e);
}

TWinControl* SettingsOf(TWinControl* tile) {
  return dynamic_cast<TWinControl*>(tile->FindChildControl(tile->Name() + "W"));
}

} // namespace

// Each way of ending the editor: Enter, Tab, leaving it and a press elsewhere take the text typed over the whole
// caption; Escape keeps the name. The release that ends the double click, over the editor, leaves it open.
TEST_F(PresentationEdit, RenamingInPlace) {
  const struct {
    const char* how;
    std::function<void(PresentationEdit&)> end;
    bool taken;
  } cases[] = {
      {"Enter", [](PresentationEdit& t) { Press(t.Editor(), Qt::Key_Return, Qt::NoModifier, "\r"); }, true},
      {"Tab", [](PresentationEdit& t) { Press(t.Editor(), Qt::Key_Tab, Qt::NoModifier, "\t"); }, true},
      {"Escape", [](PresentationEdit& t) { Press(t.Editor(), Qt::Key_Escape, Qt::NoModifier, "\x1b"); }, false},
      {"leaving",
       [](PresentationEdit& t) {
         QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
         QApplication::sendEvent(WidgetOf(t.Editor()), &out);
       },
       true},
      {"press elsewhere",
       [](PresentationEdit& t) {
         MouseAt(t.PanelOf(t.Sequence("My consultation"))->InfoArea(), QEvent::MouseButtonPress, QPoint(2, 2));
       },
       true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TXMLElement* list = Sequences()->GetElement(1);
    const QString before = list->GetAttribute("Name");
    TDragPanel* panel = PanelOf(list);
    ASSERT_TRUE(panel);
    auto* caption = Part<TLabel>(panel, "lCaption");
    caption->OnDblClick(caption);
    ASSERT_TRUE(Editor()->Visible());
    EXPECT_EQ(Editor()->Parent(), panel->InfoArea());
    EXPECT_EQ(Editor()->Text(), before);
    EXPECT_TRUE(w().Presentations().DragForbidden());
    MouseAt(panel->InfoArea(), QEvent::MouseButtonRelease, caption->BoundsRect().center());
    ASSERT_TRUE(Editor()->Visible()) << "the double click's own release";
    const QString typed = QStringLiteral("Recap %1").arg(QChar('A' + round++));
    Type(Editor(), typed);
    c.end(*this);
    EXPECT_FALSE(Editor()->Visible());
    EXPECT_EQ(Editor()->Parent(), w().pArea);
    EXPECT_FALSE(w().Presentations().DragForbidden());
    const QString name = c.taken ? typed : before;
    for (const char* attribute : {"Name", "DISPLAYNAME", "SHORTDISPLAYNAME"})
      EXPECT_EQ(list->GetAttribute(attribute), name) << attribute;
    EXPECT_EQ(caption->Hint(), name);
  }
  // The name of another presentation is taken: the caption gets the first free "(n)".
  TXMLElement* list = Sequences()->GetElement(1);
  auto* caption = Part<TLabel>(PanelOf(list), "lCaption");
  caption->OnDblClick(caption);
  Type(Editor(), "My consultation");
  Press(Editor(), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(list->GetAttribute("DISPLAYNAME"), "My consultation (1)");
  EXPECT_EQ(caption->Hint(), "My consultation (1)");
  EXPECT_EQ(Sequences()->GetElement(0)->GetAttribute("DISPLAYNAME"), "My consultation");
}

// With the help open Escape closes the help first and the renaming goes on with what was typed; the next Escape
// ends the renaming and keeps the name.
TEST_F(PresentationEdit, EscapeClosesTheHelpBeforeTheRenaming) {
  TAction* help = w().Named<TAction>("aViewHelp");
  help->Execute();
  ASSERT_TRUE(help->Checked());
  TXMLElement* list = Sequences()->GetElement(1);
  const QString before = list->GetAttribute("Name");
  auto* caption = Part<TLabel>(PanelOf(list), "lCaption");
  caption->OnDblClick(caption);
  ASSERT_TRUE(Editor()->Visible());
  Type(Editor(), "Recap");
  Press(Editor(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_FALSE(help->Checked());
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_EQ(Editor()->Text(), "Recap");
  EXPECT_EQ(list->GetAttribute("Name"), before);
  Press(Editor(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_FALSE(Editor()->Visible());
  EXPECT_EQ(list->GetAttribute("Name"), before);
  EXPECT_EQ(caption->Caption(), before);
}

// The delete button tells what it does to its panel's kind of group: a presentation is deleted, an album removed;
// a group of the content has no such command.
TEST_F(PresentationEdit, TheDeleteButtonsHintFollowsThePanelsKind) {
  QTemporaryDir folder;
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("a.png")));
  w().AlbumsView().AddAlbumFolder(folder.path());
  TXMLElement* albums = w().Content().AlbumsXML;
  TXMLElement* album = albums->GetElement(albums->ElementCount() - 1);
  ShowPage("aViewPictures");
  ASSERT_TRUE(ProcessUntil([&] { return album->ElementCount() == 1; }));
  const struct {
    const char* box;
    TXMLElement* group;
    const char* hint;
  } cases[] = {
      {"sbSequences", Sequence("My consultation"), "Delete Presentation"},
      {"sbPictures", album, "Remove album"},
      {"sbMovies", w().Content().MovieGroupsXML->GetElement(0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    TDragPanel* panel = nullptr;
    for (TDragPanel* p : GroupPanels(w().Named<TWinControl>(c.box)))
      if (ElementOf(p) == c.group) panel = p;
    ASSERT_TRUE(panel);
    TControl* button = GetSubControlByNameFragment(panel->InfoArea(), "sibCloseVisibleDeletable");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Hint(), c.hint) << button->Name().toStdString();
  }
}

TEST_F(PresentationEdit, TheInPlaceEditorAsItLooks) {
  TDragPanel* panel = PanelOf(Sequence("Quick check"));
  auto* caption = Part<TLabel>(panel, "lCaption");
  caption->OnDblClick(caption);
  ASSERT_TRUE(Editor()->Visible());
  ProcessUntil([] { return false; }, 300); // the layout settles
  SaveShot(ShotOf(*Box()), QStringLiteral("library"), QStringLiteral("presentation-inplace.png"));
  SaveShot(ShotOf(w()), QStringLiteral("library"), QStringLiteral("presentation-inplace-window.png"));
}

// Duplicated twice from its panel's button while another list is current: the copies follow right below the
// original, the latest first, and the latest becomes the current list.
TEST_F(PresentationEdit, DuplicatingPlacesTheCopiesBelowTheOriginal) {
  TXMLElement* intro = Sequence("My consultation");
  w().Content().RenamePresentation(intro, "Intro");
  w().Content().Current().Select(Sequence("Quick check"), w().Content().Current().Item());
  for (int i = 0; i < 2; ++i)
    Click(PanelOf(intro), "sibDuplicateVisibleDupable");
  EXPECT_EQ(Names(), QStringList({"Intro", "Intro (2)", "Intro (1)", "Quick check", ""}));
  EXPECT_EQ(Sequences()->GetElement(1)->GetAttribute("DISPLAYNAME"), "Intro (2)");
  EXPECT_EQ(Sequences()->GetElement(1)->ElementCount(), intro->ElementCount());
  EXPECT_EQ(w().Content().Current().List(), Sequences()->GetElement(1));
  const QList<TDragPanel*> panels = GroupPanels(Box());
  ASSERT_EQ(panels.size(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(reinterpret_cast<TXMLElement*>(panels[i]->Tag()), Sequences()->GetElement(i)) << i;
}

// Deleting from a panel's button asks first. The current presentation gives way to the one before it, else to the
// first group of the page shown, else to the nil list, each with its first item or the nil movie; the viewer keeps
// nothing of it.
TEST_F(PresentationEdit, DeletingTheCurrentPresentation) {
  TContentStore& store = w().Content();
  TXMLElement* quick = Sequence("Quick check");
  w().SetMovie(quick->GetElement(1), true, true, false);
  ASSERT_EQ(store.Current().List(), quick);
  ASSERT_EQ(w().Content().Current().Shown(), quick->GetElement(1));
  run.Answer = [](const QString&, int) { return idNo; };
  Click(PanelOf(quick), "sibCloseVisibleDeletable");
  EXPECT_EQ(run.boxes.last(), "Delete Presentation: Are you sure you want to delete Presentation: Quick check?");
  EXPECT_EQ(run.confirmedOver, Part(PanelOf(quick), "sibCloseVisibleDeletable")) << "asked just above the button";
  ASSERT_EQ(Sequence("Quick check"), quick) << "No keeps it";

  run.Answer = [](const QString&, int) { return idYes; };
  TXMLElement* shown = w().Content().Current().Shown();
  TXMLElement* member = store.LookupXMLGroup(shown); // the same animation in a group of the animations
  ASSERT_TRUE(member);
  ASSERT_EQ(w().Viewer().Viewer()->LastSequenceItem(), shown);
  Click(PanelOf(quick), "sibCloseVisibleDeletable");
  ASSERT_EQ(Sequence("Quick check"), nullptr);
  TXMLElement* before = Sequence("My consultation");
  EXPECT_EQ(store.Current().List(), before);
  EXPECT_EQ(store.Current().Item(), before->GetElement(0));
  EXPECT_EQ(w().Content().Current().Shown(), member);
  EXPECT_NE(w().Viewer().Viewer()->LastSequenceItem(), shown);
  EXPECT_EQ(w().Named<TLabel>("lSequenceName")->Caption(), store.DisplayNameFromXML(before));
  for (TDragPanel* panel : GroupPanels(Box()))
    EXPECT_NE(reinterpret_cast<TXMLElement*>(panel->Tag()), quick);

  // The first presentation has none before it: the first animation group takes over; without any group the nil
  // list and the nil movie.
  w().SetMovie(before->GetElement(0), true, true, false);
  TXMLElement* groups = store.MovieGroupsXML;
  Click(PanelOf(before), "sibCloseVisibleDeletable");
  EXPECT_EQ(store.Current().List(), groups->GetElement(0));
  EXPECT_EQ(store.Current().Item(), groups->GetElement(0)->GetElement(0));

  TXMLElement* last = Sequences()->NewElement("SEQUENCE");
  last->SetAttribute("Name", "Last");
  last->NewElement("MOVIE")->SetAttribute("Name", "ChewingCycle");
  w().Lists().RefreshSequences(false);
  w().SetMovie(last->GetElement(0), true, true, false);
  store.MovieGroupsXML = nullptr;
  Click(PanelOf(last), "sibCloseVisibleDeletable");
  store.MovieGroupsXML = groups;
  EXPECT_EQ(store.Current().List(), store.nilSequenceXML);
  EXPECT_EQ(store.Current().Item(), store.nilMovieXML);
}

// The settings button of a panel lays the settings over its tiles: an animation's count (1 without COUNT) beside
// the loop, a picture's seconds (5 without COUNT) beside the clock. The buttons keep the count within 1 to 10 and
// keep it as COUNT; switched off, the settings are freed.
TEST_F(PresentationEdit, AutoPlaySettingsOnTheTiles) {
  TXMLElement* quick = Sequence("Quick check");
  TXMLElement* mine = Sequence("My consultation");
  for (TXMLElement* list : {quick, mine})
    Click(PanelOf(list), "sibSetRecordingVisibleSequence");
  EXPECT_TRUE(Part<TSarnImageButton>(PanelOf(quick), "sibSetRecordingVisibleSequence")->Down());
  for (TXMLElement* list : {quick, mine})
    for (TWinControl* tile : PanelTiles(PanelOf(list))) {
      TXMLElement* item = reinterpret_cast<TXMLElement*>(tile->Tag());
      TWinControl* settings = SettingsOf(tile);
      ASSERT_TRUE(settings && settings->Visible()) << tile->Name().toStdString();
      const bool animation = item->Name() == "MOVIE";
      const QString count =
          item->GetAttribute("COUNT").isEmpty() ? (animation ? "1" : "5") : item->GetAttribute("COUNT");
      EXPECT_EQ(dynamic_cast<TLabel*>(GetSubControlByName(settings, "lRepeatCount"))->Caption(), count);
      EXPECT_EQ(GetSubControlByName(settings, "iRecordLoop")->Visible(), animation);
      EXPECT_EQ(GetSubControlByName(settings, "iRecordClock")->Visible(), !animation);
      TControl* picture = GetSubControlByName(tile, "iDrop");
      EXPECT_EQ(settings->Top() + settings->Height(), picture->Top() + picture->Height());
      EXPECT_EQ(settings->Width(), picture->Width());
      EXPECT_TRUE(w().Presentations().AutoPlaySettingsVisible(picture));
    }
  ProcessUntil([] { return false; }, 800); // the thumbnails arrive
  SaveShot(ShotOf(*Box()), QStringLiteral("library"), QStringLiteral("presentation-autoplay.png"));

  // The animation with COUNT 2, stepped across both limits.
  TWinControl* tile = PanelTiles(PanelOf(quick))[1];
  TXMLElement* item = reinterpret_cast<TXMLElement*>(tile->Tag());
  ASSERT_EQ(item->GetAttribute("COUNT"), "2");
  TWinControl* settings = SettingsOf(tile);
  TControl* up = GetSubControlByName(settings, "sibRepeatUp");
  TControl* down = GetSubControlByName(settings, "sibRepeatDown");
  const struct {
    TControl* button;
    int times;
    const char* count;
  } steps[] = {{down, 1, "1"}, {down, 1, "1"}, {up, 8, "9"}, {up, 1, "10"}, {up, 1, "10"}, {down, 1, "9"}};
  for (const auto& s : steps) {
    for (int i = 0; i < s.times; ++i)
      s.button->OnClick(s.button);
    EXPECT_EQ(item->GetAttribute("COUNT"), s.count);
    EXPECT_EQ(dynamic_cast<TLabel*>(GetSubControlByName(settings, "lRepeatCount"))->Caption(), s.count);
  }

  // A tile given back when its presentation loses an item carries no settings; the others have theirs again.
  const QList<TWinControl*> tiles = PanelTiles(PanelOf(mine));
  mine->DeleteElement(mine->GetElement(2));
  w().Lists().RefreshSequences(false);
  EXPECT_EQ(tiles.last()->Parent(), nullptr);
  EXPECT_EQ(SettingsOf(tiles.last()), nullptr);
  for (TWinControl* t : PanelTiles(PanelOf(mine)))
    EXPECT_TRUE(SettingsOf(t)) << t->Name().toStdString();

  // Off: the settings go, and a click on a tile leaves the page alone no more.
  Click(PanelOf(quick), "sibSetRecordingVisibleSequence");
  EXPECT_FALSE(Part<TSarnImageButton>(PanelOf(quick), "sibSetRecordingVisibleSequence")->Down());
  for (TWinControl* t : PanelTiles(PanelOf(quick))) {
    EXPECT_EQ(SettingsOf(t), nullptr);
    EXPECT_FALSE(w().Presentations().AutoPlaySettingsVisible(GetSubControlByName(t, "iDrop")));
  }
  // A tile of the animations list never shows them.
  TWinControl* movie = PanelTiles(GroupPanels(w().Named<TWinControl>("sbMovies")).first()).first();
  EXPECT_FALSE(w().Presentations().AutoPlaySettingsVisible(GetSubControlByName(movie, "iDrop")));
}

// Played from a panel that is not the current list: from its first item; from the current list (the command
// without a panel, as a start with "-R" runs it): from the current item. Auto-play is on and the main screen shows.
TEST_F(PresentationEdit, PlayingAPresentation) {
  TContentStore& store = w().Content();
  TXMLElement* quick = Sequence("Quick check");
  TXMLElement* mine = Sequence("My consultation");
  w().SetMovie(mine->GetElement(1), true, true, false);
  ASSERT_EQ(store.Current().List(), mine);
  Click(PanelOf(quick), "sibPlaySequenceVisibleSequence");
  EXPECT_TRUE(w().AutoPlaying());
  EXPECT_EQ(store.Current().List(), quick);
  EXPECT_EQ(w().Content().Current().Shown(), quick->GetElement(0));
  EXPECT_EQ(w().currentPage, riMovies);

  w().EnableAutoPlay(false);
  w().SetMovie(quick->GetElement(1), true, true, false);
  w().Content().Current().ShowNext(nullptr);
  w().Named<TAction>("aPlaySequence")->Execute();
  EXPECT_TRUE(w().AutoPlaying());
  EXPECT_EQ(w().Content().Current().Shown(), quick->GetElement(1));
}
