// The lists' view, on a small form with a fake host where it reaches no other view, and in the library's room on the
// program's form: a list refreshed builds its groups' panels inside one deferred stretch and takes only its own
// favourites change and scroll position; a click activates a group's panel (once the guard of the click before is
// spent), which makes its list current and names it; the panel badge shows the count of the page shown and hides on
// the pages without one.
#include "AddControl.h"
#include "tests/FakeProgramServices.h"
#include "tests/library/LibraryRoom.h"
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include "content/ContentStore.h"
#include "foundation/files/SarnImageFiles.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/imagecache/ImageCache.h"
#include "foundation/xml/XMLModel.h"
#include "library/Library.h"
#include "library/LibraryLists.h"
#include "library/ListsView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/templates/TemplateClone.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// The program's services as the lists use them: the test's content store, and the repaints held back, the messages
// posted, the uses counted and the pages shown recorded in order among the host's calls.
class TFakeListsServices : public TFakeProgramServices {
public:
  explicit TFakeListsServices(TContentStore& store) : fStore(store) { page = riNone; }
  TContentStore& Content() override { return fStore; }
  TImageCache* PictureCache() override { return cache; }
  void DeferUpdates(TWinControl* control, bool deferred) override {
    Record(QStringLiteral("%1 %2").arg(deferred ? "defer" : "end", control->Name()));
  }
  void PostUnique(unsigned message, WPARAM, LPARAM) override { Record(QStringLiteral("post %1").arg(message)); }
  void CountUse(const QString&, TObject*) override { Record("count"); }
  void ShowPage(TRefreshItem shown) override { Record(QStringLiteral("page %1").arg(shown)); }
  void PageShownAgain(TRefreshItem page) override { Record(QStringLiteral("again %1").arg(page)); }

  TImageCache* cache = nullptr;
  QStringList* calls = nullptr; // where the calls are recorded, among the host's; none: not recorded

private:
  void Record(const QString& call) {
    if (calls) *calls << call;
  }
  TContentStore& fStore;
};

class TFakeListsHost : public TRecordingLibraryHost {
public:
  void RefreshAll(TRefreshItems items, bool, bool) override { calls << QStringLiteral("refresh %1").arg(items); }
  void ShowItemAgain() override { calls << "again"; }
  void ListActivated() override {}
};

// Two groups of animations: "Opening" with two, "Closing" with one.
void FillMovieGroups(TContentStore& store) {
  store.mainXML = std::make_unique<TXML>();
  store.mainXML->XMLFromString(QStringLiteral("<VELMORA><MOVIEGROUPS>"
                                              "<MOVIEGROUP Name=\"Opening\"><MOVIE Name=\"o1\"/><MOVIE Name=\"o2\"/>"
                                              "</MOVIEGROUP>"
                                              "<MOVIEGROUP Name=\"Closing\"><MOVIE Name=\"c1\"/></MOVIEGROUP>"
                                              "</MOVIEGROUPS></VELMORA>"));
  store.MovieGroupsXML = store.mainXML->GetFirstElementByName("VELMORA")->GetFirstElementByName("MOVIEGROUPS");
}

