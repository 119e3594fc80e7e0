// The albums page's and the presentations' views in the library's room on the program's form, with fake program
// services: an album removed lets go of what held it and of nothing of the album beside it; a removal asked about is
// left when the answer is no; an album's click shows the pictures page only when the release is within the drag
// distance of the press; the drop markers show at the right edge of their tile or information area and go again with
// every marker of "My Presentations", and only of those; a tile's auto-play settings show only for a panel of "My
// Presentations" whose settings button is down, and a panel is held from painting only while its settings change; a
// tile's click takes the main screen back from another page unless its settings are open.
#include "tests/FakeProgramServices.h"
#include "tests/content/ContentTestHost.h"
#include "tests/library/LibraryRoom.h"
#include "tests/library/lists/AddControl.h"
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include "content/Albums.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "library/AlbumsView.h"
#include "library/LibraryHost.h"
#include "library/PresentationsView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/dialogs/BrowseFolder.h"
#include "uikit/dialogs/MessageBox.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

// The program's services as the albums page and the presentations use them: the test's content store, the message
// boxes asked (answered as told), the panels held from painting, and the uses counted, the pages shown and the
// main screen taken back recorded in order among the host's calls.
class TFakePresentationsServices : public TFakeProgramServices {
public:
  TFakePresentationsServices(TContentStore& store, QStringList& calls) : fStore(store), fCalls(calls) {
    answer = idYes;
  }
  TContentStore& Content() override { return fStore; }
  int ShowMessageBox(const TMessageBoxRequest& box) override {
    requests << box;
    return answer;
  }
  void CountUse(const QString& what, TObject*) override { fCalls << "count " + what; }
  void ShowPage(TRefreshItem shown) override { fCalls << QStringLiteral("page %1").arg(page = shown); }
  void ShowMainScreen() override {
    page = riMovies;
    fCalls << "main screen";
  }
  void DeferUpdates(TWinControl* control, bool on) override { deferred << control->Name() + (on ? " on" : " off"); }

  QList<TMessageBoxRequest> requests;
  QStringList deferred; // "name on|off" of each control held from painting or let go

private:
  TContentStore& fStore;
  QStringList& fCalls;
};

class PresentationsView : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    sequences = form.Named<TScrollBox>("sbSequences");
    view.SetDragDelay(0, 4);
  }

  // A group's panel in the box, with an information area holding both drop markers (hidden, as when the window
  // starts) and the settings button, and one tile holding its hidden drop marker.
  TDragPanel* Panel(TWinControl* box, const QString& name, TXMLElement* element = nullptr) {
    auto* panel = AddControl<TDragPanel>(form, box, name);
    panel->SetBounds(0, 0, 400, 120);
    panel->SetTag(reinterpret_cast<intptr_t>(element));
    auto* info = AddControl<TPanel>(form, panel, name + "_info");
    info->SetBounds(0, 0, 100, 120);
    panel->SetInfoArea(info);
    for (const char* marker : {"_ssDropMarker", "_sDropMarkerSeqOrder"})
      AddControl<TShape>(form, info, name + marker)->SetBounds(0, 0, 4, 10);
    AddControl<TSarnImageButton>(form, info, name + "_sibSetRecordingVisibleSequence");
    auto* tile = AddControl<TPanel>(form, panel, name + "_tile");
    tile->SetBounds(100, 0, 160, 120);
    AddControl<TShape>(form, tile, name + "_tile_sDropMarker")->SetBounds(0, 0, 4, 10);
    AddControl<TImage>(form, tile, name + "_tile_iDrop");
    for (TWinControl* parent : {static_cast<TWinControl*>(info), static_cast<TWinControl*>(tile)})
      for (int i = 0; i < parent->ControlCount(); ++i)
        if (parent->Controls(i)->Name().contains("DropMarker")) parent->Controls(i)->Hide();
    return panel;
  }
  static TWinControl* Info(TDragPanel* panel) { return panel->InfoArea(); }
  static TWinControl* Tile(TDragPanel* panel) { return dynamic_cast<TWinControl*>(panel->Controls(1)); }
  TControl* Part(TWinControl* parent, const QString& suffix) { return form.Named<TControl>(parent->Name() + suffix); }

  // An album of a folder under the temporary folder, with one picture.
  TXMLElement* Album(const QString& name) {
    QDir(tmp.path()).mkpath(name);
    TXMLElement* album = content.AlbumsXML->NewElement(cv::ALBUM);
    album->SetAttribute(cv::FOLDER, tmp.filePath(name));
    album->NewElement(cv::Image)->SetAttribute(cv::FILENAME, tmp.filePath(name) + "/a.png");
    return album;
  }

  TempHome home;
  QTemporaryDir tmp;
  TXML user;
  TTestHost contentHost;
  TContentStore content{contentHost};
  QStringList calls; // the services'
  TFakePresentationsServices program{content, calls};
  TLibraryRoom room{program};
  TForm& form = room.form;
  TScrollBox* sequences = nullptr;
  TAlbumsView& albums = room.Library().Albums();
  TPresentationsView& view = room.Library().Presentations();
};

} // namespace

