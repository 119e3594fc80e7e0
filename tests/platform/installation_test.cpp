// The installation's settings file and the shared data folder it names: only an absolute folder this user can
// read is shared (the installation may keep it from the users' writes); anything else leaves the per-user folder
// in use and says why.
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Installation.h"
#include "tests/platform/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// WriteOnly truncates the file, and QFile closes it at the end of this scope, so the next read
// sees exactly this text.
void WriteSettings(const QString& folder, const QByteArray& text) {
  QFile file(InstallationFile(folder));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

} // namespace

TEST(Installation, SettingsByName) {
  TempHome home;
  const QString programs = home.path("programs");
  QDir().mkpath(programs);
  // No settings file yet: an empty value, not an error.
  EXPECT_EQ(InstallationSetting(programs, "CommonDataFolder"), "");
  // A commented line and a longer key that starts with the same name are both passed over; spaces
  // around key and value are trimmed.
  WriteSettings(programs, "# CommonDataFolder=/commented\nCommonDataFolderX=/decoy\n  CommonDataFolder = /shared \n"
                          "Other=1\n");
  EXPECT_EQ(InstallationSetting(programs, "CommonDataFolder"), "/shared");
  EXPECT_EQ(InstallationSetting(programs, "Other"), "1");
  EXPECT_EQ(InstallationSetting(programs, "Missing"), "");
  // The file is bounded on both sides of its limit.
  WriteSettings(programs, "CommonDataFolder=/shared\n" + QByteArray(64 * 1024 - 25, '#'));
  EXPECT_EQ(InstallationSetting(programs, "CommonDataFolder"), "/shared");
  WriteSettings(programs, "CommonDataFolder=/shared\n" + QByteArray(64 * 1024 - 24, '#'));
  EXPECT_THROW(InstallationSetting(programs, "CommonDataFolder"), EReadError);
}

TEST(Installation, SharedFolderOnlyWhenUsable) {
  TempHome home;
  const QString programs = home.path("programs");
  QDir().mkpath(programs);
  // A plain file, so the case below it names a folder under a file, which cannot be read.
  QFile(home.path("file")).open(QIODevice::WriteOnly);
  // A trailing slash is dropped from the folder; a folder readable but not writable is still
  // shared.
  const struct {
    QByteArray setting;
    QString folder, why;
  } cases[] = {
      {"", "", ""},
      {"CommonDataFolder=" + home.path("shared").toUtf8(), home.path("shared"), ""},
      {"CommonDataFolder=" + home.path("made/below").toUtf8() + "/", home.path("made/below"), ""},
      {"CommonDataFolder=relative/folder", "", "the shared data folder \"relative/folder\" is no absolute path"},
      {"CommonDataFolder=" + home.path("readonly").toUtf8(), home.path("readonly"), ""},
      {"CommonDataFolder=" + home.path("file/below").toUtf8(), "",
       "the shared data folder \"" + home.path("file/below") + "\" cannot be read"},
  };
  QDir().mkpath(home.path("shared"));
  QDir().mkpath(home.path("readonly"));
  // Owner and others may read and enter but not write.
  QFile::setPermissions(home.path("readonly"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  for (const auto& c : cases) {
    WriteSettings(programs, c.setting);
    QString why;
    EXPECT_EQ(SharedDataFolderOf(programs, &why), c.folder) << c.setting.toStdString();
    EXPECT_EQ(why, c.why) << c.setting.toStdString();
  }
  // 65537 bytes: SharedDataFolderOf does not throw here but gives no folder and a reason naming
  // the settings file.
  WriteSettings(programs, QByteArray(64 * 1024 + 1, '#'));
  QString why;
  EXPECT_EQ(SharedDataFolderOf(programs, &why), "");
  EXPECT_TRUE(why.contains("Installation.conf")) << why.toStdString();
}
