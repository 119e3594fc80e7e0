// Saving: the user file as a difference from the content, the shared file and its revision, failed writes.
#include "tests/content/ContentFixture.h"
#include "platform/rtl/FileUtils.h"

#include <QFile>
#include <sys/stat.h>

namespace {
const QString kContent = "<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES><MOVIEGROUPS/>"
                         "<SEQUENCES><SEQUENCE Name=\"Base\"><MOVIE Name=\"A\"/></SEQUENCE></SEQUENCES></VELMORA>";

// The root of a saved file: its children's names, in order.
QString Sections(const TXML& doc) {
  QStringList names;
  TXMLElement* root = doc.GetElement(0);
  for (int i = 0; root && i < root->ElementCount(); ++i)
    names << root->GetElement(i)->Name();
  return names.join(',');
}
} // namespace

TEST_F(ContentFiles, UserFileHoldsOnlyDifferencesAndOwnSections) {
  WriteBase(kMinimalContent);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  for (const char* key : {"MOVIE\\b", "Image\\a", "MOVIE\\A"}) {
    const QString k = key;
    store->userNotesXML->NewElement(k.section('\\', 0, 0))->SetAttribute(cv::Name, k.section('\\', 1));
  }
  ASSERT_TRUE(store->SaveXML(false));
  auto saved = ReadDoc(store->userFilename);
  EXPECT_EQ(Sections(*saved), QString("RECORDING,SESSIONCONFIG,FAVORITES,USERNOTES"));
  TXMLElement* notes = saved->GetElement(0)->GetFirstElementByName(cv::USERNOTES);
  QStringList keys;
  for (int i = 0; i < notes->ElementCount(); ++i)
    keys << notes->GetElement(i)->Name() + "\\" + notes->GetElement(i)->GetAttribute(cv::Name);
  EXPECT_EQ(keys.join(' '), QString("Image\\a MOVIE\\A MOVIE\\b"));
}

TEST_F(ContentFiles, UserPresentationsRoundTrip) {
  WriteBase(kContent);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  TXMLElement* mine = store->SequencesXML->NewElement(cv::SEQUENCE);
  mine->SetAttribute(cv::Name, "Mine");
  mine->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "B");
  store->SequencesXML->GetElement(0)->NewElement(cv::MOVIE)->SetAttribute(cv::Name, "B");
  TXMLElement* album = store->AlbumsXML->NewElement(cv::ALBUM);
  album->SetAttribute(cv::FOLDER, "/pics");
  album->SetAttribute(cv::SEQ, "1");
  const QString before = store->SequencesXML->AsString() + store->AlbumsXML->AsString();
  ASSERT_TRUE(store->SaveXML(true));
  EXPECT_EQ(Sections(*ReadDoc(store->userFilename)), QString("SEQUENCES,ALBUMS,RECORDING,SESSIONCONFIG,FAVORITES,"
                                                             "USERNOTES"));
  NewStore();
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(store->SequencesXML->AsString() + store->AlbumsXML->AsString(), before);
}