// The album beside it has a folder whose name begins with the removed one's: it keeps its panel, its place as the
// current list and its picture in the viewer.
TEST_F(PresentationsView, AnAlbumRemovedLetsGoOfItselfOnly) {
  user.XMLFromString("<VELMORA><FAVORITES/><ALBUMS/></VELMORA>");
  BindUserLists(content, user.GetElement(0));
  TXMLElement* album = Album("Jaw");
  TXMLElement* decoy = Album("Jaws");
  TDragPanel* albumPanel = Panel(form.Named<TWinControl>("sbPictures"), "pa", album);
  TDragPanel* decoyPanel = Panel(form.Named<TWinControl>("sbPictures"), "pd", decoy);
  decoy->SetAttribute(cv::Hidden, "1"); // the album left is hidden: the hide-pictures command's check goes on
  auto* hidePictures = form.Named<TAction>("aMenuHideUserImages");
  ASSERT_FALSE(hidePictures->Checked());
  program.settings.SetDefault("Movie", "IMAGE\\default");
  content.Current().Select(decoy, album->GetElement(0), "ALBUM\\decoy", "IMAGE\\a");
  content.Current().ShowNext(decoy->GetElement(0));

  albums.RemoveAlbum(album, false);
  ASSERT_EQ(content.AlbumsXML->ElementCount(), 1);
  EXPECT_EQ(content.AlbumsXML->GetElement(0), decoy);
  EXPECT_FALSE(albumPanel->Visible());
  EXPECT_TRUE(decoyPanel->Visible());
  EXPECT_EQ(content.Current().ListName(), "ALBUM\\decoy");
  EXPECT_EQ(content.Current().ItemName(), "IMAGE\\default") << "the current item was the album's";
  EXPECT_EQ(content.Current().Shown(), decoy->GetElement(0));
  EXPECT_TRUE(hidePictures->Checked());
  EXPECT_EQ(room.calls, QStringList()) << "the viewer keeps the decoy's picture";
  EXPECT_TRUE(program.requests.isEmpty());
}

TEST_F(PresentationsView, ARemovalAskedAboutIsLeftOnNo) {
  user.XMLFromString("<VELMORA><FAVORITES/><ALBUMS/></VELMORA>");
  BindUserLists(content, user.GetElement(0));
  TXMLElement* album = Album("Jaw");
  TControl* from = form.Named<TControl>("sbAlbums");
  program.answer = idNo;
  albums.RemoveAlbum(album, true, from);
  ASSERT_EQ(program.requests.size(), 1);
  EXPECT_EQ(program.requests[0].kind, TMessageBoxRequest::Confirm);
  EXPECT_EQ(program.requests[0].from, from);
  EXPECT_TRUE(program.requests[0].body.contains(tmp.filePath("Jaw"))) << program.requests[0].body.toStdString();
  EXPECT_EQ(content.AlbumsXML->ElementCount(), 1);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(room.calls.isEmpty());
  program.answer = idYes;
  albums.RemoveAlbum(album, true, from);
  EXPECT_EQ(content.AlbumsXML->ElementCount(), 0);
}