class ListsView : public ::testing::Test {
protected:
  void SetUp() override {
    FillMovieGroups(store);
    for (const char* name : {"sbMovies", "sbPictures", "sbSequences", "sbPresentations"})
      AddControl<TScrollBox>(form, &form, name)->SetBounds(0, 0, 600, 400);
    auto* tile = AddControl<TPanel>(form, &form, "spDragTemplate");
    tile->SetBounds(0, 0, 120, 90);
    AddControl<TImage>(form, tile, "iDrop")->SetBounds(4, 4, 80, 60);
    AddControl<TShape>(form, tile, "sDropMarker")->SetBounds(110, 0, 4, 90);
    AddControl<TLabel>(form, AddControl<TPanel>(form, &form, "pDragPanelInfo"), "lCaption");
    for (const char* name : {"pArea", "spGroupViewer", "pPanelUpdateCount", "pFeatureSetName", "spControl"})
      AddControl<TPanel>(form, &form, name);
    program.mainArea = form.Named<TWinControl>("pArea");
    program.controlPanel = form.Named<TWinControl>("spControl");
    program.controlPanel->SetWidth(200);
    AddControl<TSplitter>(form, &form, "splitGroupViewer");
    AddControl<TSarnImageButton>(form, &form, "sibFavoriteControl");
    AddControl<TImage>(form, &form, "iDisableMask");
    AddControl<TShape>(form, &form, "sPanelUpdateCount");
    AddControl<TPanel>(form, &form, "bddbSearchSummary");
    AddControl<TSarnLabel>(form, &form, "lPanelUpdateCount");
    for (const char* name : {"lSequenceName", "lSequenceItemName"})
      AddControl<TLabel>(form, &form, name);
    for (const char* name : {"tFeatureSetName", "tAlbumChange"}) {
      auto* timer = new TTimer(&form);
      timer->SetName(name);
      timer->SetEnabled(false);
    }
    for (const char* name :
         {"aMenuHideUserImages", "aDeleteGroup", "aDuplicateSequence", "aPlaySequence", "aPlaybackSettings"}) {
      auto* action = new TAction(&form);
      action->SetName(name);
    }
    for (const char* name : {"lMovieChangeCount", "lPictureChangeCount", "lPresentationChangeCount"})
      AddControl<TSarnLabel>(form, &form, name)->Hide();
    program.calls = &host.calls;
    view = std::make_unique<TListsView>(form, program, host, library);
  }
  void TearDown() override {
    view.reset();
    ResetTemplateClones();
  }
  TWinControl* Box(const char* name) { return form.Named<TWinControl>(name); }
  TXMLElement* Group(int i) { return store.MovieGroupsXML->GetElement(i); }

  TempHome home; // the settings are written to a registry of the test's own
  TContentStore store;
  TFakeListsHost host;
  TLibrary library; // not made: the tests on this form reach no other view
  TFakeListsServices program{store};
  TForm form{nullptr};
  std::unique_ptr<TListsView> view;
};

// The lists in the library's room on the program's form, where a refresh, a click and the page shown reach the
// search, the information panels and the user's presentations; the services' calls recorded among the hosts'.
class ListsRoom : public ::testing::Test {
protected:
  void SetUp() override {
    FillMovieGroups(store);
    program.calls = &calls;
    calls.clear();
  }
  TWinControl* Box(const char* name) { return form.Named<TWinControl>(name); }
  TXMLElement* Group(int i) { return store.MovieGroupsXML->GetElement(i); }

  TempHome home;
  TContentStore store;
  TFakeListsServices program{store};
  TLibraryRoom room{program};
  TForm& form = room.form;
  QStringList& calls = room.calls;
  TListsView* view = &room.Library().Lists();
};

TEST_F(ListsRoom, ARefreshBuildsItsListAndTakesOnlyItsOwnChanges) {
  view->FavoritesChanged(RefreshItemBit(riMovies) | RefreshItemBit(riPictures));
  view->nextMoviesVertScrollPosition = 0;
  view->nextPicturesVertScrollPosition = 0;
  view->RefreshMovies(false);

  const QList<TDragPanel*> panels = GroupPanels(Box("sbMovies"));
  ASSERT_EQ(panels.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ElementOf(panels[i]), Group(i)) << i;
    EXPECT_EQ(PanelTiles(panels[i]).size(), Group(i)->ElementCount()) << i;
    EXPECT_FALSE(panels[i]->Active()) << "no group of the animations is the current list";
  }
  EXPECT_TRUE(GroupPanels(Box("sbPictures")).isEmpty());
  EXPECT_EQ(calls, QStringList({"defer sbMovies", "end sbMovies"})) << "one stretch, nothing posted";
  EXPECT_EQ(view->ChangedFavorites(), RefreshItemBit(riPictures));
  EXPECT_EQ(view->nextMoviesVertScrollPosition, -1) << "restored once";
  EXPECT_EQ(view->nextPicturesVertScrollPosition, 0);
}

