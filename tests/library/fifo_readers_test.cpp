// A named pipe where a file is expected: every reader refuses it at once with a clear message instead of
// waiting for a writer that never comes (a hang here ends in the test's time limit).
#include "tests/content/ContentFixture.h"
#include "library/PresentationFiles.h"
#include "platform/report/Design.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/sessions/SessionTestHost.h"

#include <sys/stat.h>

namespace {

class FifoReaders : public ContentFiles {
protected:
  // A pipe in place of the file.
  QString Fifo(const QString& path) {
    // mkfifo does not create folders, so the parent is created first.
    QDir().mkpath(QFileInfo(path).path());
    // The pipe gets owner read and write permission. Because a failure is recorded with EXPECT,
    // the path is still returned and the test goes on.
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
  }
  static bool SaysNotARegularFile(const QString& text) { return text.contains("It is not a regular file."); }
};

// The non-regular paths tried are a pipe, the /dev/null device and a folder, each opened for
// reading and for reading and writing.
TEST_F(FifoReaders, StreamsOpenOnlyRegularFiles) {
  const QString fifo = Fifo(tmp.path() + "/pipe");
  for (const QString& path : {fifo, QStringLiteral("/dev/null"), tmp.path()})
    for (uint32_t mode : {fmOpenRead | fmShareDenyNone, uint32_t(fmOpenReadWrite)}) {
      try {
        TFileStream stream(path, mode);
        ADD_FAILURE() << path.toStdString() << " was opened";
      } catch (const EFOpenError& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot open file \"" + path + "\". ")) << e.Message().toStdString();
        // The not-a-regular-file sentence is expected for the pipe and /dev/null but not for the
        // folder, whose message gives another reason after the common "Cannot open file" prefix.
        EXPECT_EQ(SaysNotARegularFile(e.Message()), path != tmp.path()) << e.Message().toStdString();
      }
    }
  // A regular file still reads and writes through the same stream as before.
  const QString plain = tmp.path() + "/plain";
  Write(plain, "abc");
  TFileStream stream(plain, fmOpenReadWrite);
  char buffer[3];
  // The three bytes are read first, so the write of "d" lands at offset 3 and the file becomes
  // "abcd".
  stream.ReadBuffer(buffer, 3);
  EXPECT_EQ(QByteArray(buffer, 3), "abc");
  stream.WriteBuffer("d", 1);
  EXPECT_EQ(ReadFileBytes(plain, 10), "abcd");
}

TEST_F(FifoReaders, TheBaseFileIsNamedAsDamaged) {
  Fifo(store->baseFilename);
  // A pipe as the base file makes the load fail fatally, with the damaged-file title and the
  // pipe's reason in the text.
  EXPECT_EQ(store->LoadXML(NoContentSteps()), taFatal);
  EXPECT_EQ(store->BaseFileErrorTitle(), "Base file damaged.");
  EXPECT_TRUE(SaysNotARegularFile(store->BaseFileErrorText())) << store->BaseFileErrorText().toStdString();
}

TEST_F(FifoReaders, APresentationFileIsNotRead) {
  TContentStore presentations;
  TPresentationFiles files(presentations, tmp.path() + "/imported");
  QString error;
  // The read fails, and the error is the fixed read message rather than one naming the pipe.
  EXPECT_FALSE(files.Read(Fifo(tmp.path() + "/in.qvf"), error));
  EXPECT_EQ(error, TPresentationFiles::kReadError);
}

TEST_F(FifoReaders, ASessionFileIsNotOpenedAndTheLogStays) {
  TSessionTestHost sessions;
  TSessionRecorder recorder(sessions, sessions, sessions);
  // The entry is added before the open so that the test can check the failed open leaves the
  // existing log untouched.
  sessions.log->NewElement("Image")->SetAttribute("Name", "kept");
  sessions.chosenFile = Fifo(tmp.path() + "/session.mvx");
  try {
    recorder.aSessionLogOpenExecute();
    ADD_FAILURE() << "the pipe was opened";
  } catch (const Exception& e) {
    EXPECT_TRUE(SaysNotARegularFile(e.Message())) << e.Message().toStdString();
  }
  ASSERT_EQ(sessions.log->ElementCount(), 1);
  EXPECT_EQ(sessions.log->GetElement(0)->GetAttribute("Name"), "kept");
}

TEST_F(FifoReaders, AReportDesignOfTheDataFolderIsNotLoaded) {
  Fifo(dataDir + "Custom.fr3");
  tree.Open(dataDir + "*.qvn", true, true);
  try {
    // Opening through the data-folder tree throws, and a report design loaded directly from the
    // pipe throws EFOpenError as well.
    const std::unique_ptr<TStream> stream = tree.OpenFile(dataDir + "Custom.fr3");
    ADD_FAILURE() << "the pipe was opened";
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(SaysNotARegularFile(e.Message())) << e.Message().toStdString();
  }
  TReportDesign design;
  EXPECT_THROW(design.LoadFromFile(dataDir + "Custom.fr3"), EFOpenError);
}

} // namespace
