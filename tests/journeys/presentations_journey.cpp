// A practitioner builds a presentation in "My Presentations": drags an animation and a picture onto the blank
// presentation, renames it in place, swaps its two tiles, gives the picture an auto-play count, plays it through,
// exports it, deletes it after the question asked over its delete button, and imports it back.
#include "../ScreenShot.h"
#include "Journey.h"
#include "XServer.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryLists.h"
#include "playback/MoviePlayer.h"
#include "uikit/controls/ControlLookup.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/qt/WidgetAccess.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnTracker.h"
#include "uikit/dialogs/MessageBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

namespace {

TXMLElement* Named(TXMLElement* List, const QString& Name) {
  for (int i = 0; i < List->ElementCount(); ++i)
    if (List->GetElement(i)->GetAttribute("Name") == Name) return List->GetElement(i);
  return nullptr;
}

TDragPanel* PanelOf(TJourney& j, const TXMLElement* List) {
  for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>("sbSequences")))
    if (ElementOf(panel) == List && panel->Visible()) return panel;
  return nullptr;
}

// The blank presentation: the lowest panel showing (panels of deleted presentations wait hidden for reuse).
TDragPanel* BlankPanel(TJourney& j) {
  TDragPanel* lowest = nullptr;
  for (TDragPanel* panel : GroupPanels(j.Find<TWinControl>("sbSequences")))
    if (panel->Visible() && (!lowest || panel->Top() > lowest->Top())) lowest = panel;
  return lowest;
}

TControl* Part(TDragPanel* Panel, const char* Name) {
  return GetSubControlByNameFragment(Panel->InfoArea(), Name);
}

QString Items(const TXMLElement* List) {
  QStringList names;
  for (int i = 0; List && i < List->ElementCount(); ++i)
    names << List->GetElement(i)->GetAttribute("Name");
  return names.join(',');
}

QString State(TJourney& j) {
  TfVelmora& w = j.Window();
  QStringList lists;
  for (int i = 0; i < w.Content().SequencesXML->ElementCount(); ++i) {
    const TXMLElement* s = w.Content().SequencesXML->GetElement(i);
    lists << s->GetAttribute("Name") + "[" + Items(s) + "]";
  }
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return QStringLiteral("page %1, My Presentations %2, dialog %3, shown %4, auto-play %5, boxes %6")
      .arg(int(w.currentPage))
      .arg(lists.join(' '))
      .arg(dialog ? dialog->windowTitle() : QStringLiteral("none"))
      .arg(w.Content().Current().Shown() ? w.Content().Current().Shown()->GetAttribute("Name") : QStringLiteral("none"))
      .arg(w.AutoPlaying())
      .arg(j.Boxes.join(" | "));
}

// Where a control shows once the lists have come to rest (they are laid out again in rounds after a change): a
// person clicks what stays in place.
QRect AtRest(TJourney& j, const std::function<TControl*()>& Control) {
  QRect last, now;
  j.Until(
      "the control at rest",
      [&] {
        j.Settle();
        TControl* c = Control();
        now = c && c->Showing() ? j.ScreenRect(c) : QRect();
        const bool same = now.isValid() && now == last;
        last = now;
        return same;
      },
      [&] { return State(j); });
  return now;
}

// A tile picked up by its picture as a person does it: pressed and held still until the program lifts the tile,
// then carried in steps to the point and let go there.
void CarryTile(TJourney& j, TControl* Picture, QPoint To) {
  const QPoint from = j.ScreenRect(Picture).center();
  j.Press(from);
  const bool lifted = j.Until(
      "the tile lifted", [&] { return Picture->Parent()->Dragging(); }, [&] { return State(j); });
  for (int i = 1; i <= 12; ++i)
    j.MoveTo(from + (To - from) * i / 12);
  j.Release();
  ASSERT_TRUE(lifted);
}

