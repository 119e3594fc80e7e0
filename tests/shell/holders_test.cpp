// No holder of a content element outlives the element: a table of the ways the program removes elements (one test
// each) by the holders that can hold what goes (checked in each). Before the removal every such holder is pointed
// at what goes through the program's own calls; afterwards none holds any of it, and each, used again, reads
// nothing freed (the AddressSanitizer build stops at such a read).
#include "LibraryDrag.h"
#include "library/ListsView.h"
#include "library/FeatureSetsView.h"
#include "ModalAnswer.h"
#include "foundation/xml/XMLModel.h"
#include "content/Albums.h"
#include "library/LibraryLists.h"
#include "library/NearTiles.h"
#include "library/info/InfoView.h"
#include "library/AlbumsView.h"
#include "library/PresentationsView.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Timers.h"
#include "platform/ui/StdCtrls.h"
#include "sessions/SessionNotesDialog.h"
#include "library/search/SearchView.h"
#include "playback/ViewerView.h"
#include "sessions/SessionUi.h"
#include "sessions/SessionsView.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QSet>
#include <functional>
#include <vector>

namespace {

// The addresses of an element (when counted) and of everything it owns.
void Collect(const TXMLElementHolder* holder, bool self, QSet<const void*>& into) {
  if (self) into.insert(holder);
  for (int i = 0; i < holder->ElementCount(); ++i)
    Collect(holder->GetElement(i), true, into);
}

// A log: an entry before any session, a closed session, an entry after it and, when open, a session still
// recording.
void FillLog(TXMLElement* log, bool open) {
  int64_t stamp = 63932754600000;
  auto add = [&](const char* element, const char* name, const char* type = nullptr) {
    TXMLElement* e = log->NewElement(element);
    e->SetAttribute(type ? "TITLE" : "DISPLAYNAME", name);
    if (type) e->SetAttribute("MARKTYPE", type);
    e->SetAttribute("TIMESTAMP", QString::number(stamp += 60000));
    return e;
  };
  add("Image", "Before");
  add("SESSIONMARKER", "Smith", "START")->NewElement("NOTES")->SetValue("Check-up");
  add("MOVIE", "Chewing");
  add("SESSIONMARKER", "", "END");
  add("Image", "After");
  if (!open) return;
  add("SESSIONMARKER", "Jones", "START");
  add("MOVIE", "Grinding");
}

// One holder pointed at what goes: what it holds now, and its use afterwards.
struct TProbe {
  QString name;
  std::function<QList<const void*>()> held;
  std::function<void()> use;
};

class Holders : public LibraryDrag {
protected:
  void SetUp() override {
    LibraryDrag::SetUp();
    w().Named<TTimer>("tDragDelay")->SetInterval(0); // a press drags at once
    // The help shown at the first start takes the keys and the room.
    if (TAction* help = w().Named<TAction>("aViewHelp"); help->Checked()) help->Execute();
    run.Answer = [](const QString&, int) { return idYes; };
    log = w().Content().SessionRecordXML;
    w().Content().Removals().Clear(log);
  }

  TXMLElement* Sequence(const QString& name) {
    TXMLElement* list = w().Content().SequencesXML;
    for (int i = 0; i < list->ElementCount(); ++i)
      if (list->GetElement(i)->GetAttribute("Name") == name) return list->GetElement(i);
    return nullptr;
  }
  TDragPanel* PanelOf(TWinControl* box, const TXMLElement* e) {
    for (TDragPanel* panel : GroupPanels(box))
      if (ElementOf(panel) == e) return panel;
    return nullptr;
  }
  // The tile of the element in the box's panels.
  TWinControl* TileOf(TWinControl* box, const TXMLElement* e) {
    for (TDragPanel* panel : GroupPanels(box))
      for (TWinControl* tile : PanelTiles(panel))
        if (ElementOf(tile) == e) return tile;
    return nullptr;
  }
  static TControl* Picture(TWinControl* tile) { return GetSubControlByName(tile, "iDrop"); }
  void ShowSequences() {
    ShowPage("aViewAnimations");
    sequences()->Show();
    w().Lists().RebuildAtNextRefresh(riSequences);
    w().Lists().RefreshSequences(false);
    Settle();
  }
  void ShowLogPage() {
    if (w().currentPage != riSessionLog) w().AdjustMainArea(w().Named<TAction>("aSessionLog")); // else it toggles
    ASSERT_EQ(int(w().currentPage), riSessionLog);
  }
  void SelectRow(const TXMLElement* e) {
    w().Sessions().SetSelectedRow(log->IndexOfElement(e) + 1);
    w().Sessions().Grid().RefreshSessionLog();
  }

