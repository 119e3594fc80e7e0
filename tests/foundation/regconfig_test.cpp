/*
 * Checks the registry-backed settings object `TRegConfig`. It reads a value from the current
 * user's key, then the local machine's key, then its defaults, and writes only to the current
 * user. Typed reads, seeding a new version key from older ones, and a key base taken from the
 * version strings are each tested. Window places are saved and restored against a monitor list
 * that tests supply through a static monitor source. The fixture starts the program without
 * parameter files, runs `InitWinHelpers`, and clears that source so a test uses the real screen
 * unless it sets one.
 */
#include "foundation/params/Params.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/winhelpers/WinHelpers.h"
#include "platform/rtl/AtomicFile.h"
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kBase = "\\Software\\Norvane\\Velmora";
// The "V1" subkey is what `SetPreviousVersions(true)` adds to the base in these tests.
const QString kKey = kBase + "\\V1";

class RegConfigTest : public ::testing::Test {
protected:
  TempHome home;
  void SetUp() override {
    QDir().mkpath(home.path("bin"));
    startProgram({});
    // The monitor source is static, so one left by an earlier test is cleared here.
    TRegConfig::SetMonitorSource(nullptr);
  }
  void startProgram(const QStringList& args) {
    SetProcessCommandLine(QStringList{home.path("bin/Velmora")} + args);
    InitParams(false);
    InitWinHelpers();
  }
  // Writes the local machine hive as registry-editor text holding one key, replacing the whole
  // file atomically.
  void writeMachine(const QString& key, const QByteArray& values) {
    const QString file = RegistryHiveFileName(HKEY_LOCAL_MACHINE);
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteFileAtomic(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" + key.toUtf8() + "]\r\n" +
                              values);
  }
  TRegistry user(const QString& key) {
    TRegistry r;
    // `EXPECT` is used because this helper returns a value, where an `ASSERT` cannot be used.
    EXPECT_TRUE(r.OpenKey(key, true));
    return r;
  }
};

} // namespace

TEST_F(RegConfigTest, ReadOrderAndWritesToTheCurrentUser) {
  writeMachine(kKey, "\"Shared\"=\"machine\"\r\n\"Both\"=\"machine\"\r\n");
  user(kKey).WriteString("Both", "user");
  TRegConfig rc;
  rc.SetPreviousVersions(true);
  rc.Loaded();
  EXPECT_EQ(rc.KeyBase(), kKey);
  // Defaults are "name=value" strings, consulted only when neither key holds the name.
  rc.Defaults().Add("Shared=default");
  rc.Defaults().Add("Colour=blue");
  // "Shared" comes from the machine over its default; "Both" comes from the user over the machine.
  EXPECT_EQ(rc.GetString("Shared"), "machine");
  EXPECT_EQ(rc.GetString("Both"), "user");
  EXPECT_EQ(rc.GetString("Colour"), "blue");
  // A name found nowhere gives a `QVariant` holding an empty string.
  EXPECT_EQ(rc.GetSetting("Nothing"), QVariant(QString()));
  rc.SetString("Shared", "mine");
  EXPECT_EQ(rc.GetString("Shared"), "mine");
  EXPECT_EQ(user(kKey).ReadString("Shared"), "mine");
  TRegistry m(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(m.OpenKeyReadOnly(kKey));
  EXPECT_EQ(m.ReadString("Shared"), "machine");
  // A null deletes the user's value, and the machine's shows again.
  rc.SetSetting("Shared", QVariant());
  EXPECT_EQ(rc.GetString("Shared"), "machine");
  rc.SetDefault("Colour", "");
  EXPECT_EQ(rc.GetString("Colour"), "");
}

TEST_F(RegConfigTest, TypedReadsOfEachKind) {
  TRegConfig rc;
  rc.SetKeyLocation(rkCurrentUser);
  rc.SetInteger("One", 1);
  rc.SetInteger("MinusOne", -1);
  rc.SetTruth("On", true);
  rc.SetTruth("Off", false);
  rc.SetString("Yes", "yes");
  rc.SetString("Num", "42");
  // 3000000000 does not fit in 32 bits, so the reads wrap it to 3000000000 - 4294967296 =
  // -1294967296, and the string shows the same number.
  rc.SetSetting("Big", qlonglong(3000000000LL));
  rc.Defaults().Add("DefY=Y");
  struct Case {
    QString name;
    bool truth;
    QString text;
    int number;
  };
  // Only an integer 1, a stored truth or a "Y" default reads as true, so "yes" is false. A truth
  // reads as text "Y" or "N", and text that is not a number reads as 0.
  const Case cases[] = {
      {"One", true, "1", 1},  {"MinusOne", false, "-1", -1}, {"On", true, "Y", 0},
      {"Off", false, "N", 0}, {"Yes", false, "yes", 0},      {"Num", false, "42", 42},
      {"DefY", true, "Y", 0}, {"Missing", false, "", 0},     {"Big", false, "-1294967296", -1294967296},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rc.GetTruth(c.name), c.truth) << c.name.toStdString();
    EXPECT_EQ(rc.GetString(c.name), c.text) << c.name.toStdString();
    EXPECT_EQ(rc.GetInteger(c.name), c.number) << c.name.toStdString();
  }
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly(rc.KeyBase()));
  // `SetTruth` stores one byte of value 1 as binary data, while `SetInteger` stores an integer.
  EXPECT_EQ(r.GetDataType("On"), rdBinary);
  EXPECT_EQ(r.ReadBinaryData("On"), QByteArray(1, 1));
  EXPECT_EQ(r.GetDataType("One"), rdInteger);
  EXPECT_TRUE(rc.ValueNames().IndexOf("Num") >= 0);
  EXPECT_TRUE(rc.DeleteValue("Num"));
  EXPECT_EQ(rc.GetString("Num"), "");
}

