// A session file (.mvx) over arbitrary bytes, opened as the session log's Open command opens one into a content
// store loaded from its files. Invariants: a file that cannot be read leaves the log as it was; an opened log has a
// row for each of its children, and every row can be selected; saved as a session file it opens again as the same
// log; and the user file holding it saves and loads again without complaint.
#include "content/ContentStore.h"
#include "foundation/xml/XMLModel.h"
#include "fuzz/ContentFolder.h"
#include "fuzz/GuiApplication.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/DateUtils.h"
#include "sessions/SessionRecorder.h"
#include "tests/FakeProgramServices.h"
#include "tests/content/ContentTestHost.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char kContent[] =
    "<?xml version=\"1.0\"?>\r\n<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES>"
    "<MOVIEGROUPS><GROUP Name=\"G\"><MOVIE Name=\"A\"/></GROUP></MOVIEGROUPS><IMAGES><Image Name=\"P\"/></IMAGES>"
    "</VELMORA>";

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s:\n%s\n", what, qPrintable(detail));
  std::abort();
}

// The program around the session log: its services, a clock that stands still, no viewer, no dialogs but the file
// dialog, which answers with the file given.
class THost : public TFakeProgramServices, public ISessionsHost, public ISessionScreens {
public:
  TDateTime Now() override { return EncodeDate(2026, 12, 14) + EncodeTime(10, 30, 0, 0); }
  bool AutoPlaying() const override { return false; }
  int PlayPosition() const override { return 0; }
  void ShowItemAgain() override {}
  bool EditSessionTitle(TXMLElement*, bool, bool, TSessionNameMode) override { return true; }
  void EditSessionNotes(TXMLElement*, bool) override {}
  void CloseNotesDialog() override {}
  bool RecordChecked() const override { return recording; }
  void SetRecordChecked(bool checked) override { recording = checked; }
  bool LogPageShowing() const override { return true; }
  void RefreshSessionLog() override {}
  void SessionRowSelected(int) override {}
  bool PreviewShowing() const override { return false; }
  void RefreshSessionPreview(TXMLElement*) override {}
  QString SessionFilename() const override { return sessionFile; }
  void SetSessionFilename(const QString& fileName) override { sessionFile = fileName; }
  std::optional<QString> ChooseSessionFile(bool, const QString&) override { return chosen; }

  bool recording = false;
  QString sessionFile, chosen;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  static const TContentFolder f(kContent);
  static const bool settingsHere = [] {
    // The settings the services keep are the target's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(f.root.path() + "/config"));
    EnsureGuiApplication();
    return true;
  }();
  (void)settingsHere;
  QDir(f.userDir).removeRecursively();
  QDir().mkpath(f.userDir);
  const QString input = f.root.path() + "/input.mvx", written = f.root.path() + "/written.mvx";
  WriteFileAtomic(input, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  THost host;
  f.PointAt(host.content);
  if (host.content.LoadXML(NoContentSteps()) != taSuccess) Fail("the content does not load", QString());
  TSessionRecorder recorder(host, host, host);
  TXMLElement* log = host.content.SessionRecordXML;
  const QString before = log->AsString();
  host.chosen = input;
  try {
    recorder.aSessionLogOpenExecute();
  } catch (const Exception&) {
    if (log->AsString() != before) Fail("a session file that does not read changed the log", log->AsString());
    return 0;
  }
  if (int(recorder.Rows().size()) != log->ElementCount()) Fail("the rows are not the log's children", log->AsString());
  for (int row = 0; row <= log->ElementCount() + 1; ++row) {
    recorder.SetSessionSelectedRow(row);
    recorder.CheckSessionRecordState();
  }

  host.chosen = written;
  recorder.aSessionLogSaveAsExecute();
  const QString saved = log->AsString();
  host.chosen = written;
  recorder.aSessionLogOpenExecute();
  if (log->AsString() != saved) Fail("the log saved as a session file opens otherwise", saved);

  if (!host.content.SaveXML(false)) Fail("the user file with the log does not save", saved);
  TTestHost next;
  TContentStore store(next);
  f.PointAt(store);
  if (store.LoadXML(NoContentSteps()) != taSuccess || !next.boxes.isEmpty())
    Fail("the user file with the log does not load", saved);
  return 0;
}