  // --- The holders.

  // The viewer shows the item: the viewer's own item, the window's item shown, the store's current item and list.
  // Used again: the next item with Previous/Next kept to the presentation, and the item shown again.
  void PointViewerAt(TXMLElement* item) {
    w().odMain->SetBooleanValue("RestrictToPresentaton", false); // any list's item is the viewer's own then
    w().SetMovie(item, true, true, false);
    w().odMain->SetBooleanValue("RestrictToPresentaton", true);
    TViewer* viewer = w().Viewer().Viewer();
    probes.push_back({"viewer", [viewer] { return QList<const void*>{viewer->LastSequenceItem()}; },
                      [viewer] { viewer->ItemForward(); }});
    probes.push_back({"window's item shown", [this] { return QList<const void*>{w().Content().Current().Shown()}; },
                      [this] { w().SetMovie(w().Content().Current().Shown(), false, false, true); }});
    probes.push_back({"current list and item",
                      [this] {
                        return QList<const void*>{w().Content().Current().List(), w().Content().Current().Item()};
                      },
                      [this] { w().Viewer().Viewer()->AdjustForMovieSequenceRelationship(); }});
  }
  // The notes window opened on the element, with notes typed and not stored yet. Used again: typing, the
  // automatic save and the close.
  void PointNotesAt(TXMLElement* e) {
    w().odMain->SetBooleanValue("ModelessSessionNotes", true);
    w().Sessions().Ui().EditSessionNotes(e, false);
    TfSessionNotes* notes = w().Sessions().Ui().NotesDialog();
    ASSERT_TRUE(notes && notes->Showing());
    // Beside the main window, where it covers none of the places the mouse goes.
    notes->SetBounds(w().Left() + w().Width() + 10, w().Top(), notes->Width(), notes->Height());
    notes->reSessionNotes->SetText("Typed before it went");
    probes.push_back({"notes window",
                      [this] {
                        TfSessionNotes* dialog = w().Sessions().Ui().NotesDialog();
                        return QList<const void*>{dialog ? dialog->subjectXML : nullptr};
                      },
                      [this] {
                        if (TfSessionNotes* dialog = w().Sessions().Ui().NotesDialog(); dialog && dialog->Showing()) {
                          dialog->reSessionNotes->SetText("Typed after it went");
                          dialog->tAutoSave->OnTimer(dialog->tAutoSave);
                          dialog->bOK->Click();
                        }
                      }});
  }
  // The preview page built at the log child: its panels and the title panel hold the session's children. Used
  // again: each panel's notes clicked, the title's button clicked.
  void PointPreviewAt(TXMLElement* child) {
    w().Sessions().Ui().RefreshSessionPreviewNow(child, false);
    auto* box = w().Named<TWinControl>("sbSessionPreview");
    probes.push_back({"preview page",
                      [box] {
                        QList<const void*> tags;
                        std::function<void(TControl*)> walk = [&](TControl* c) {
                          if (c->Tag() > 100) tags << reinterpret_cast<const void*>(c->Tag());
                          if (auto* parent = dynamic_cast<TWinControl*>(c))
                            for (int i = 0; i < parent->ControlCount(); ++i)
                              walk(parent->Controls(i));
                        };
                        walk(box);
                        return tags;
                      },
                      [this, box] {
                        for (int i = 2; i < box->ControlCount(); ++i)
                          if (auto* panel = dynamic_cast<TWinControl*>(box->Controls(i)))
                            if (TControl* notes = GetSubControlByName(panel, "reDefaultNotes"); notes->OnClick)
                              notes->OnClick(notes);
                        // A session still there would be renamed in the title dialog: only a title panel that
                        // holds none (or, wrongly, one that went) is clicked.
                        TControl* title = w().Named<TControl>("bEditSessionTitle");
                        if (!Live().contains(ElementOf(w().Named<TControl>("pSessionTitle")))) title->OnClick(title);
                      }});
  }
  // The log page's rows, built. Used again: the include box of a row clicked.
  void PointGridAt(int row) {
    TSessionLogGrid& grid = w().Sessions().Grid();
    grid.RefreshSessionLog();
    ASSERT_GT(w().Named<TDrawGrid>("dgSessionLog")->RowCount(), row);
    probes.push_back({"log page", [] { return QList<const void*>{}; },
                      [this, row] {
                        TSessionLogGrid& g = w().Sessions().Grid();
                        auto* dg = w().Named<TDrawGrid>("dgSessionLog");
                        g.CheckVisible(row);
                        const QPoint at = dg->CellRect(3, row).center();
                        g.MouseMove(at.x(), at.y());
                        g.Click();
                      }});
  }
  // The log child the preview was last shown at.
  void PointLastPreviewAt(TXMLElement* child) {
    w().Sessions().Recorder().SetLastSessionPreview(child);
    probes.push_back({"last previewed",
                      [this] { return QList<const void*>{w().Sessions().Recorder().LastSessionPreview()}; },
                      [this] { w().Sessions().Grid().RefreshSessionLog(); }});
  }
  // The lists built: their panels and tiles hold what they show.
  void PointListsAt() {
    probes.push_back({"library lists",
                      [this] {
                        QList<const void*> tags;
                        std::function<void(TControl*)> walk = [&](TControl* c) {
                          if (ElementOf(c)) tags << ElementOf(c);
                          if (auto* parent = dynamic_cast<TWinControl*>(c))
                            for (int i = 0; i < parent->ControlCount(); ++i)
                              walk(parent->Controls(i));
                        };
                        for (const char* box : {"sbMovies", "sbPictures", "sbPresentations", "sbSequences", "sbAlbums"})
                          walk(w().Named<TControl>(box));
                        walk(w().Named<TControl>("spMoviesRHS"));
                        return tags;
                      },
                      [this] { w().RefreshAll(TRefreshItems(~0u), false, false); }});
  }
  // The search found the elements (the lists then show the hits only). Used again: the summary of what was found.
  void PointSearchAt(const std::vector<TXMLElement*>& hits) {
    w().Search().SearchComplete("holders", hits);
    Settle();
    probes.push_back(
        {"search results", [] { return QList<const void*>{}; }, [this] { w().Search().getSearchSummary(); }});
  }
  // The presentation chosen for the information panel and the album to scroll to. Used again: the presentations'
  // list rebuilt, and the panel opened on the presentation chosen.
  void PointWindowListsAt(TXMLElement* list) {
    w().Info().RestorePresInfo(false, list); // the panel closed, its presentation kept for the next opening
    w().AlbumsView().ClickedAlbum() = list;
    probes.push_back({"window's lists",
                      [this] {
                        return QList<const void*>{w().Info().Presentation(), w().AlbumsView().ClickedAlbum().get()};
                      },
                      [this] {
                        w().Lists().RefreshPresentations(false);
                        w().Named<TAction>("aViewPresInfo")->Execute();
                      }});
  }
  // A drag of the tile begun and still going on. Used again: let go over the animations.
  void PointDragAt(TWinControl* tile) {
    Press(Picture(tile));
    ASSERT_TRUE(tile->Dragging());
    probes.push_back({"drag", [] { return QList<const void*>{}; },
                      [this] { ReleaseOver(w().Named<TControl>("sbMovies"), QPoint(50, 50)); }});
  }