TEST_F(RegConfigTest, NewVersionKeyIsSeededFromTheOthers) {
  struct Seed {
    QString key;
    QString name;
    QString value;
  };
  // After loading, the newly made V1 holds values from V3, V9 and V10, with the higher number
  // winning (B from V9 over V3, C from V10 over V9). Vx, v5 and V300 add nothing, and the
  // expand-string value is not copied.
  const Seed seeds[] = {{"V3", "A", "3"}, {"V3", "B", "3"},     {"V10", "C", "10"},
                        {"V9", "B", "9"}, {"V9", "C", "9"},     {"V10", "CurrentPage", "2"},
                        {"Vx", "D", "x"}, {"V300", "E", "300"}, {"v5", "F", "lower"}};
  for (const auto& s : seeds)
    user(kBase + "\\" + s.key).WriteString(s.name, s.value);
  user(kBase + "\\V9").WriteInteger("N", 9);
  user(kBase + "\\V9").WriteBinaryData("Flag", QByteArray(1, 1));
  user(kBase + "\\V9").WriteExpandString("Expand", "%X%");

  TRegConfig rc;
  rc.SetPreviousVersions(true);
  // The omit list matches ignoring case, so "currentpage" keeps "CurrentPage" out of the copy.
  rc.OmitPreviousList().Add("currentpage");
  rc.Loaded();
  ASSERT_EQ(rc.KeyBase(), kKey);
  TRegistry v1;
  ASSERT_TRUE(v1.OpenKeyReadOnly(kKey));
  QStringList names = v1.GetValueNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{"A", "B", "C", "Flag", "N"}));
  EXPECT_EQ(rc.GetString("A"), "3");
  EXPECT_EQ(rc.GetString("B"), "9");
  EXPECT_EQ(rc.GetString("C"), "10");
  EXPECT_EQ(rc.GetInteger("N"), 9);
  EXPECT_TRUE(rc.GetTruth("Flag"));

  // Later starts copy nothing.
  user(kBase + "\\V10").WriteString("C", "changed");
  TRegConfig again;
  again.SetPreviousVersions(true);
  again.Loaded();
  EXPECT_EQ(again.GetString("C"), "10");
}