TEST_F(ListsRoom, AClickActivatesItsGroupsPanelOnceTheGuardIsSpent) {
  // The panels of a list that shows are marked.
  form.Named<TControl>("spGroupViewer")->Show();
  form.Show();
  view->RefreshMovies(false);
  const QList<TDragPanel*> panels = GroupPanels(Box("sbMovies"));
  ASSERT_EQ(panels.size(), 2);
  TControl* caption = GetSubControlByName(panels[1]->InfoArea(), "lCaption");
  ASSERT_TRUE(caption);

  // The click that ended a drag only spends the guard.
  view->IgnoreNextActivate();
  view->ClickToActivatePanel(caption);
  EXPECT_EQ(store.Current().List(), nullptr);

  view->ClickToActivatePanel(caption);
  EXPECT_EQ(store.Current().List(), Group(1));
  EXPECT_EQ(store.Current().Item(), Group(1)->GetElement(0)) << "the list's first item, as it held no current one";
  EXPECT_TRUE(panels[1]->Active());
  EXPECT_FALSE(panels[0]->Active());
  EXPECT_EQ(form.Named<TLabel>("lSequenceName")->Caption(), store.DisplayNameFromXML(Group(1)));

  // The current item stays when the list activated holds it.
  store.Current().Select(store.Current().List(), Group(0)->GetElement(1));
  view->ClickToActivatePanel(GetSubControlByName(panels[0]->InfoArea(), "lCaption"));
  EXPECT_EQ(store.Current().List(), Group(0));
  EXPECT_EQ(store.Current().Item(), Group(0)->GetElement(1));
  EXPECT_TRUE(panels[0]->Active());
  EXPECT_FALSE(panels[1]->Active());
}

TEST_F(ListsView, ThePanelBadgeShowsTheCountOfThePageShown) {
  auto* badge = form.Named<TControl>("pPanelUpdateCount");
  auto* count = form.Named<TSarnLabel>("lPresentationChangeCount");
  const struct {
    TRefreshItem page;
    bool counted; // the page's own badge shows a count
    bool shown;
  } cases[] = {
      {riPresentations, true, true},
      {riPresentations, false, false}, // no count on the page's button: none on the panel
      {riAlbums, true, false},         // a page without a badge
      {riSessionLog, true, false},
  };
  for (const auto& c : cases) {
    count->SetCaption("3");
    count->SetVisible(c.counted);
    badge->SetVisible(!c.shown);
    view->CheckPanelUpdate(c.page, true);
    EXPECT_EQ(badge->Visible(), c.shown) << int(c.page) << " " << c.counted;
    if (c.shown) {
      EXPECT_EQ(form.Named<TSarnLabel>("lPanelUpdateCount")->Caption(), "3");
      EXPECT_GE(badge->Left(), 0);
    }
  }
}

// A page shown: its own list box alone shows (the three lists share the group viewer), the thumbnail buttons show
// on the pages whose tiles they size, and the lists whose favourites changed meanwhile are refreshed.
TEST_F(ListsRoom, APageShownShowsItsListBoxTheThumbnailButtonsAndRefreshesChangedFavourites) {
  QList<TControl*> thumbnails;
  for (const char* name : {"sibThumbnailSmall", "sibThumbnailMedium", "sibThumbnailLarge"})
    thumbnails << form.Named<TControl>(name);
  const char* const boxes[] = {"sbPresentations", "sbMovies", "sbPictures"};
  const struct {
    TRefreshItem page;
    const char* box; // the one that shows
    bool thumbnails;
  } cases[] = {
      {riPresentations, "sbPresentations", true},
      {riAnimations, "sbMovies", true},
      {riPictures, "sbPictures", true},
      {riAlbums, "", true},
      {riSessionPreview, "", true},
      {riSessionLog, "", false},
      {riMovies, "", false},
  };
  for (const auto& c : cases) {
    for (const char* box : boxes)
      Box(box)->Show();
    for (TControl* button : thumbnails)
      button->SetVisible(!c.thumbnails);
    view->FollowPage(c.page);
    for (const char* box : boxes)
      EXPECT_EQ(Box(box)->Visible(), QByteArray(box) == c.box) << int(c.page) << " " << box;
    for (TControl* button : thumbnails)
      EXPECT_EQ(button->Visible(), c.thumbnails) << int(c.page) << " " << button->Name().toStdString();
  }
  EXPECT_FALSE(calls.contains(QStringLiteral("post %1").arg(WM_RefreshAll))) << "no favourites changed";
  view->FavoritesChanged(RefreshItemBit(riAlbums));
  view->FollowPage(riMovies);
  EXPECT_FALSE(calls.contains(QStringLiteral("post %1").arg(WM_RefreshAll))) << "the albums are no such list";
  view->FavoritesChanged(RefreshItemBit(riPictures));
  view->FollowPage(riMovies);
  EXPECT_TRUE(calls.contains(QStringLiteral("post %1").arg(WM_RefreshAll)));
}