// The release counts as a click up to the drag distance away from the press, both ways.
TEST_F(PresentationsView, AnAlbumClickIsAReleaseNearThePress) {
  user.XMLFromString("<VELMORA><FAVORITES/><ALBUMS/></VELMORA>");
  BindUserLists(content, user.GetElement(0));
  TXMLElement* album = Album("Jaw");
  auto* tile = AddControl<TPanel>(form, form.Named<TWinControl>("fpAlbums"), "fpAlbums_0");
  tile->SetTag(reinterpret_cast<intptr_t>(album));
  auto* picture = AddControl<TImage>(form, tile, "fpAlbums_0_iAlbum");
  picture->SetBounds(0, 0, 100, 100);
  const struct {
    int dx, dy;
    bool click;
  } cases[] = {{0, 0, true}, {4, 0, true}, {0, -4, true}, {5, 0, false}, {0, 5, false}, {-5, 0, false}};
  for (const auto& c : cases) {
    calls.clear();
    albums.ClickedAlbum() = nullptr;
    const QPoint press = picture->ScreenToClient(Screen()->CursorPos() - QPoint(c.dx, c.dy));
    albums.AlbumPressed(picture, press.x(), press.y());
    albums.iAlbumClick(picture);
    EXPECT_EQ(calls, c.click ? QStringList{QStringLiteral("page %1").arg(riPictures)} : QStringList{})
        << c.dx << "," << c.dy;
    EXPECT_EQ(albums.ClickedAlbum().get(), c.click ? album : nullptr) << c.dx << "," << c.dy;
  }
}

// Marker A shows at the right edge of a tile or an information area, marker B (of the presentations' order) of an
// information area; a reset hides every marker of "My Presentations" and leaves those of another list.
TEST_F(PresentationsView, DropMarkersShowAtTheRightEdgeAndGoTogether) {
  TDragPanel* first = Panel(sequences, "p1");
  TDragPanel* second = Panel(sequences, "p2");
  TDragPanel* other = Panel(form.Named<TWinControl>("sbMovies"), "p3");
  view.SetDropMarkerA(Tile(first), true);
  TControl* tileMarker = Part(Tile(first), "_sDropMarker");
  EXPECT_TRUE(tileMarker->Visible());
  EXPECT_EQ(tileMarker->BoundsRect(), QRect(160 - 4, 0, 4, 120));
  view.SetDropMarkerB(Info(second), true);
  EXPECT_TRUE(Part(second, "_sDropMarkerSeqOrder")->Visible());
  EXPECT_FALSE(Part(second, "_ssDropMarker")->Visible()) << "B is not A";
  EXPECT_EQ(Part(second, "_sDropMarkerSeqOrder")->BoundsRect(), QRect(100 - 4, 0, 4, 120));
  view.SetDropMarkerA(Info(first), true);
  EXPECT_TRUE(Part(first, "_ssDropMarker")->Visible());
  EXPECT_FALSE(Part(first, "_sDropMarkerSeqOrder")->Visible()) << "A is not B";
  view.SetDropMarkerA(Tile(other), true);

  view.ResetDragMarkers();
  for (TDragPanel* panel : {first, second}) {
    EXPECT_FALSE(Part(panel, "_ssDropMarker")->Visible()) << panel->Name().toStdString();
    EXPECT_FALSE(Part(panel, "_sDropMarkerSeqOrder")->Visible()) << panel->Name().toStdString();
    EXPECT_FALSE(Part(Tile(panel), "_sDropMarker")->Visible()) << panel->Name().toStdString();
  }
  EXPECT_TRUE(Part(Tile(other), "_sDropMarker")->Visible()) << "another list's markers are not the drag's";
}