TEST(PresentationsJourney, BuildPlayExportDeleteImport) {
  QTemporaryDir out;
  TJourney j("presentations");
  TfVelmora& w = j.Window();
  TXMLElement* lists = w.Content().SequencesXML;

  // "My Presentations" below the animations; the blank presentation at its end takes a dragged animation.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  ASSERT_TRUE(j.Find("sbSequences")->Showing()) << "\"My Presentations\" does not show";
  if (!j.Tile("sbMovies", "GoodCloseFront")) j.Click("sibFavoriteControl");
  ASSERT_TRUE(j.Until(
      "every animation", [&] { return j.Tile("sbMovies", "GoodCloseFront"); }, [&] { return State(j); }));
  // Its blank presentation is below the others: the box scrolled down to it.
  j.Wheel(j.Center("sbSequences"), 5);
  ASSERT_TRUE(j.Until(
      "the blank presentation in view",
      [&] {
        const QRect box = j.ScreenRect(j.Find("sbSequences"));
        return box.contains(j.ScreenRect(BlankPanel(j)).center());
      },
      [&] { return State(j); }));
  const QImage shown = j.Shot("my-presentations");
  // Its title, white on the bar above it, lies whole within the bar: none of it at the bar's top row.
  const QRect bar = j.ScreenRect(j.Find("splitGroupViewer"));
  int titleAtTop = 0, title = 0;
  for (int y = bar.top(); y <= bar.bottom(); ++y)
    for (int x = bar.left(); x <= bar.left() + 200; ++x)
      if (qGray(shown.pixel(x, y)) > 200) ++(y == bar.top() ? titleAtTop : title);
  EXPECT_GT(title, 50) << "the title of \"My Presentations\" does not show";
  EXPECT_EQ(titleAtTop, 0) << "the title of \"My Presentations\" is cut at the top of its bar";
  ASSERT_NO_FATAL_FAILURE(CarryTile(j, j.Tile("sbMovies", "GoodCloseFront"), j.ScreenRect(BlankPanel(j)).center()));
  ASSERT_TRUE(j.Until(
      "a new presentation of the animation",
      [&] { return Named(lists, "New Presentation") && Items(Named(lists, "New Presentation")) == "GoodCloseFront"; },
      [&] { return State(j); }));
  TXMLElement* mine = Named(lists, "New Presentation");

  // A picture after it.
  j.Click("sibPicture");
  ASSERT_TRUE(j.Until(
      "the pictures list", [&] { return j.Tile("sbPictures", "Molars"); }, [&] { return State(j); }));
  ASSERT_NO_FATAL_FAILURE(
      CarryTile(j, j.Tile("sbPictures", "Molars"), AtRest(j, [&] { return PanelOf(j, mine); }).center()));
  ASSERT_TRUE(j.Until(
      "the picture added", [&] { return Items(mine) == "GoodCloseFront,Molars"; }, [&] { return State(j); }));
  j.Shot("built");

  // Renamed in place: a double click on its caption, the name typed, Enter. First a quick double click (the program
  // has read the first click before the second comes), then one at a person's usual pace for the desktop's
  // double-click time (longer than the toolkit's own), each press held a moment and the second click coming when
  // most of that time has passed.
  const auto openEditor = [&](int hold, int pause) {
    j.MoveTo(AtRest(j, [&] { return Part(PanelOf(j, mine), "lCaption"); }).center());
    QElapsedTimer since;
    const auto after = [&](const char* what, int ms) {
      return j.Until(
          what, [&] { return since.elapsed() >= ms; }, [&] { return State(j); });
    };
    for (int click = 0; click < 2; ++click) {
      if (click == 1) {
        ASSERT_TRUE(after("the pause between the clicks", pause));
      }
      j.Input().Press(1);
      since.start();
      ASSERT_TRUE(after("the button held", hold));
      j.Input().Release(1);
      since.start();
    }
    j.Settle();
    ASSERT_TRUE(j.Until(
        QStringLiteral("the editor after clicks held %1 ms, %2 ms apart").arg(hold).arg(pause),
        [&] { return j.Find("mInPlace")->Showing(); }, [&] { return State(j); }));
  };
  ASSERT_NO_FATAL_FAILURE(openEditor(0, 0));
  j.Type("Jaw");
  j.Key("Return");
  ASSERT_TRUE(j.Until(
      "the first name", [&] { return mine->GetAttribute("Name") == "Jaw"; }, [&] { return State(j); }));
  const int doubleClickTime = TXServer::kDesktopDoubleClickMs;
  EXPECT_EQ(QGuiApplication::styleHints()->mouseDoubleClickInterval(), doubleClickTime)
      << "the program takes the desktop's double-click time";
  ASSERT_NO_FATAL_FAILURE(openEditor(doubleClickTime / 5, doubleClickTime / 2));
  j.Type("Jaw exercise");
  j.Shot("renaming");
  auto* editor = qobject_cast<QAbstractScrollArea*>(WidgetOf(j.Find("mInPlace")));
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->verticalScrollBar()->isVisible()) << "the name's editor shows a scroll bar";
  j.Key("Return");
  ASSERT_TRUE(j.Until(
      "the new name", [&] { return mine->GetAttribute("Name") == "Jaw exercise"; }, [&] { return State(j); }));

  // The picture dragged before the animation.
  const QList<TWinControl*> tiles = PanelTiles(PanelOf(j, mine));
  ASSERT_EQ(tiles.size(), 2);
  const QRect first = j.ScreenRect(tiles[0]);
  ASSERT_NO_FATAL_FAILURE(CarryTile(j, GetSubControlByName(tiles[1], QStringLiteral("iDrop")),
                                    QPoint(first.left() + 4, first.center().y())));
  ASSERT_TRUE(j.Until(
      "the tiles swapped", [&] { return Items(mine) == "Molars,GoodCloseFront"; }, [&] { return State(j); }));
  j.Shot("reordered");

  // Auto-play: the settings on the tiles, the picture's count up by one.
  j.ClickAt(AtRest(j, [&] { return Part(PanelOf(j, mine), "sibSetRecordingVisibleSequence"); }).center());
  TWinControl* pictureTile = PanelTiles(PanelOf(j, mine))[0];
  TControl* up = nullptr;
  ASSERT_TRUE(j.Until(
      "the auto-play settings",
      [&] {
        auto* settings = dynamic_cast<TWinControl*>(pictureTile->FindChildControl(pictureTile->Name() + "W"));
        up = settings ? GetSubControlByName(settings, QStringLiteral("sibRepeatUp")) : nullptr;
        return up && up->Showing();
      },
      [&] { return State(j); }));
  const int count =
      mine->GetElement(0)->GetAttribute("COUNT").isEmpty() ? 5 : mine->GetElement(0)->GetAttribute("COUNT").toInt();
  j.ClickAt(j.ScreenRect(up).center());
  EXPECT_TRUE(j.Until(
      "the count one up", [&] { return mine->GetElement(0)->GetAttribute("COUNT").toInt() == count + 1; },
      [&] { return State(j); }));
  j.Shot("auto-play");

  // Played through: the main screen shows the picture, then the animation.
  j.ClickAt(AtRest(j, [&] { return Part(PanelOf(j, mine), "sibPlaySequenceVisibleSequence"); }).center());
  EXPECT_TRUE(j.Until(
      "the presentation playing from its first item",
      [&] {
        return w.currentPage == riMovies && w.AutoPlaying() && w.Content().Current().Shown() == mine->GetElement(0);
      },
      [&] { return State(j); }));
  j.Shot("playing");
  // The animation is the item shown as soon as it opens; its first frame is drawn in the viewer a moment later.
  // Played on: the frame number has moved past its first frame, and the viewer shows it.
  auto animationShown = [&] { return w.Content().Current().Shown() == mine->GetElement(1) && w.ffmpegMain->Showing(); };
  auto frame = [&] { return j.Find<TSarnTracker>("stPlayTracker")->Position(); };
  EXPECT_TRUE(j.Until(
      "its second item drawn in the viewer",
      [&] { return animationShown() && frame() > 0 && HasPicture(j.Look().copy(j.ScreenRect(w.ffmpegMain))); },
      [&] {
        return State(j) + QStringLiteral(", the animation showing %1 at frame %2").arg(animationShown()).arg(frame());
      },
      3 * TJourney::kWaitMs));
  const QImage playedThrough = j.Shot("played-through");
  EXPECT_TRUE(animationShown() && HasPicture(playedThrough.copy(j.ScreenRect(w.ffmpegMain))))
      << "the viewer shows no frame of the animation";

  // Exported to a file.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return PanelOf(j, mine); }, [&] { return State(j); }));
  const QString file = out.filePath("jaw.qvf");
  j.ClickAt(AtRest(j, [&] { return Part(PanelOf(j, mine), "sibExportVisibleSequence"); }).center());
  ASSERT_TRUE(j.ChooseFile(file, "export-dialog")) << State(j).toStdString();
  ASSERT_TRUE(j.Until(
      "the file written", [&] { return QFileInfo(file).size() > 0; }, [&] { return State(j); }));

  // Deleted: the question opens just above the delete button; Yes.
  const QRect button = AtRest(j, [&] { return Part(PanelOf(j, mine), "sibCloseVisibleDeletable"); });
  j.ClickAt(button.center());
  TMessageBox* box = nullptr;
  ASSERT_TRUE(j.Until(
      "the question", [&] { return (box = OpenBox()) != nullptr; }, [&] { return State(j); }));
  const QRect asked = j.ScreenRect(box);
  EXPECT_EQ(asked.left(), button.left()) << "the question is not over the button";
  EXPECT_NEAR(asked.bottom() + 1, button.top(), 2) << "the question is not just above the button";
  j.Shot("delete-question");
  j.ClickAt(BoxButton(j, box, "Yes").center());
  ASSERT_TRUE(j.Until(
      "the presentation gone", [&] { return !Named(lists, "Jaw exercise") && !OpenBox(); }, [&] { return State(j); }));

  // Imported back from the blank presentation's import button, and seen.
  j.Wheel(j.Center("sbSequences"), 5);
  const QRect import = AtRest(j, [&] { return Part(BlankPanel(j), "sibImportVisibleImport"); });
  j.ClickAt(import.center());
  ASSERT_TRUE(j.ChooseFile(file, "import-dialog")) << State(j).toStdString();
  ASSERT_TRUE(j.Until(
      "the presentation back",
      [&] {
        TXMLElement* back = Named(lists, "Jaw exercise");
        return back && Items(back) == "Molars,GoodCloseFront" && PanelOf(j, back) && PanelOf(j, back)->Showing();
      },
      [&] { return State(j); }));
  j.Shot("imported");
}