// Shipped presentations the user renamed, edited or removed, side by side, are at the next start as the user left
// them: each with its own items, and no original back beside its renamed copy.
TEST_F(ContentFiles, EditedShippedPresentationsStayAsLeft) {
  WriteBase(
      "<VELMORA><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/><MOVIE Name=\"C\"/><MOVIE Name=\"D\"/></MOVIES>"
      "<MOVIEGROUPS/><SEQUENCES><SEQUENCE Name=\"Consultation\" DISPLAYNAME=\"Consultation\"><MOVIE Name=\"A\"/>"
      "<MOVIE Name=\"B\"/></SEQUENCE><SEQUENCE Name=\"Quick check\" DISPLAYNAME=\"Quick check\"><MOVIE Name=\"C\"/>"
      "<MOVIE Name=\"D\"/></SEQUENCE><SEQUENCE Name=\"Kids\"><MOVIE Name=\"A\"/></SEQUENCE></SEQUENCES></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  TXMLElement* list = store->SequencesXML;
  store->RenamePresentation(list->GetElement(0), "First");
  store->RenamePresentation(list->GetElement(1), "Second");
  list->DeleteElement(list->GetElement(2));
  list->GetElement(1)->DeleteElement(list->GetElement(1)->GetElement(0));
  const QString before = list->AsString();
  ASSERT_TRUE(store->SaveXML(false));
  for (int start = 0; start < 2; ++start) { // loaded, and saved again unchanged
    NewStore();
    ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
    EXPECT_EQ(store->SequencesXML->AsString().toStdString(), before.toStdString());
    ASSERT_TRUE(store->SaveXML(false));
  }
}

TEST_F(ContentFiles, FavouritesHiddenForTheRunAreKeptInTheUserFile) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  store->FavoritesXML = nullptr; // favourites switched off by the product
  ASSERT_TRUE(store->SaveXML(false));
  const auto saved = ReadDoc(store->userFilename);
  TXMLElement* kept = saved->GetElement(0)->GetFirstElementByName(cv::FAVORITES);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->ElementCount(), 1);
  EXPECT_EQ(kept->GetElement(0)->GetAttribute(cv::Name), QString("A"));
}

TEST_F(ContentFiles, FailedWriteKeepsTheOldFile) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  const QString old = ReadTextFile(store->userFilename, 1 << 20);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  int attempts = 0;
  store->WriteFile = [&](const QString&, const QByteArray&, TFileAccess) {
    ++attempts;
    throw EWriteError("disk full");
  };
  EXPECT_FALSE(store->SaveXML(false));
  EXPECT_EQ(ReadTextFile(store->userFilename, 1 << 20), old);
  EXPECT_TRUE(host.boxes.isEmpty());

  // With prompt: Yes writes again, No goes on without the file, Cancel stops the close.
  struct {
    QList<int> answers;
    bool result;
    int attempts;
  } cases[] = {{{idCancel}, false, 1}, {{idNo}, true, 1}, {{idYes, idCancel}, false, 2}};
  for (const auto& c : cases) {
    attempts = 0;
    host.answers = c.answers;
    EXPECT_EQ(store->SaveXML(true), c.result);
    EXPECT_EQ(attempts, c.attempts);
  }
  EXPECT_TRUE(host.boxes.last().first.startsWith("Cannot save to " + store->userFilename));
}

// A tree whose text would not read back, by a name or by its depth, leaves the old file as it was; at close
// the user may still go on without saving.
TEST_F(ContentFiles, SaveThatWouldNotReadBackKeepsTheOldFile) {
  WriteBase(kMinimalContent);
  const struct {
    const char* name;
    int depth;
    const char* reason;
  } cases[] = {
      {"A B", 1, "Cannot write XML: invalid name \"A B\""},
      {"MOVIE", 999, "Malformed XML (elements nested deeper than 1000 levels"},
  };
  for (const auto& c : cases) {
    WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
    const QString old = ReadTextFile(store->userFilename, 1 << 20);
    NewStore();
    host.boxes.clear();
    ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
    TXMLElement* e = store->userNotesXML;
    for (int i = 0; i < c.depth; ++i)
      e = e->NewElement(c.name);
    EXPECT_FALSE(store->SaveXML(false)) << c.name;
    host.answers = {idNo};
    EXPECT_TRUE(store->SaveXML(true)) << c.name;
    EXPECT_EQ(ReadTextFile(store->userFilename, 1 << 20), old) << c.name;
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_TRUE(host.boxes[0].first.contains(c.reason)) << host.boxes[0].first.toStdString();
  }
}