// Checked again while it shows (the area resized, the counts refreshed), the feature-set page is laid out again as
// when it was shown; the switch's own check leaves that to the page's notice, and no other page is told.
TEST_F(ListsView, TheFeatureSetPageAloneIsLaidOutAgainWhenCheckedAgain) {
  const struct {
    TRefreshItem page;
    bool primary;
    QStringList calls;
  } cases[] = {
      {riFeatureSet, false, {QStringLiteral("again %1").arg(riFeatureSet)}},
      {riFeatureSet, true, {}},
      {riPictures, false, {}},
      {riSequences, false, {}},
  };
  for (const auto& c : cases) {
    host.calls.clear();
    view->CheckPanelUpdate(c.page, c.primary);
    EXPECT_EQ(host.calls, c.calls) << int(c.page) << " " << c.primary;
  }
}

// A page's badge scrolls its list to the first group with a changed member, as far down as that group lies in the
// whole list, wherever the list was scrolled before.
TEST_F(ListsRoom, ThePageBadgeScrollsToTheFirstChangedGroupWhereverTheListWasScrolled) {
  QString groups;
  for (int i = 0; i < 12; ++i)
    groups += QStringLiteral("<MOVIEGROUP Name=\"g%1\"><MOVIE Name=\"a%1\" ISUPDATE=\"%2\"/><MOVIE Name=\"b%1\"/>"
                             "</MOVIEGROUP>")
                  .arg(i)
                  .arg(i == 5 ? "YES" : "NO"); // the others are decoys: marked, but not as changed
  store.mainXML->XMLFromString("<VELMORA><MOVIEGROUPS>" + groups + "</MOVIEGROUPS></VELMORA>");
  store.MovieGroupsXML = store.mainXML->GetFirstElementByName("VELMORA")->GetFirstElementByName("MOVIEGROUPS");
  form.SetBounds(0, 0, 600, 400);
  form.Named<TControl>("spGroupViewer")->Show();
  form.Show();
  view->RefreshMovies(false);
  auto* box = dynamic_cast<TScrollBox*>(Box("sbMovies"));
  box->SetAlign(TAlign::alNone);
  box->SetBounds(0, 0, 600, 60); // a view of a few groups
  const QList<TDragPanel*> panels = GroupPanels(box);
  ASSERT_EQ(panels.size(), 12);
  const int changed = panels[5]->Top();
  ASSERT_GT(changed, 0);
  ASSERT_TRUE(ProcessUntil([&] {
    box->SetVertScrollPosition(changed + 20);
    return box->VertScrollPosition() == changed + 20;
  })) << "the list is long enough to scroll past the group";
  for (int before : {0, changed / 2, changed, changed + 20}) {
    box->SetVertScrollPosition(before);
    ASSERT_EQ(box->VertScrollPosition(), before);
    view->ScrollToFirstChanged(box);
    EXPECT_EQ(box->VertScrollPosition(), changed) << "scrolled from " << before;
  }
}

// The page shown: its lists are brought up to date in one deferred stretch, and a thumbnail asked for on the way,
// held for the worker's next round, is made without waiting.
TEST_F(ListsRoom, ShowingThePageBringsItsListsUpToDateAndMakesItsThumbnails) {
  QTemporaryDir dir;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(dir.filePath("a.png")));
  TSarnImageFiles files;
  GlobalImageFiles = &files;
  TImageCache cache(nullptr);
  cache.SetCacheDir(dir.filePath("thumbCache"));
  program.cache = &cache;
  TPicture thumbnail;
  cache.GetThumbnailNoWait(dir.filePath("a.png"), QSize(96, 96), &thumbnail, true);

  view->PageShown(riMovies);
  const int lists = RefreshItemBit(riMovies) | RefreshItemBit(riPresentations) | RefreshItemBit(riPictures) |
                    RefreshItemBit(riSequences);
  EXPECT_EQ(calls,
            QStringList({"defer spGroupViewer", QStringLiteral("refresh all %1").arg(lists), "end spGroupViewer"}));
  EXPECT_TRUE(ProcessUntil([&] { return thumbnail.Width() == 128 && thumbnail.Height() == 96; }));
  cache.Cease();
  GlobalImageFiles = nullptr;
}

