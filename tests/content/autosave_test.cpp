// The user file saved by itself a moment after the user's side changed: the changes of one moment (a removal among
// them) in one write; a write that fails leaves the file as it was, and the next change saves again.
#include "tests/content/ContentFixture.h"
#include "tests/platform/UiTestEnvironment.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"

#include <atomic>

namespace {

QString Saved(const QString& fileName) {
  return FileExists(fileName) ? ReadTextFile(fileName, 1 << 20) : QString();
}

} // namespace

TEST_F(ContentFiles, TheChangesOfAMomentAreSavedTogether) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  std::atomic<int> writes{0};
  store->WriteFile = [&](const QString& fileName, const QByteArray& text, TFileAccess access) {
    ++writes;
    WriteFileAtomic(fileName, text, access);
  };
  store->SaveAutomatically(10);
  const QString before = Saved(store->userFilename);

  // A favourite added and the one there removed, in one go.
  store->setFavorite(store->MoviesXML->GetElement(1), true, true);
  store->Removals().Delete(store->FavoritesXML->GetElement(0));
  ASSERT_TRUE(ProcessUntil([&] { return Saved(store->userFilename) != before; }));
  const QString saved = Saved(store->userFilename);
  EXPECT_TRUE(saved.contains("<MOVIE Name=\"B\"/>")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("<MOVIE Name=\"A\"/>")) << saved.toStdString();
  EXPECT_EQ(writes, 1);
  store.reset(); // its writes end before what they count goes
}

TEST_F(ContentFiles, ASaveThatCannotWriteKeepsTheFileAndTheNextChangeSavesAgain) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  const QString before = Saved(store->userFilename);
  std::atomic<bool> full{true};
  std::atomic<int> attempts{0};
  store->WriteFile = [&](const QString& fileName, const QByteArray& text, TFileAccess access) {
    ++attempts;
    if (full) throw EWriteError("disk full");
    WriteFileAtomic(fileName, text, access);
  };
  store->SaveAutomatically(10);

  store->setFavorite(store->MoviesXML->GetElement(1), true, true);
  ASSERT_TRUE(ProcessUntil([&] { return attempts == 1; }));
  EXPECT_EQ(Saved(store->userFilename), before);
  EXPECT_TRUE(host.boxes.isEmpty()) << "nobody is asked in the middle of the work";

  full = false;
  store->SequencesXML->NewElement(cv::SEQUENCE)->SetAttribute(cv::Name, "Mine");
  store->UserDataChanged();
  ASSERT_TRUE(ProcessUntil([&] { return Saved(store->userFilename).contains("Name=\"Mine\""); }));
  EXPECT_TRUE(Saved(store->userFilename).contains("<MOVIE Name=\"B\"/>"));
  store.reset();
}