class SharedInformation : public ContentFiles {
protected:
  void SetUp() override {
    ContentFiles::SetUp();
    WriteBase(kMinimalContent);
    ShareInto();
  }
  int Revision() { return ReadDoc(SharedFile())->GetElement(0)->GetAttribute(cv::REVISION).toInt(); }
  void AddFavorite(const char* name) { store->FavoritesXML->NewElement(cv::MOVIE)->SetAttribute(cv::Name, name); }
  // Another installation saved the shared file with a revision of its own.
  void OtherSessionSaves(int revision) {
    Write(SharedFile(),
          QString("<VELMORA REVISION=\"%1\"><FAVORITES><MOVIE Name=\"Other\"/></FAVORITES></VELMORA>").arg(revision));
  }
};

TEST_F(SharedInformation, WrittenWithRevisionAndLeftAloneWhenEqual) {
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  AddFavorite("A");
  ASSERT_TRUE(store->SaveXML(true));
  EXPECT_EQ(Revision(), 1);
  EXPECT_EQ(Sections(*ReadDoc(SharedFile())), QString("SESSIONCONFIG,USERNOTES,FAVORITES"));
  const QString written = ReadTextFile(SharedFile(), 1 << 20);
  ASSERT_TRUE(store->SaveXML(true));
  EXPECT_EQ(ReadTextFile(SharedFile(), 1 << 20), written);
  EXPECT_TRUE(host.boxes.isEmpty());
}

// The user file holds the patients' sessions and notes: it is written for the user alone, also over a file others
// could read. The shared information file is the sharing installations': it keeps the mode they gave it.
TEST_F(SharedInformation, TheUserFileIsTheUsersAloneTheSharedFileKeepsItsMode) {
  const mode_t oldMask = umask(022);
  const auto mode = [](const QString& path) {
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  OtherSessionSaves(1);
  ASSERT_EQ(chmod(QFile::encodeName(store->userFilename).constData(), 0644), 0);
  ASSERT_EQ(chmod(QFile::encodeName(SharedFile()).constData(), 0664), 0);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  AddFavorite("Mine");
  ASSERT_TRUE(store->SaveXML(true));
  EXPECT_TRUE(ReadTextFile(SharedFile(), 1 << 20).contains("Mine"));
  EXPECT_EQ(mode(store->userFilename), 0600u);
  EXPECT_EQ(mode(SharedFile()), 0664u);
  umask(oldMask);
}

TEST_F(SharedInformation, ChangedByAnotherSession) {
  OtherSessionSaves(4);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(store->sharedMVSRevision, 4);
  OtherSessionSaves(5);
  AddFavorite("Mine");
  host.answers = {idYes};
  ASSERT_TRUE(store->SaveXML(true));
  ASSERT_EQ(host.boxes.size(), 1);
  EXPECT_TRUE(host.boxes[0].first.contains("you will lose your own changes"));
  EXPECT_EQ(Revision(), 6);
  EXPECT_EQ(store->sharedMVSRevision, 6);

  // No keeps the other session's file; Cancel stops the close; without prompt it is overwritten unasked.
  OtherSessionSaves(8);
  host.answers = {idNo};
  EXPECT_TRUE(store->SaveXML(true));
  EXPECT_EQ(Revision(), 8);
  host.answers = {idCancel};
  EXPECT_FALSE(store->SaveXML(true));
  EXPECT_EQ(Revision(), 8);
  const int asked = host.boxes.size();
  EXPECT_TRUE(store->SaveXML(false));
  EXPECT_EQ(host.boxes.size(), asked);
  EXPECT_EQ(Revision(), 9);
}

TEST_F(SharedInformation, UnreadableOrSamePathIsNotWritten) {
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  Write(SharedFile(), "<VELMORA REVISION=\"7\"><FAVORITES>");
  const QString damaged = ReadTextFile(SharedFile(), 1 << 20);
  AddFavorite("A");
  EXPECT_TRUE(store->SaveXML(false));
  EXPECT_EQ(ReadTextFile(SharedFile(), 1 << 20), damaged);

  DeleteFile(SharedFile());
  store->userFilename = SharedFile();
  EXPECT_TRUE(store->SaveXML(false));
  EXPECT_FALSE(ReadDoc(SharedFile())->GetElement(0)->hasAttribute(cv::REVISION));
}