TEST_F(PresentationsView, AutoPlaySettingsShowForMyPresentationsWithTheButtonDown) {
  TDragPanel* mine = Panel(sequences, "p1");
  TDragPanel* library = Panel(form.Named<TWinControl>("sbMovies"), "p2");
  const struct {
    TDragPanel* panel;
    bool down, shows;
  } cases[] = {{mine, true, true}, {mine, false, false}, {library, true, false}};
  for (const auto& c : cases) {
    auto* button = dynamic_cast<TSarnImageButton*>(Part(c.panel, "_sibSetRecordingVisibleSequence"));
    button->SetButtonState(c.down ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    EXPECT_EQ(view.AutoPlaySettingsVisible(Part(Tile(c.panel), "_iDrop")), c.shows)
        << c.panel->Name().toStdString() << " " << c.down;
  }
}

// A panel is held from painting only while its tiles' settings change: a list rebuilt takes them from every panel,
// and most have none. Those it has go.
TEST_F(PresentationsView, OnlyAPanelWhoseSettingsChangeIsHeldFromPainting) {
  TDragPanel* panel = Panel(sequences, "p1");
  view.setPlaybackUI(panel, false);
  EXPECT_EQ(program.deferred, QStringList());
  AddControl<TPanel>(form, Tile(panel), Tile(panel)->Name() + "W");
  view.setPlaybackUI(panel, false);
  EXPECT_EQ(program.deferred, QStringList({"p1 on", "p1 off"}));
  EXPECT_EQ(Tile(panel)->FindChildControl("p1_tileW"), nullptr);
  program.deferred.clear();
  view.setPlaybackUI(panel, true);
  EXPECT_EQ(program.deferred, QStringList({"p1 on", "p1 off"}));
}

// A click on a tile of "My Presentations" shows its item and takes the main screen back from another page, as the
// main screen's command did; on the main screen (where that command is disabled) and while the tile's auto-play
// settings are open the page stays.
TEST_F(PresentationsView, ATileClickTakesTheMainScreenBackFromAnotherPage) {
  TXML list;
  list.XMLFromString("<SEQUENCE Name=\"Smile\"><Image/></SEQUENCE>");
  TXMLElement* item = list.GetElement(0)->GetElement(0);
  TDragPanel* panel = Panel(sequences, "p1", list.GetElement(0));
  Tile(panel)->SetTag(reinterpret_cast<intptr_t>(item));
  auto* settings = dynamic_cast<TSarnImageButton*>(Part(panel, "_sibSetRecordingVisibleSequence"));
  const struct {
    TRefreshItem page;
    bool settingsOpen;
    QStringList calls;
  } cases[] = {{riPictures, false, {"main screen"}}, {riMovies, false, {}}, {riPictures, true, {}}};
  for (const auto& c : cases) {
    calls.clear();
    room.calls.clear();
    content.Current().Select(nullptr, nullptr);
    form.Named<TLabel>("lSequenceName")->SetCaption(QString());
    program.page = c.page;
    settings->SetButtonState(c.settingsOpen ? TSarnImageButtonState::sibsDown : TSarnImageButtonState::sibsNormal);
    view.iDropClick(Part(Tile(panel), "_iDrop"));
    // The tile's presentation is the current list, named under the lists.
    EXPECT_EQ(content.Current().List(), list.GetElement(0)) << c.page << " " << c.settingsOpen;
    EXPECT_EQ(form.Named<TLabel>("lSequenceName")->Caption(), "Smile") << c.page << " " << c.settingsOpen;
    EXPECT_EQ(room.calls.filter("show "), QStringList{"show Image"}) << c.page << " " << c.settingsOpen;
    EXPECT_EQ(calls, c.calls) << c.page << " " << c.settingsOpen;
    EXPECT_EQ(content.Current().Item(), item);
  }
}