// With Previous/Next kept to the presentations, an item shown from one of them and then dragged out of it is no
// longer stepped from: Next goes on from the item before it in the presentation to the one that followed it.
TEST(PresentationsJourney, NextAfterTheItemShownIsDraggedOutOfItsPresentation) {
  TJourney j("next-after-drag-out", {}, [] {
    TRegConfig settings;
    settings.SetPreviousVersions(true);
    settings.SetDefaultKeyBase();
    settings.SetTruth(QStringLiteral("RestrictToPresentaton"), true);
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  ASSERT_TRUE(w.odMain->GetBooleanValue("RestrictToPresentaton"));
  TXMLElement* consultation = Named(w.Content().SequencesXML, "My consultation");
  ASSERT_TRUE(consultation);
  ASSERT_EQ(Items(consultation), "GoodOpenNoMusclesSide,Molars,ChewingCycle");

  // The picture in the middle of the presentation shown from its tile.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  j.ClickAt(AtRest(j, [&] { return j.Tile("sbSequences", "Molars"); }).center());
  ASSERT_TRUE(j.Until(
      "the picture shown from the presentation",
      [&] {
        return w.currentPage == riMovies && w.Content().Current().List() == consultation &&
               w.Content().Current().Shown() == consultation->GetElement(1);
      },
      [&] { return State(j); }));
  j.Shot("shown-from-presentation");

  // Back on the list, its tile carried out of the presentation onto the animations.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list again", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  AtRest(j, [&] { return j.Tile("sbSequences", "Molars"); });
  ASSERT_NO_FATAL_FAILURE(CarryTile(j, j.Tile("sbSequences", "Molars"), j.Center("sbMovies")));
  ASSERT_TRUE(j.Until(
      "the picture out of the presentation",
      [&] { return Items(consultation) == "GoodOpenNoMusclesSide,ChewingCycle"; }, [&] { return State(j); }));
  j.Shot("dragged-out");

  // Next, from the list: the viewer shows the animation that followed the picture, not the presentation's first
  // item again.
  j.Click("sibAnimationForward");
  EXPECT_TRUE(j.Until(
      "the item after the one dragged out",
      [&] {
        return w.Content().Current().List() == consultation &&
               w.Content().Current().Shown() == consultation->GetElement(1);
      },
      [&] { return State(j); }));
  j.Shot("next-after-drag-out");
}

// A practice of years: hundreds of its own presentations. Their panels are filled as the view comes to them, so the
// last one, reached with the wheel, shows its items, and a click on one of its tiles shows that item from it.
TEST(PresentationsJourney, ThePresentationAtTheEndOfALongListShowsAndPlaysItsItems) {
  constexpr int kPresentations = 400;
  TJourney j("many-presentations", {}, [] {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/VelmoraV1";
    QDir().mkpath(folder);
    TXML doc;
    TXMLElement* lists = doc.NewElement("VELMORA")->NewElement("SEQUENCES");
    for (int i = 1; i <= kPresentations; ++i) {
      TXMLElement* list = lists->NewElement("SEQUENCE");
      list->SetAttribute("Name", QStringLiteral("Patient %1").arg(i, 3, 10, QChar('0')));
      list->NewElement("MOVIE")->SetAttribute("Name", "GoodOpenNoMusclesSide");
      list->NewElement("Image")->SetAttribute("Name", i == kPresentations ? "Molars" : "Incisors");
    }
    doc.XMLToFile(folder + "/Velmora.mvs");
  });
  ASSERT_FALSE(HasFatalFailure());
  TfVelmora& w = j.Window();
  TXMLElement* last = Named(w.Content().SequencesXML, QStringLiteral("Patient %1").arg(kPresentations));
  ASSERT_TRUE(last);

  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  ASSERT_TRUE(j.Until(
      "every presentation listed", [&] { return PanelOf(j, last) != nullptr; }, [&] { return State(j); }));
  EXPECT_FALSE(PanelOf(j, last)->InfoArea()) << "the panel far below the view is filled already";

  // Down to the end with the wheel, as far as it takes (bounded).
  const auto lastInView = [&] {
    TDragPanel* panel = PanelOf(j, last);
    return panel && j.ScreenRect(j.Find("sbSequences")).contains(j.ScreenRect(panel).center());
  };
  for (int turns = 0; turns < 200 && !lastInView(); ++turns) {
    j.Wheel(j.Center("sbSequences"), 20);
    j.Settle();
  }
  TControl* molars = nullptr;
  ASSERT_TRUE(j.Until(
      "the last presentation filled in view",
      [&] {
        TDragPanel* panel = PanelOf(j, last);
        molars = nullptr;
        for (TWinControl* tile : panel ? PanelTiles(panel) : QList<TWinControl*>())
          if (ElementOf(tile) && ElementOf(tile)->GetAttribute("Name") == "Molars" && tile->Showing()) molars = tile;
        return lastInView() && panel->InfoArea() && molars;
      },
      [&] { return State(j); }));
  j.Shot("long-list-end");

  j.ClickAt(AtRest(j, [&] { return molars; }).center());
  ASSERT_TRUE(j.Until(
      "the picture shown from the last presentation",
      [&] {
        return w.Content().Current().List() == last && w.Content().Current().Shown() &&
               w.Content().Current().Shown()->GetAttribute("Name") == "Molars";
      },
      [&] { return State(j); }));
  j.Shot("long-list-shown");
}

} // namespace
