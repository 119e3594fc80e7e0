/*
 * Tests the folder-browse helpers against a fixed set of environment variables.
 * PathToEnvironmentForm replaces a leading folder with a %NAME% reference, and
 * ExpandEnvironmentText turns that reference back into the folder. TBrowseFolderDlg hands the
 * expanded folder to a replaceable dialog runner and stores the chosen folder in the %NAME% form.
 * BrowseDialogOrigin picks the dialog's corner from a position code. SetUp prepares the variables
 * before each test, and TearDown removes the runner so that a lambda referring to a finished
 * test's locals is not left installed.
 */
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/ui/FolderDialog.h"
#include "tests/platform/UiTestEnvironment.h"
#include "uikit/dialogs/BrowseFolder.h"

#include <gtest/gtest.h>

namespace {

class BrowseFolder : public ::testing::Test {
protected:
  // Clearing these names first, including both spellings of ProgramData, keeps values from the
  // machine running the tests away from the sample paths; only the five set below take part.
  void SetUp() override {
    for (const char* n : {"USERPROFILE", "HOMEPATH", "ALLUSERSPROFILE", "PUBLIC", "PROGRAMDATA", "ProgramData",
                          "APPDATA", "LOCALAPPDATA"})
      qunsetenv(n);
    qputenv("USERPROFILE", "/home/bob");
    qputenv("APPDATA", "/home/bob/.config");
    qputenv("PUBLIC", "/srv/pub/");
    qputenv("LOCALAPPDATA", "/data/local");
    // The root folder, which the "/tmp/x" case expects to match nothing.
    qputenv("ALLUSERSPROFILE", "/");
  }
  void TearDown() override { SetFolderDialogRunner(nullptr); }
};

} // namespace

// Each case is checked both ways: the stored form must expand back to exactly the original path.
// For example, "/srv/pub/shared" with PUBLIC "/srv/pub/" is stored as "%PUBLIC%shared", because
// the separator stays inside the value. "/home/bob/.config/velmora" matches both USERPROFILE and
// APPDATA, and the expected result uses USERPROFILE.
TEST_F(BrowseFolder, RewritesLeadingFoldersAndExpandsBack) {
  const struct {
    const char* path;
    const char* stored;
  } cases[] = {
      {"/home/bob", "%USERPROFILE%"},
      {"/home/bob/Pictures/Album", "%USERPROFILE%/Pictures/Album"},
      {"/home/bob/.config/velmora", "%USERPROFILE%/.config/velmora"}, // the first variable wins
      {"/home/bobby/Pictures", "/home/bobby/Pictures"},              // not a whole leading part
      {"/HOME/BOB/Pictures", "/HOME/BOB/Pictures"},                  // another folder on this system
      {"/srv/pub/shared", "%PUBLIC%shared"},                         // the value's trailing separator
      {"/srv/public", "/srv/public"},
      {"/data/local", "%LOCALAPPDATA%"},
      {"/tmp/x", "/tmp/x"}, // a variable holding the root folder matches nothing
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathToEnvironmentForm(c.path), c.stored) << c.path;
    EXPECT_EQ(ExpandEnvironmentText(c.stored), c.path) << c.stored;
  }
}

// The first runner cancels, so the stored name keeps its %USERPROFILE% form while the runner still
// sees the expanded folder. The second runner returns a chosen folder, which Execute stores
// rewritten.
TEST_F(BrowseFolder, ExecuteStartsAtTheExpandedFolderAndKeepsItOnCancel) {
  TBrowseFolderDlg dlg(nullptr);
  dlg.SetDirectoryName("%USERPROFILE%/Pictures");
  QString seenStart;
  SetFolderDialogRunner([&](const TFolderDialogRequest& r, QString&) {
    seenStart = r.InitialFolder;
    return false;
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(seenStart, "/home/bob/Pictures");
  EXPECT_EQ(dlg.DirectoryName(), "%USERPROFILE%/Pictures");

  SetFolderDialogRunner([](const TFolderDialogRequest&, QString& folder) {
    folder = "/home/bob/Documents/Cases";
    return true;
  });
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.DirectoryName(), "%USERPROFILE%/Documents/Cases");
}

// Position {-2,-2} puts the corner 10 left of and 60 above the mouse: (1000-10, 700-60) = (990,
// 640). A non-negative position is used as given.
TEST_F(BrowseFolder, PlacementByPosition) {
  const QRect frame(300, 200, 400, 500);
  const QPoint mouse(1000, 700);
  EXPECT_EQ(BrowseDialogOrigin({-1, -1}, frame, mouse), QPoint(300, 200));
  EXPECT_EQ(BrowseDialogOrigin({-2, -2}, frame, mouse), QPoint(990, 640));
  EXPECT_EQ(BrowseDialogOrigin({-3, -3}, frame, mouse), QPoint(590, 220));
  EXPECT_EQ(BrowseDialogOrigin({15, 25}, frame, mouse), QPoint(15, 25));

  TBrowseFolderDlg dlg(nullptr);
  dlg.SetPosition({-2, -2});
  QPoint placed;
  SetFolderDialogRunner([&](const TFolderDialogRequest& r, QString&) {
    placed = r.Place(frame);
    return false;
  });
  dlg.Execute();
  // Execute passes the position through the request, so Place on the same frame follows the real
  // cursor, offset by the same (10, 60).
  EXPECT_EQ(placed, Screen()->CursorPos() - QPoint(10, 60));
}