  // What goes: its addresses, taken before.
  void Going(const TXMLElementHolder* root, bool self = true) { Collect(root, self, going); }
  // The elements of the trees now: an address of one that went may be one of these again, and may be held.
  QSet<const void*> Live() {
    QSet<const void*> live;
    TContentStore& c = w().Content();
    for (const TXMLElementHolder* tree :
         {static_cast<const TXMLElementHolder*>(c.mainXML.get()),
          static_cast<const TXMLElementHolder*>(c.userXML.get()), static_cast<const TXMLElementHolder*>(c.SequencesXML),
          static_cast<const TXMLElementHolder*>(c.AlbumsXML), static_cast<const TXMLElementHolder*>(log),
          static_cast<const TXMLElementHolder*>(w().Sessions().Recorder().GetTentativeEndSession())})
      if (tree) Collect(tree, true, live);
    return live;
  }

  // Removes, then checks every holder and uses each again.
  void RemoveAndCheck(const std::function<void()>& remove) {
    ASSERT_FALSE(going.isEmpty());
    ASSERT_FALSE(probes.empty());
    remove();
    const QSet<const void*> live = Live();
    for (const TProbe& p : probes)
      for (const void* e : p.held())
        EXPECT_FALSE(e && going.contains(e) && !live.contains(e))
            << p.name.toStdString() << " still holds an element that went";
    for (const TProbe& p : probes) {
      SCOPED_TRACE(p.name.toStdString());
      p.use();
    }
    Settle();
  }

