// Closing writes the settings in one replace of the settings file, however many settings there are, and every
// one of them is there for the next start.
#include "MainWindowRun.h"
#include "foundation/regconfig/RegConfig.h"
#include "platform/sys/Registry.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QFileInfo>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The times a file of that name was put in place (renamed into its folder) since the watch began.
class TReplaceCount {
public:
  TReplaceCount(const QString& file) : fName(QFileInfo(file).fileName().toLocal8Bit()) {
    fFd = inotify_init1(IN_NONBLOCK);
    // Both sides of a rename, so that each carries a cookie of its own and none is merged with the one before.
    inotify_add_watch(fFd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), IN_MOVE);
  }
  ~TReplaceCount() { ::close(fFd); }
  int Count() {
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fFd, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if ((e->mask & IN_MOVED_TO) && e->len > 0 && fName == e->name) ++fCount;
        p += sizeof(inotify_event) + e->len;
      }
    return fCount;
  }

private:
  QByteArray fName;
  int fFd = -1;
  int fCount = 0;
};

} // namespace

TEST(ClosingSettings, AreWrittenInOneReplaceOfTheFile) {
  MainWindowRun run;
  TfVelmora* w = run.w;
  ASSERT_TRUE(run.Create()) << run.boxes.join('\n').toStdString();
  ASSERT_TRUE(run.Show());
  Application()->SetMainForm(w);
  w->odMain->SetStringValue("Language", "de-DE");
  const QString file = RegistryHiveFileName(HKEY_CURRENT_USER);
  ASSERT_TRUE(QFile::exists(file));
  TReplaceCount replaced(file);
  w->Named<TAction>("aClose")->Execute();
  ASSERT_TRUE(Application()->Terminated());
  EXPECT_EQ(replaced.Count(), 1);
  const auto stored = StoredSettings();
  EXPECT_EQ(stored->GetString("Language"), "de-DE");
  const TStringList names = stored->ValueNames();
  for (const char* value :
       {"Speed", "CurrentPage", "ThumbnailSize", "SessionRecording", "FullScreen", "PreviousScreen"})
    EXPECT_GE(names.IndexOf(value), 0) << value;
}