// The lists' settings keep the value names of the runs before: what is stored comes back, the user's presentations
// no lower than an information area (with the group viewer's border) and the favourites filter within its states,
// off while its button is hidden.
TEST_F(ListsView, TheListsSettingsComeBackUnderTheirStoredNames) {
  for (const char* name : {"aThumbnailSmall", "aThumbnailMedium", "aThumbnailLarge"})
    (new TAction(&form))->SetName(name);
  (new TColorDialog(&form))->SetName("cdMain");
  TStringList& colors = form.Named<TColorDialog>("cdMain")->CustomColors();
  form.Named<TControl>("pDragPanelInfo")->SetHeight(60);
  form.Named<TPanel>("spGroupViewer")->SetBorderWidth(2);
  auto* favorites = form.Named<TSarnImageButton>("sibFavoriteControl");
  TRegConfig& rc = program.settings;
  const struct {
    const char* value;
    int next;
    int TListsView::*remembered; // nil: kept within the view, for the list's next refresh
  } scrolls[] = {{"ScrollPosPres", 11, &TListsView::nextPresentationsVertScrollPosition},
                 {"ScrollPosSeq", 12, nullptr},
                 {"ScrollPosMovies", 13, &TListsView::nextMoviesVertScrollPosition},
                 {"ScrollPosImages", 14, &TListsView::nextPicturesVertScrollPosition}};
  for (const auto& s : scrolls)
    rc.SetInteger(s.value, s.next);
  rc.SetInteger("ThumbnailSize", 2);
  view->DefaultSettings();
  EXPECT_FALSE(view->SequencesScrollKept());
  EXPECT_EQ(rc.GetString("CustomColors"), "ColorA=0057CCFD");
  rc.SetString("CustomColors", "ColorB=00123456");
  view->ReadThumbnailSize();
  EXPECT_TRUE(form.Named<TAction>("aThumbnailLarge")->Checked());
  const struct {
    int stored, height;
    int favoriteStored;
    bool favoritesShown;
    TSarnImageButtonState favorite;
  } cases[] = {{65, 65, 1, true, TSarnImageButtonState::sibsDown},
               {63, 64, 99, true, TSarnImageButtonState::sibsVoid},
               {64, 64, -1, true, TSarnImageButtonState::sibsNormal},
               {200, 200, 1, false, TSarnImageButtonState::sibsNormal}};
  for (const auto& c : cases) {
    rc.SetInteger("SplitPresentations", c.stored);
    rc.SetInteger("FavoriteControl", c.favoriteStored);
    favorites->SetVisible(c.favoritesShown);
    view->ReadSettings();
    EXPECT_EQ(Box("sbSequences")->Height(), c.height) << c.stored;
    EXPECT_EQ(favorites->ButtonState(), c.favorite) << c.favoriteStored;
  }
  for (const auto& s : scrolls)
    if (s.remembered) {
      EXPECT_EQ(view.get()->*s.remembered, s.next) << s.value;
    }
  EXPECT_TRUE(view->SequencesScrollKept());
  EXPECT_EQ(colors.Values("ColorB"), "00123456");

  Box("sbSequences")->SetHeight(90);
  favorites->SetButtonState(TSarnImageButtonState::sibsDown);
  form.Named<TAction>("aThumbnailLarge")->SetChecked(false);
  form.Named<TAction>("aThumbnailMedium")->SetChecked(true);
  colors.SetValues("ColorC", "00654321");
  view->WriteSettings();
  EXPECT_EQ(rc.GetInteger("SplitPresentations"), 90);
  EXPECT_EQ(rc.GetInteger("FavoriteControl"), int(TSarnImageButtonState::sibsDown));
  EXPECT_EQ(rc.GetInteger("ThumbnailSize"), 1);
  EXPECT_EQ(rc.GetString("CustomColors"), "ColorB=00123456\r\nColorC=00654321");
  for (const auto& s : scrolls)
    EXPECT_EQ(rc.GetInteger(s.value), 0) << s.value << ": the box's own position, at its top";
}

} // namespace