TEST_F(RegConfigTest, KeyFromTheVersionStrings) {
  QFile res(home.path("bin/external.res"));
  ASSERT_TRUE(res.open(QIODevice::WriteOnly));
  // The resource file's `ProductName` replaces "Velmora" in the key path.
  res.write("ProductName=Other\r\n");
  res.close();
  startProgram({"--version=5.1"});
  // "5.1" is padded with zeros to four parts.
  EXPECT_EQ(GetProgramVersion("1111"), "5.1.0.0");
  TRegConfig rc;
  rc.SetPreviousVersions(true);
  rc.Loaded();
  EXPECT_EQ(rc.KeyBase(), "\\Software\\Norvane\\Other\\V1");
  // Without the product key the base has no version subkey.
  TRegConfig plain;
  plain.Loaded();
  EXPECT_EQ(plain.KeyBase(), "\\Software\\Norvane\\Other");
}

TEST_F(RegConfigTest, WindowLocations) {
  // The first monitor is 1920x1080 with a work area 1040 high; the second is 1280x1024 to its
  // right.
  TRegConfig::SetMonitorSource([] {
    return QVector<TMonitorInfo>{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                 {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
  });
  TForm main(nullptr);
  main.SetName("fVelmora");
  auto* rc = new TRegConfig(&main);
  rc->SetName("rcMain");
  rc->SetKeyLocation(rkCurrentUser);

  main.SetBounds(100, 50, 800, 600);
  rc->SaveLocation(&main);
  main.SetBounds(0, 0, 1920, 1040);
  main.SetWindowState(TWindowState::wsMaximized);
  // Saving while maximised keeps the normal bounds from the earlier save and records the maximised
  // state.
  rc->SaveLocation(&main); // maximised: the normal bounds stay stored
  TForm restored(nullptr);
  restored.SetBounds(0, 0, 300, 200);
  rc->RestoreLocation(&restored, "fVelmora", true, true);
  EXPECT_EQ(restored.BoundsRect(), QRect(100, 50, 800, 600));
  EXPECT_EQ(restored.WindowState(), TWindowState::wsMaximized);
  TForm moved(nullptr);
  moved.SetBounds(0, 0, 300, 200);
  // With the size flag false, the form keeps its own 300x200, takes only the stored position, and
  // stays normal.
  rc->RestoreLocation(&moved, "fVelmora", true, false);
  EXPECT_EQ(moved.BoundsRect(), QRect(100, 50, 300, 200));
  EXPECT_EQ(moved.WindowState(), TWindowState::wsNormal);

  // Beyond the right edge of every monitor: centred on the first, no larger than its work area.
  TForm lost(nullptr);
  lost.SetName("dlgLost");
  lost.SetBounds(5000, 100, 2500, 500);
  rc->SaveLocation(&lost);
  lost.SetBounds(0, 0, 10, 10);
  rc->RestoreLocation(&lost, true);
  // Stored at x 5000, the form lies on no monitor, so its width 2500 is cut to the first monitor's
  // 1920 and it is centred there: x 0 and y (1040 - 500) / 2 = 270.
  EXPECT_EQ(lost.BoundsRect(), QRect(0, 270, 1920, 500));

  // A dialog follows the owner of the settings to the monitor where the owner was stored.
  TForm dialog(nullptr);
  dialog.SetName("dlgNotes");
  dialog.SetBounds(200, 100, 400, 300);
  rc->SaveLocation(&dialog);
  EXPECT_EQ(rc->GetLocation("dlgNotes", QRect()), QRect(200, 100, 400, 300));
  rc->SetInteger("fVelmora.X", 2000);
  // The dialog keeps its offset within its monitor and follows fVelmora, whose X of 2000 lies on
  // the second monitor: 1920 + 200 = 2120, with y unchanged since both monitors start at top 0.
  EXPECT_EQ(rc->GetLocation("dlgNotes", QRect()), QRect(2120, 100, 400, 300));
  dialog.SetBounds(0, 0, 50, 50);
  // Only the position is applied, so the form keeps its 50x50 size.
  rc->RestorePosition(&dialog, false);
  EXPECT_EQ(dialog.BoundsRect(), QRect(2120, 100, 50, 50));

  rc->SetTruth("dlgNotes.Maximized", true);
  // Clearing removes X, Y, CX and CY but leaves the Maximized value.
  rc->ClearLocation(&dialog);
  for (const char* s : {".X", ".Y", ".CX", ".CY"})
    EXPECT_EQ(rc->GetSetting(QString("dlgNotes") + s), QVariant(QString()));
  EXPECT_TRUE(rc->GetTruth("dlgNotes.Maximized"));
}

TEST_F(RegConfigTest, WithoutAMonitorSourceThePlaceIsKeptOnTheScreen) {
  ASSERT_GT(Screen()->MonitorCount(), 0);
  const QRect work = Screen()->PrimaryMonitor().WorkareaRect;
  TRegConfig rc(nullptr);
  rc.SetKeyBase(kKey);
  rc.SetKeyLocation(rkCurrentUser);
  TForm lost(nullptr);
  lost.SetName("dlgLost");
  lost.SetBounds(work.right() + 5000, 100, 200, 100);
  rc.SaveLocation(&lost);
  rc.RestoreLocation(&lost, false);
  // Off every monitor, the form keeps its 200x100 size and is centred in the primary monitor's
  // work area.
  EXPECT_EQ(lost.BoundsRect(),
            QRect(work.left() + (work.width() - 200) / 2, work.top() + (work.height() - 100) / 2, 200, 100));
}

// A place stored on a larger screen is cut to the work area of the monitor it shows on and moved onto it, so that
// a window's buttons stay in reach; a place that keeps its size (a dialog's position) is only moved.
TEST_F(RegConfigTest, APlaceFromALargerScreenIsCutToTheWorkArea) {
  // The first monitor's work area is 1024x728 inside its 1024x768 screen; the second is 1280x1024
  // from x 1024.
  TRegConfig::SetMonitorSource([] {
    return QVector<TMonitorInfo>{{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728)},
                                 {QRect(1024, 0, 1280, 1024), QRect(1024, 0, 1280, 1024)}};
  });
  TRegConfig rc(nullptr);
  rc.SetKeyBase(kKey);
  rc.SetKeyLocation(rkCurrentUser);
  struct Case {
    const char* what;
    QRect stored;
    bool withSize;
    QRect restored;
  } cases[] = {
      {"the whole window on the screen", QRect(100, 50, 800, 600), true, QRect(100, 50, 800, 600)},
      {"filling the work area", QRect(0, 0, 1024, 728), true, QRect(0, 0, 1024, 728)},
      {"a pixel over its right edge", QRect(1, 0, 1024, 728), true, QRect(0, 0, 1024, 728)},
      {"a pixel over its bottom edge", QRect(0, 1, 1024, 728), true, QRect(0, 0, 1024, 728)},
      {"stored on a 1600 x 1000 screen", QRect(40, 30, 1190, 944), true, QRect(0, 0, 1024, 728)},
      {"running off the right and bottom", QRect(600, 400, 600, 500), true, QRect(424, 228, 600, 500)},
      {"on the second monitor", QRect(1900, 600, 600, 500), true, QRect(1704, 524, 600, 500)},
      {"a dialog's position only", QRect(500, 300, 200, 100), false, QRect(124, 28, 900, 700)},
  };
  // Going over an edge moves the place back: 600 + 600 past 1024 gives x 424, and 400 + 500 past
  // 728 gives y 228. A size larger than the work area is cut to 1024x728. On the second monitor,
  // 2304 - 600 = 1704 and 1024 - 500 = 524. Without size the form keeps its 900x700, giving 1024 -
  // 900 = 124 and 728 - 700 = 28.
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetName("fPlace");
    form.SetBounds(c.stored.left(), c.stored.top(), c.stored.width(), c.stored.height());
    rc.SaveLocation(&form);
    form.SetBounds(0, 0, 900, 700);
    rc.RestoreLocation(&form, "fPlace", false, c.withSize);
    EXPECT_EQ(form.BoundsRect(), c.restored) << c.what;
  }
}