  TXMLElement* log = nullptr;
  QSet<const void*> going;
  std::vector<TProbe> probes;
};

// --- The removals.

// A tile of a user presentation dragged back onto the animations.
TEST_F(Holders, DragOut) {
  ShowSequences();
  TXMLElement* item = Sequence("My consultation")->GetElement(1);
  PointViewerAt(item);
  ShowSequences();
  PointNotesAt(item);
  PointListsAt();
  Going(item);
  RemoveAndCheck([&] {
    TWinControl* tile = TileOf(sequences(), item);
    ASSERT_TRUE(tile);
    Drag(Picture(tile), w().Named<TWinControl>("sbMovies"), QPoint(50, 50));
    ASSERT_EQ(Sequence("My consultation")->ElementCount(), 2);
  });
}

// A user presentation deleted from its panel's button, while one of its tiles is being dragged.
TEST_F(Holders, DeletePresentation) {
  ShowSequences();
  TXMLElement* presentation = Sequence("Quick check");
  PointViewerAt(presentation->GetElement(1));
  ShowSequences();
  PointNotesAt(presentation->GetElement(0));
  PointListsAt();
  PointWindowListsAt(presentation);
  PointDragAt(TileOf(sequences(), presentation->GetElement(0)));
  Going(presentation);
  RemoveAndCheck([&] {
    TControl* button = GetSubControlByName(PanelOf(sequences(), presentation)->InfoArea(), "sibCloseVisibleDeletable");
    button->OnClick(button);
    ASSERT_EQ(Sequence("Quick check"), nullptr);
  });
}

// A presentation of the content deleted while the predefined presentations of a feature set are edited in "My
// Presentations": it was a search hit, and the set shows it without owning it.
TEST_F(Holders, DeletePredefinedPresentation) {
  TContentStore& c = w().Content();
  TXMLElement* set = c.FeaturesXML->GetFirstElementByName("FEATURE");
  w().FeatureSets().selectFeatureSet(set->GetAttribute("Name"));
  ASSERT_EQ(c.PresentationsXML, set);
  TXMLElement* presentation = set->GetFirstElementByName("PRESENTATION");
  ASSERT_TRUE(presentation && presentation->Owner() != set && presentation->ElementCount() > 0)
      << "a shared presentation of the content";
  c.Current().EditPresentations(true);
  ShowSequences();
  PointViewerAt(presentation->GetElement(0));
  ShowSequences();
  PointNotesAt(presentation->GetElement(0));
  PointWindowListsAt(presentation);
  PointSearchAt({presentation});
  PointListsAt();
  probes.push_back({"feature set", [set] { return QList<const void*>{set->GetElement(0)}; },
                    [this, set] { w().FeatureSets().selectFeatureSet(set->GetAttribute("Name")); }});
  Going(presentation);
  RemoveAndCheck([&] {
    TDragPanel* panel = PanelOf(sequences(), presentation);
    ASSERT_TRUE(panel);
    TControl* button = GetSubControlByName(panel->InfoArea(), "sibCloseVisibleDeletable");
    button->OnClick(button);
    ASSERT_EQ(c.AllPresentationsXML->IndexOfElement(presentation), -1);
  });
}

// A session removed from its start row or its end row: the removal question of "Delete Session", which runs
// "Mark Start" on a start row and "Mark End" on an end row.
TEST_F(Holders, DeleteSessionFromItsStartAndItsEndRow) {
  for (const int markerAt : {1, 3}) {
    SCOPED_TRACE(markerAt == 1 ? "start row" : "end row");
    going.clear();
    probes.clear();
    w().Content().Removals().Clear(log);
    FillLog(log, false);
    ShowLogPage();
    TXMLElement* marker = log->GetElement(markerAt);
    SelectRow(marker);
    PointNotesAt(marker);
    PointPreviewAt(log->GetElement(2));
    PointGridAt(markerAt + 1);
    PointLastPreviewAt(marker);
    Going(log->GetElement(1));
    Going(log->GetElement(3));
    RemoveAndCheck([&] {
      SelectRow(marker);
      w().Named<TAction>("aSessionDelete")->Execute();
      ASSERT_EQ(log->ElementCount(), 3) << "the two markers went";
    });
  }
}

// The whole log cleared.
TEST_F(Holders, ClearLog) {
  FillLog(log, false);
  ShowLogPage();
  PointNotesAt(log->GetElement(2));
  PointPreviewAt(log->GetElement(2));
  PointGridAt(5);
  PointLastPreviewAt(log->GetElement(4));
  Going(log, false);
  RemoveAndCheck([&] {
    w().Named<TAction>("aSessionLogClear")->Execute();
    ASSERT_EQ(log->ElementCount(), 0);
  });
}

// A session file opened while recording, with the open session's conclusion being typed.
TEST_F(Holders, OpenSession) {
  FillLog(log, true);
  ShowLogPage();
  w().Sessions().Grid().RefreshSessionLog();
  ASSERT_TRUE(w().Named<TAction>("aSessionRecord")->Checked());
  TXMLElement* tentativeEnd = w().Sessions().Recorder().GetTentativeEndSession();
  PointNotesAt(tentativeEnd);
  PointPreviewAt(log->GetElement(6));
  PointGridAt(log->ElementCount() + 1);
  PointLastPreviewAt(log->GetElement(5));
  Going(log, false);
  Going(tentativeEnd);
  const QString file = run.home.path("opened.mvx");
  WriteTextFile(file, "<RECORDING><Image DISPLAYNAME=\"Opened\" TIMESTAMP=\"63932754600000\"/></RECORDING>");
  RemoveAndCheck([&] {
    ASSERT_TRUE(WithFileChosen(file, [this] { w().Named<TAction>("aSessionLogOpen")->Execute(); }));
    ASSERT_EQ(log->ElementCount(), 1);
  });
}

// Presentations imported into a list that ends in two blank presentations (as a user file may hold them): one of
// the blank ones goes.
TEST_F(Holders, Import) {
  ShowSequences();
  TXMLElement* list = w().Content().SequencesXML;
  TXMLElement* blank = list->NewElement("SEQUENCE");
  ASSERT_EQ(list->GetElement(list->ElementCount() - 2)->ElementCount(), 0) << "the blank one before it";
  w().Content().Current().Select(blank, w().Content().Current().Item());
  PointNotesAt(blank);
  PointWindowListsAt(blank);
  probes.push_back({"current list", [this] { return QList<const void*>{w().Content().Current().List()}; },
                    [this] { w().Viewer().Viewer()->AdjustForMovieSequenceRelationship(); }});
  Going(blank);
  const QString file = run.home.path("imported.xml");
  WriteTextFile(file, "<SEQUENCES><SEQUENCE Name=\"Imported\"><MOVIE Name=\"ChewingCycle\"/></SEQUENCE></SEQUENCES>");
  RemoveAndCheck([&] {
    ASSERT_TRUE(WithFileChosen(file, [this] { w().Named<TAction>("aImportSequences")->Execute(); }));
    ASSERT_TRUE(Sequence("Imported"));
  });
}

// The defaults restored: an item's own notes and title cleared (its user-notes entry goes), and the favourites
// reset from the content. Nothing keeps such an entry: a holder pointed at them stands for any that would.
TEST_F(Holders, RestoreDefaults) {
  TContentStore& c = w().Content();
  TXMLElement* item = c.MoviesXML->GetElement(0);
  TXMLElement* entry = c.XMLFromParallel(c.userNotesXML, item, true, 0);
  entry->NewElement("NOTES")->SetValue("Own notes");
  PointWindowListsAt(entry);
  PointLastPreviewAt(c.FavoritesXML->GetElement(0));
  Going(entry);
  Going(c.FavoritesXML, false);
  RemoveAndCheck([&] {
    w().odMain->SetBooleanValue("ModelessSessionNotes", true);
    w().Sessions().Ui().EditSessionNotes(item, false);
    TfSessionNotes* notes = w().Sessions().Ui().NotesDialog();
    notes->reSessionNotes->SetText("");
    notes->eCustomTitle->SetText(notes->DefaultTitle);
    notes->aOK->Execute();
    ASSERT_EQ(c.XMLFromParallel(c.userNotesXML, item, false, 0), nullptr);
    w().odMainCallBack("ResetFavorites", nullptr, nullptr);
  });
}

// An album removed from its tile on the albums page, while a tile of its pictures is being dragged.
TEST_F(Holders, RemoveAlbum) {
  ShowPage("aViewPictures");
  TXMLElement* album = w().Content().AlbumsXML->GetFirstElementByName("ALBUM");
  auto* pictures = w().Named<TWinControl>("sbPictures");
  // The pictures list makes tiles only near its view: it is scrolled to the picture.
  ASSERT_TRUE(ProcessUntil([&] {
    return album->ElementCount() > 0 && w().Lists().PictureTiles().ScrollTo(pictures, album->GetElement(0)) &&
           TileOf(pictures, album->GetElement(0));
  }));
  TXMLElement* picture = album->GetElement(0);
  PointViewerAt(picture);
  ShowPage("aViewPictures");
  PointNotesAt(picture);
  PointWindowListsAt(album);
  PointSearchAt({picture});
  PointListsAt();
  ASSERT_TRUE(ProcessUntil([&] {
    w().Lists().PictureTiles().ScrollTo(pictures, picture);
    return TileOf(pictures, picture) && TileOf(pictures, picture)->Showing();
  }));
  PointDragAt(TileOf(pictures, picture));
  Going(album);
  RemoveAndCheck([&] {
    w().AlbumsView().RemoveAlbum(album, false);
    ASSERT_EQ(w().Content().AlbumsXML->GetFirstElementByName("ALBUM"), nullptr);
  });
}

// The presentations read again from the debug page's text.
TEST_F(Holders, DebugPageReadsThePresentationsAgain) {
  ShowSequences();
  TXMLElement* list = w().Content().SequencesXML;
  PointViewerAt(Sequence("My consultation")->GetElement(0));
  ShowSequences();
  PointNotesAt(Sequence("Quick check")->GetElement(0));
  PointListsAt();
  PointWindowListsAt(Sequence("Quick check"));
  Going(list, false);
  RemoveAndCheck([&] {
    w().Named<TPanel>("pDebugTop")->SetCaption("Presentations");
    w().Named<TMemo>("mXML")->SetText(list->AsString());
    w().bXMLSaveClick(nullptr);
    ASSERT_TRUE(Sequence("Quick check"));
  });
}

// The content document replaced from the debug page's text, while an animation of a group is shown and its notes
// are open, a shared presentation of the chosen feature set is in the information view and a search found both.
TEST_F(Holders, DebugPageReplacesTheContent) {
  TContentStore& c = w().Content();
  TXMLElement* set = c.FeaturesXML->GetFirstElementByName("FEATURE");
  w().FeatureSets().selectFeatureSet(set->GetAttribute("Name"));
  ASSERT_EQ(c.PresentationsXML, set);
  const QString setName = set->GetAttribute("Name");
  TXMLElement* presentation = set->GetFirstElementByName("PRESENTATION");
  TXMLElement* item = c.MovieGroupsXML->GetElement(1)->GetElement(0);
  const QString movie = TContentStore::getMovieName(item);
  ShowPage("aViewAnimations");
  PointViewerAt(item);
  ShowPage("aViewAnimations");
  PointNotesAt(item);
  PointWindowListsAt(presentation);
  PointSearchAt({item, presentation});
  PointListsAt();
  probes.push_back({"feature set", [this] { return QList<const void*>{w().Content().PresentationsXML}; },
                    [this] { w().FeatureSets().selectFeatureSet(w().FeatureSets().CurrentName()); }});
  Going(c.mainXML.get(), false);
  RemoveAndCheck([&] {
    w().Named<TPanel>("pDebugTop")->SetCaption("Main");
    w().Named<TMemo>("mXML")->SetText(c.VelmoraXML->AsString());
    w().bXMLSaveClick(nullptr);
    ASSERT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
    ASSERT_EQ(TContentStore::getMovieName(c.Current().Item()), movie);
    ASSERT_EQ(c.PresentationsXML->GetAttribute("Name"), setName);
  });
}

// The feature sets read again from the debug page's text while one is chosen and the presentations page shows it.
TEST_F(Holders, DebugPageReadsTheFeatureSetsAgain) {
  TContentStore& c = w().Content();
  TXMLElement* set = c.FeaturesXML->GetFirstElementByName("FEATURE");
  const QString name = set->GetAttribute("Name");
  w().FeatureSets().selectFeatureSet(name);
  ShowPage("aViewPresentations");
  PointWindowListsAt(set);
  PointListsAt();
  probes.push_back({"feature set", [this] { return QList<const void*>{w().Content().PresentationsXML}; },
                    [this] { w().FeatureSets().selectFeatureSet(w().FeatureSets().CurrentName()); }});
  Going(c.FeaturesXML, false);
  RemoveAndCheck([&] {
    w().Named<TPanel>("pDebugTop")->SetCaption("Features");
    w().Named<TMemo>("mXML")->SetText(c.FeaturesXML->AsString());
    w().bXMLSaveClick(nullptr);
    ASSERT_TRUE(run.boxes.isEmpty()) << run.boxes.join('\n').toStdString();
    ASSERT_EQ(c.PresentationsXML->Owner(), c.FeaturesXML);
    ASSERT_EQ(c.PresentationsXML->GetAttribute("Name"), name);
  });
}

} // namespace
