// A practitioner at the keyboard: on the main screen Esc closes the help page, and once help is closed by its
// cross Esc stops play again; the play keys work and typing goes nowhere; on a list page
// typing in the search box searches and Esc ends the search; the search's summary goes with the search box; from
// the keyboard alone, Ctrl+A and Ctrl+F lead to a search of the animations. In an edition that hides buttons, their
// keys leave them hidden.
#include "Journey.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/Actions.h"
#include "playback/MoviePlayer.h"
#include "library/info/InfoView.h"
#include "library/search/SearchView.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnSearch.h"
#include "uikit/controls/SarnTracker.h"

namespace {

QString State(TJourney& j) {
  TfVelmora& w = j.Window();
  auto* search = j.Find<TSarnSearch>("ssSearch");
  return QStringLiteral("page %1, search box showing %2, search text \"%3\", search active %4, summary showing %5, "
                        "playing %6, frame %7, help pane %8, focus on %9")
      .arg(int(w.currentPage))
      .arg(search->Showing())
      .arg(search->SearchText())
      .arg(search->SearchActive())
      .arg(j.Find<TControl>("bddbSearchSummary")->Showing())
      .arg(w.ffmpegMain->isPlaying())
      .arg(j.Find<TSarnTracker>("stPlayTracker")->Position())
      .arg(j.Find<TControl>("spInfo")->Showing())
      .arg(Screen()->ActiveControl() ? Screen()->ActiveControl()->Name() : QStringLiteral("nothing"));
}

TEST(KeysJourney, TypingAndEscWhereTheyBelong) {
  TJourney j("keys");
  TfVelmora& w = j.Window();
  auto* search = j.Find<TSarnSearch>("ssSearch");
  auto* play = j.Find<TSarnImageButton>("sibPlay");
  // An animation picked from its list.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations; }, [&] { return State(j); }));
  if (!j.Tile("sbMovies", "ChewingCycle")) j.Click("sibFavoriteControl"); // every animation, not only favourites
  ASSERT_TRUE(j.Until(
      "every animation in the list", [&] { return j.Tile("sbMovies", "ChewingCycle"); }, [&] { return State(j); }));
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "ChewingCycle")).center());
  ASSERT_TRUE(j.Until(
      "the main screen with the animation", [&] { return w.currentPage == riMovies && w.ffmpegMain->Visible(); },
      [&] { return State(j); }));

  // The main screen: Esc closes the help page (as the page says), P plays, letters go nowhere, Esc stops, the
  // arrows step.
  auto* help = j.Find<TControl>("spInfo");
  if (help->Showing()) {
    j.Key("Escape");
    EXPECT_TRUE(j.Until(
        "the help page closed", [&] { return !help->Showing(); }, [&] { return State(j); }));
  }
  // Help opened by F1 and closed by its cross: Esc belongs to the play controls again.
  j.Key("F1");
  ASSERT_TRUE(j.Until(
      "the help page shown", [&] { return help->Showing() && w.Info().ShowingHelp(); }, [&] { return State(j); }));
  j.Click("bCloseInfo");
  ASSERT_TRUE(j.Until(
      "the help page closed by its cross", [&] { return !help->Showing(); }, [&] { return State(j); }));
  j.Key("p");
  EXPECT_TRUE(j.Until(
      "the animation playing", [&] { return w.ffmpegMain->isPlaying() && play->Down(); }, [&] { return State(j); }));
  const bool searching = search->SearchActive();
  j.Type("mol");
  EXPECT_TRUE(search->SearchText().isEmpty() && search->SearchActive() == searching) << State(j).toStdString();
  EXPECT_TRUE(w.ffmpegMain->isPlaying()) << "the animation ended before Esc: " << State(j).toStdString();
  // Stopped, and the tracker at the frame shown (its last move may come a moment after the stop).
  j.Key("Escape");
  EXPECT_TRUE(j.Until(
      "the animation stopped",
      [&] {
        return !w.ffmpegMain->isPlaying() && !play->Down() &&
               w.ffmpegMain->CurrentFrame() == j.Find<TSarnTracker>("stPlayTracker")->Position();
      },
      [&] { return State(j); }));
  EXPECT_FALSE(help->Showing() || j.Find<TAction>("aViewHelp")->Checked()) << "Esc opened the help pane again";
  const int frame = j.Find<TSarnTracker>("stPlayTracker")->Position();
  j.Key("Right");
  EXPECT_TRUE(j.Until(
      "a frame forward", [&] { return j.Find<TSarnTracker>("stPlayTracker")->Position() == frame + 1; },
      [&] { return State(j); }));
  EXPECT_TRUE(search->SearchText().isEmpty()) << State(j).toStdString();
  j.Shot("main-screen-keys");

  // A list page: typing in the search box searches the lists.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations && search->Showing(); },
      [&] { return State(j); }));
  j.Click("ssSearch");
  j.Type("chew");
  j.Key("Return");
  EXPECT_TRUE(j.Until(
      "the list searched",
      [&] {
        return search->SearchActive() && j.Tile("sbMovies", "ChewingCycle") && !j.Tile("sbMovies", "GoodCloseFront");
      },
      [&] { return State(j); }));
  j.Shot("searched");

  // The found animation shown: the search box and its summary leave the title bar with the list.
  j.ClickAt(j.ScreenRect(j.Tile("sbMovies", "ChewingCycle")).center());
  EXPECT_TRUE(j.Until(
      "the main screen without the search",
      [&] {
        return w.currentPage == riMovies && !search->Showing() && !j.Find<TControl>("bddbSearchSummary")->Showing();
      },
      [&] { return State(j); }));
  j.Shot("found-animation");

  // Back on the list the search is still there; Esc in the search box ends it.
  j.Click("sibMovie");
  ASSERT_TRUE(j.Until(
      "the animations list", [&] { return w.currentPage == riAnimations && search->Showing(); },
      [&] { return State(j); }));
  j.Click("ssSearch");
  j.Key("Escape");
  EXPECT_TRUE(j.Until(
      "the search ended with the whole list",
      [&] { return !search->SearchActive() && search->SearchText().isEmpty() && j.Tile("sbMovies", "GoodCloseFront"); },
      [&] { return State(j); }));
  j.Shot("search-ended");
}

// Keyboard only, in a hurry: Ctrl+A opens the animations list, Ctrl+F puts the keyboard into the search box, and
// the words typed at once search the list.
TEST(KeysJourney, TheKeyboardOpensTheListAndSearchesIt) {
  TJourney j("keyboard-search");
  TfVelmora& w = j.Window();
  auto* search = j.Find<TSarnSearch>("ssSearch");
  j.Key("m", {"Control_L"});
  ASSERT_TRUE(j.Until(
      "the main screen", [&] { return w.currentPage == riMovies; }, [&] { return State(j); }));
  j.Key("a", {"Control_L"});
  j.Key("f", {"Control_L"});
  j.Type("chew");
  EXPECT_TRUE(j.Until(
      "the typed words in the search box, the list searched",
      [&] {
        return w.currentPage == riAnimations && search->SearchText() == "chew" && w.Search().Active() &&
               j.Find<TControl>("bddbSearchSummary")->Showing() && !j.Tile("sbMovies", "GoodCloseFront");
      },
      [&] { return State(j); }));
  j.Shot("typed-search");
}

TEST(KeysJourney, AnEditionsHiddenButtonsStayHidden) {
  TJourney j("edition", {"--PRODUCT=Demo"});
  auto* movie = j.Find<TControl>("sibMovie");
  auto* help = j.Find<TControl>("sibHelp");
  ASSERT_FALSE(movie->Visible());
  ASSERT_FALSE(help->Visible());
  j.Key("a", {"Control_L"});
  j.Key("F1");
  EXPECT_FALSE(movie->Visible()) << "the animations button came back";
  EXPECT_FALSE(help->Visible()) << "the help button came back";
  j.Shot("edition");
}

} // namespace
