// Loading: further base files, the user file or its defaults, the shared file, merge files, the clean-up.
#include "tests/content/ContentFixture.h"
#include "foundation/files/ObfuscationStream.h"
#include "foundation/xml/XMLDiff.h"

#include <functional>
#include "content/SessionLogTrim.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"

namespace {
// Gives a time stamp entryNumber steps after the current session time, as decimal text, so entries
// built with 1, 2, 3 and so on carry rising stamps close to now, unlike a small literal such as
// 12.
QString Recent(int entryNumber) {
  return QString::number(SessionTimeStamp(Now()) + entryNumber);
}
} // namespace

// Before anything is written there is no base file, so the first load must fail as fatal and
// report the file as missing, naming its path in the text.
TEST_F(ContentFiles, BaseFileMissingOrIncomplete) {
  EXPECT_EQ(store->LoadXML(NoContentSteps()), taFatal);
  EXPECT_EQ(store->BaseFileErrorTitle(), "Base file missing.");
  EXPECT_EQ(store->BaseFileErrorText(),
            "The base file is not correct: " + store->baseFilename + ".\r\nReinstalling may fix this problem.");
  // A file that is there but cannot be used is named with the reason.
  const struct {
    // A body to write as the base file and the reason expected inside the error text; a null
    // reason means only that some parser message must appear.
    const char *body, *reason;
  } cases[] = {
      {"<VELMORA><MOVIES/><MOVIEGROUPS/></VELMORA>", "The content has no MOVIES."},
      {"<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES></VELMORA>", "The content has no MOVIEGROUPS."},
      {"<OTHER/>", "The file has no VELMORA root."},
      {"<VELMORA", nullptr}, // the parser's own message
  };
  // Each case writes its body over the base file and builds a fresh store, so no tree from an
  // earlier case can reach this load.
  for (const auto& c : cases) {
    WriteBase(c.body);
    NewStore();
    EXPECT_EQ(store->LoadXML(NoContentSteps()), taFatal) << c.body;
    // A rejected base leaves mainXML null, so nothing half-read stays behind after a fatal load.
    EXPECT_EQ(store->mainXML, nullptr);
    EXPECT_EQ(store->BaseFileErrorTitle(), "Base file damaged.") << c.body;
    const QString text = store->BaseFileErrorText();
    const QString lead = "The base file " + store->baseFilename + " cannot be used:\r\n";
    const QString tail = "\r\n\r\nReinstalling may fix this problem.";
    EXPECT_TRUE(text.startsWith(lead) && text.endsWith(tail)) << text.toStdString();
    // The reason is what lies between the fixed lead and tail: for a text of size 120 with a lead
    // of 50 and a tail of 36, mid(50, 34) takes exactly the middle 34 characters.
    const QString reason = text.mid(lead.size(), text.size() - lead.size() - tail.size());
    if (c.reason) {
      EXPECT_EQ(reason, c.reason);
    } else {
      // The parser's wording is not pinned here; more than ten characters only shows that a real
      // message, not an empty reason, was passed on.
      EXPECT_GT(reason.size(), 10) << text.toStdString();
    }
  }
  // The fault is the last load's: the file gone again, it is missing.
  QFile::remove(store->baseFilename);
  EXPECT_EQ(store->LoadXML(NoContentSteps()), taFatal);
  EXPECT_EQ(store->BaseFileErrorTitle(), "Base file missing.");
}

// The further .mvi files in the data folder are applied after the base in name order a, b, c, d: a
// difference file edits the lists, a plain file only adds root attributes the base lacks, and a
// file that does not parse or does not start with VELMORA is skipped with a message.
TEST_F(ContentFiles, FurtherBaseFilesMergeInNameOrder) {
  WriteBase("<VELMORA Title=\"base\"><MOVIES><MOVIE Name=\"A\"/><MOVIE Name=\"B\"/></MOVIES><MOVIEGROUPS/>"
            "<PRESENTATIONS/></VELMORA>");
  // The first is a difference that appends C; the second only fills in the root attributes.
  WriteXML(dataDir + "a-update.mvi", "<VELMORA Ignored=\"x\"><MOVIES>"
                                     "<velmora:SKIP_MOVIE/><velmora:SKIP_MOVIE/><velmora:PLUS_MOVIE Name=\"C\"/>"
                                     "</MOVIES></VELMORA>");
  // Title is already on the base root, so this file's Title is not taken, while Extra is new and
  // is; its MOVIE D never reaches the list.
  WriteXML(dataDir + "b-extra.mvi", "<VELMORA xmlns:velmora2=\"y\" Title=\"other\" "
                                    "Extra=\"e\"><MOVIES><MOVIE Name=\"D\"/></MOVIES></VELMORA>");
  // Left unclosed so that it does not parse; the load must go on past it.
  WriteXML(dataDir + "c-broken.mvi", "<VELMORA><MOVIES>");
  // The root must come first: a VELMORA element after another one is not taken.
  WriteXML(dataDir + "d-late-root.mvi",
           "<OTHER/><VELMORA><MOVIES><velmora:SKIP_MOVIE/><velmora:PLUS_MOVIE Name=\"E\"/></MOVIES></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  // Trace: the base lists A, B; the first file skips two and appends C, giving A, B, C; the second
  // adds no movie; the placeholder comes last.
  EXPECT_EQ(Names(store->MoviesXML), QString("A,B,C,nil Movie"));
  EXPECT_EQ(Attr(store->VelmoraXML, "Title"), QString("base"));
  EXPECT_EQ(Attr(store->VelmoraXML, "Extra"), QString("e"));
  // Attributes on the root of a difference file are not copied onto the content root.
  EXPECT_FALSE(store->VelmoraXML->hasAttribute("Ignored"));
  ASSERT_EQ(host.boxes.size(), 2); // the broken file and the one without a leading root are skipped with a message
  EXPECT_TRUE(host.boxes[0].first.contains("c-broken.mvi"));
  EXPECT_TRUE(host.boxes[1].first.contains("d-late-root.mvi"));
  EXPECT_TRUE(host.boxes[1].first.contains("no VELMORA root"));

  NewStore();
  // With baseXMLOnly set the further files are not merged, so only the base's A and B plus the
  // placeholder remain.
  store->baseXMLOnly = true;
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Names(store->MoviesXML), QString("A,B,nil Movie"));
}

// Elements still marked once the content's files are merged are taken out, however late the only one comes and
// whichever file brought it; an attribute whose name is marked stays.
TEST_F(ContentFiles, MarkedElementsLeftInTheContentAreStripped) {
  // Two marked names in the base: an attribute velmora:x, whose entity must still decode to "&",
  // and a velmora:SKIP_MOVIE element inside group G, which must be removed.
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\" velmora:x=\"&amp;\"/><MOVIE Name=\"B\"/></MOVIES><MOVIEGROUPS>"
            "<MOVIEGROUP Name=\"G\"><MOVIE Name=\"A\"/><velmora:SKIP_MOVIE/></MOVIEGROUP></MOVIEGROUPS></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  // Only MOVIE A is left in G once the marked element is taken out.
  EXPECT_EQ(store->MovieGroupsXML->GetElement(0)->ElementCount(), 1);
  EXPECT_EQ(Attr(store->MoviesXML->GetElement(0), "velmora:x"), QString("&"));

  // The base holds no marked name; a further file adds a marked element beside the root.
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/></VELMORA>");
  // Elements after the root of a further file reach the main document: KEPT stays, while the
  // marked velmora:EXTRA is stripped although the base held no marked name.
  WriteXML(dataDir + "b-extra.mvi", "<VELMORA xmlns:velmora2=\"y\" Extra=\"e\"/><velmora:EXTRA/><KEPT/>");
  NewStore();
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Attr(store->VelmoraXML, "Extra"), QString("e"));
  EXPECT_NE(store->mainXML->GetFirstElementByName("KEPT"), nullptr);
  EXPECT_EQ(store->mainXML->GetFirstElementByName("velmora:EXTRA"), nullptr);
}

// The base has no PRESENTATIONS, SEQUENCES or ALBUMS; the load must still give each of these views
// a node and move the written placeholder to the end.
TEST_F(ContentFiles, PlaceholdersAndViews) {
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"nil Movie\"/><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/>"
            "<IMAGES/><FEATURES/></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  // "nil Movie" is written first but expected last, and nilMovieXML points at that last element,
  // index 1.
  EXPECT_EQ(Names(store->MoviesXML), QString("A,nil Movie"));
  EXPECT_EQ(store->nilMovieXML, store->MoviesXML->GetElement(1));
  ASSERT_NE(store->PresentationsXML, nullptr);
  // Without a PRESENTATIONS section both presentation views share one node, and its placeholder is
  // named "nil Presentation".
  EXPECT_EQ(store->PresentationsXML, store->AllPresentationsXML);
  EXPECT_EQ(Attr(store->nilSequenceXML, cv::Name), QString("nil Presentation"));
  EXPECT_NE(store->FeaturesXML, nullptr);
  // The sequences and albums views receive Text and SEARCH values although the base sets none.
  EXPECT_EQ(Attr(store->SequencesXML, cv::Text), QString("%seqpath%%\\LOCALE%\\%NAME%.html"));
  EXPECT_EQ(Attr(store->AlbumsXML, cv::SEARCH), QString("%SHORTDISPLAYNAME%;"));
  EXPECT_NE(store->SessionRecordXML, nullptr);
  EXPECT_NE(store->SessionConfigXML, nullptr);
  EXPECT_NE(store->SearchSummaryXML, nullptr);
}

// With no user file the user sections are taken from USERDEFAULT, and favourites are gathered from
// the content.
TEST_F(ContentFiles, NewUserFromDefaults) {
  WriteBase(
      "<VELMORA><MOVIES><MOVIE Name=\"A\" FAVORITE=\"YES\"/><MOVIE Name=\"B\" FAVORITE=\"NO\"/></MOVIES>"
      "<MOVIEGROUPS/><IMAGES><Image Name=\"P\" FAVORITE=\"YES\"/></IMAGES>"
      "<PRESENTATIONS><PRESENTATION Name=\"Pres\" FAVORITE=\"YES\"/></PRESENTATIONS><USERDEFAULT><SEQUENCES><SEQUENCE "
      "Name=\"Mine\"><MOVIE Name=\"A\"/></SEQUENCE></SEQUENCES>"
      "</USERDEFAULT></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Names(store->SequencesXML), QString("Mine"));
  EXPECT_EQ(store->UserVelmoraXML->Name(), QString("VELMORA"));
  // B has FAVORITE="NO" and is left out; the order follows the lists as the base gives them:
  // movies, then images, then presentations.
  EXPECT_EQ(Names(store->FavoritesXML), QString("A,P,Pres")); // from FAVORITE="YES", in the lists' order

  // With kMinimalContent the sequences view comes out empty, yet the notes view still exists.
  WriteBase(kMinimalContent);
  NewStore();
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(store->SequencesXML->ElementCount(), 0);
  EXPECT_NE(store->userNotesXML, nullptr);
}

// A user file that does not read (cut short, a comment never closed), or holds a name that would not be written
// back, is kept aside byte for byte, and the save at close writes a new one beside it.
TEST_F(ContentFiles, DamagedUserFileIsKeptAside) {
  // The base's USERDEFAULT gives one sequence, Default, so a rejected user file shows as the
  // defaults taking its place.
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/><USERDEFAULT><SEQUENCES>"
            "<SEQUENCE Name=\"Default\"/></SEQUENCES></USERDEFAULT></VELMORA>");
  const struct {
    // The user file's text and a piece of the message the load must show for it.
    const char *body, *reason;
  } cases[] = {
      {"<VELMORA><SEQUENCES><SEQUENCE Name=\"Mine\">text", "Missing end-element: </SEQUENCE>"},
      {"<VELMORA><SEQUENCES><SEQUENCE Name=\"Mine\"><MOVIE Name=\"A\"/></SEQUENCE><\r\"=\"L/></SEQUENCES>"
       "<USERNOTES><MOVIE Name=\"A\" NOTES=\"Mine\"/></USERNOTES></VELMORA>",
       "Malformed XML (invalid name \"\" at position 95)"},
      {"<VELMORA><SEQUENCES><SEQUENCE Name=\"Mine\"/></SEQUENCES>\r\n<!-- edited by hand\r\n<ALBUMS><ALBUM "
       "Name=\"Mine\" FOLDER=\"/x\"/></ALBUMS>\r\n<FAVORITES><MOVIE Name=\"A\"/></FAVORITES>\r\n</VELMORA>\r\n",
       "Malformed XML (expecting > at position 81 in tag !--)"},
      {"<VELMORA><SEQUENCES><SEQUENCE Name=\"Mine\"/></SEQUENCES>\r\n", "Malformed XML (expecting < at position 81)"},
  };
  // Reads a whole file; one that cannot be opened reads as "(none)", so a missing kept copy still
  // yields a clear mismatch.
  const auto bytes = [](const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  };
  for (const auto& c : cases) {
    // The user folder is emptied first so each case finds exactly one kept-aside copy, its own.
    for (const QString& f : QDir(userDir).entryList(QDir::Files))
      QFile::remove(userDir + f);
    WriteUser(c.body);
    // The bytes as written, taken before the load can move the file.
    const QByteArray before = bytes(store->userFilename);
    NewStore();
    host.boxes.clear();
    ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
    EXPECT_EQ(Names(store->SequencesXML), QString("Default"));
    // Exactly one message, carrying the reason for the rejection.
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_TRUE(host.boxes[0].first.contains(c.reason)) << host.boxes[0].first.toStdString();
    // The copy is renamed to match Velmora.mvs.*.damaged, keeps its bytes exactly, and no file is
    // left under the user file's name.
    const QStringList kept = QDir(userDir).entryList({"Velmora.mvs.*.damaged"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(bytes(userDir + kept[0]), before);
    EXPECT_FALSE(FileExists(store->userFilename));

    // Saving writes a fresh user file and leaves the kept copy untouched.
    ASSERT_TRUE(store->SaveXML(true));
    EXPECT_EQ(bytes(userDir + kept[0]), before);
    NewStore();
    host.boxes.clear();
    // The newly written file loads cleanly: the defaults again and no message, so the damage does
    // not come back.
    ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
    EXPECT_EQ(Names(store->SequencesXML), QString("Default"));
    EXPECT_TRUE(host.boxes.isEmpty());
  }
}

// A user file with nothing in it is no user file: kept aside like a damaged one, and the defaults are loaded.
TEST_F(ContentFiles, EmptyUserFileIsKeptAside) {
  // The same base defaults as above, to tell a rejected user file from an accepted one.
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/><USERDEFAULT><SEQUENCES>"
            "<SEQUENCE Name=\"Default\"/></SEQUENCES></USERDEFAULT></VELMORA>");
  const struct {
    const char *text, *reason; // no reason: the file is good
  } cases[] = {
      {"", "The file is empty."},
      {"<OTHER/>", "The file has no VELMORA root."},
      {"<VELMORA/>", nullptr}, // an empty root is the user's own choice: no presentations
  };
  for (const auto& c : cases) {
    for (const QString& f : QDir(userDir).entryList(QDir::Files))
      QFile::remove(userDir + f);
    // Written with WriteFileAtomic so the exact text, even an empty one, becomes the file.
    WriteFileAtomic(store->userFilename, c.text);
    NewStore();
    host.boxes.clear();
    ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess) << c.text;
    // A rejected file gives the Default sequence; the accepted empty root gives no sequence at
    // all.
    EXPECT_EQ(Names(store->SequencesXML), c.reason ? "Default" : "") << c.text;
    EXPECT_EQ(QDir(userDir).entryList({"Velmora.mvs.*.damaged"}, QDir::Files).size(), c.reason ? 1 : 0) << c.text;
    ASSERT_EQ(host.boxes.size(), c.reason ? 1 : 0) << c.text;
    if (c.reason) {
      // The reason must stand on its own line, right after the colon that ends the message's first
      // part.
      EXPECT_TRUE(host.boxes[0].first.contains(QString(":\r\n%1\r\n").arg(c.reason)))
          << host.boxes[0].first.toStdString();
    }
  }
}

// One user file carries several kinds of clean-up the load performs on user data: sequence items,
// album numbering, the session record and update flags.
TEST_F(ContentFiles, CleanUpOfTheUserData) {
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/><IMAGES><Image Name=\"P\"/></IMAGES>"
            "<PRESENTATIONS><PRESENTATION Name=\"Pres\"/></PRESENTATIONS></VELMORA>");
  // In sequence S, Gone, Q and OTHER name nothing in the content, "a" differs from A only in case,
  // and "nil Presentation" is dropped; both images known by FILENAME stay, the one without Name
  // too.
  WriteUser("<VELMORA><SEQUENCES><SEQUENCE Name=\"S\"><MOVIE Name=\"A\"/><MOVIE Name=\"Gone\"/><MOVIE Name=\"a\"/>"
            "<Image Name=\"P\"/><Image Name=\"Q\"/><Image Name=\"/pics/x.jpg\" FILENAME=\"/pics/x.jpg\"/>"
            "<PRESENTATION Name=\"Pres\"/><OTHER Name=\"x\"/><Image FILENAME=\"/pics/y.jpg\"/>"
            "<MOVIE Name=\"nil Movie\"/><PRESENTATION Name=\"nil Presentation\"/></SEQUENCE></SEQUENCES>"
            "<ALBUMS><ALBUM FOLDER=\"/a\" SEQ=\"1\"/><ALBUM FOLDER=\"/b\" SEQ=\"3\"/><ALBUM FOLDER=\"/c\"/>"
            "<ALBUM FOLDER=\"/d\" SEQ=\"x\"/><ALBUM SEQ=\"9\"/></ALBUMS>"
            "<RECORDING>"
            "<SESSIONMARKER MARKTYPE=\"START\" TIMESTAMP=\"" +
            Recent(1) +
            "\"/>"
            "<MOVIE Name=\"Gone\" TIMESTAMP=\"" +
            Recent(2) +
            "\"/>"
            "<SESSIONMARKER MARKTYPE=\"start\" TIMESTAMP=\"" +
            Recent(3) +
            "\"/>"
            "<SESSIONMARKER MARKTYPE=\"END\" TIMESTAMP=\"" +
            Recent(4) +
            "\"/>"
            "<SESSIONMARKER MARKTYPE=\"END\" TIMESTAMP=\"" +
            Recent(5) +
            "\"/>"
            "<SESSIONMARKER MARKTYPE=\"START\" TIMESTAMP=\"" +
            Recent(6) +
            "\"/>"
            "<MOVIE Name=\"A\" TIMESTAMP=\"12\"/>"
            "</RECORDING>"
            "<USERNOTES><MOVIE Name=\"A\" ISUPDATE=\"YES\"><MOVIE Name=\"in\" ISUPDATE=\"YES\"/></MOVIE></USERNOTES>"
            "</VELMORA>");
  // With resetUpdated set the load clears ISUPDATE, and the last checks show it does so on the
  // top-level note only.
  store->resetUpdated = true;
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  TXMLElement* s = store->SequencesXML->GetElement(0);
  QStringList kept;
  for (int i = 0; i < s->ElementCount(); ++i)
    kept << s->GetElement(i)->Name() + ":" + s->GetElement(i)->GetAttribute(cv::Name);
  // The animations' placeholder, appended by the load, is content too; the presentations' is no presentation.
  EXPECT_EQ(kept.join(' '), QString("MOVIE:A Image:P Image:/pics/x.jpg PRESENTATION:Pres Image: MOVIE:nil Movie"));

  QStringList seq;
  for (int i = 0; i < store->AlbumsXML->ElementCount(); ++i)
    seq << store->AlbumsXML->GetElement(i)->GetAttribute(cv::SEQ);
  // Albums without a usable number get one more than the one before: 1 and 3 stay, the missing SEQ
  // becomes 4, "x" becomes 5, and 9 stays even on an album without FOLDER.
  EXPECT_EQ(seq.join(','), QString("1,3,4,5,9"));

  QStringList log;
  for (int i = 0; i < store->SessionRecordXML->ElementCount(); ++i) {
    TXMLElement* e = store->SessionRecordXML->GetElement(i);
    log << e->Name() + ":" + e->GetAttribute(cv::MARKTYPE);
  }
  // Of the seven recorded entries three markers remain: the lower-case "start", one of the two
  // ENDs in a row, the entry for Gone and the one stamped 12 are all gone.
  EXPECT_EQ(log.join(' '), QString("SESSIONMARKER:START SESSIONMARKER:END SESSIONMARKER:START"));

  TXMLElement* note = store->userNotesXML->GetElement(0);
  EXPECT_FALSE(note->hasAttribute(cv::ISUPDATE));
  // The nested note keeps its ISUPDATE.
  EXPECT_EQ(Attr(note->GetElement(0), cv::ISUPDATE), QString("YES"));
}

// With sharing set up by ShareInto, sections present in the shared file replace the user's,
// sections it lacks come from the user file, and SharedNotes decides whether the shared notes are
// used.
TEST_F(ContentFiles, SharedFileSections) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><SEQUENCES><SEQUENCE Name=\"Own\"/></SEQUENCES><FAVORITES><MOVIE Name=\"A\"/></FAVORITES>"
            "</VELMORA>");
  ShareInto();
  Write(SharedFile(), "<VELMORA REVISION=\"4\"><FAVORITES><MOVIE Name=\"B\"/></FAVORITES>"
                      "<USERNOTES><MOVIE Name=\"A\" NOTES=\"shared\"/></USERNOTES></VELMORA>");
  host.SetOption("SharedNotes", "False");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  // REVISION on the shared root is read as a number into sharedMVSRevision.
  EXPECT_EQ(store->sharedMVSRevision, 4);
  EXPECT_EQ(Names(store->SequencesXML), QString("Own")); // the shared file has no SEQUENCES
  // The shared B replaces the user's A.
  EXPECT_EQ(Names(store->FavoritesXML), QString("B"));
  EXPECT_EQ(store->userNotesXML->ElementCount(), 0); // SharedNotes is off

  // A shared file that cannot be read gives nothing and keeps the revision.
  Write(SharedFile(), "<VELMORA REVISION=\"9\"><FAVORITES>");
  // The shared file is left unclosed, so the user's favourites stand and the revision reads 0, not
  // 9.
  NewStore();
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Names(store->FavoritesXML), QString("A"));
  EXPECT_EQ(store->sharedMVSRevision, 0);
}

// Files ending in .mvo in the user folder are applied to the user data in name order regardless of
// case, deleted once merged and written, and left in place when the user file cannot be written.
TEST_F(ContentFiles, MergeFilesInNameOrderThenDeleted) {
  WriteBase(kMinimalContent);
  WriteUser("<VELMORA><FAVORITES><MOVIE Name=\"A\"/></FAVORITES></VELMORA>");
  WriteXML(userDir + "b.mvo", "<VELMORA><FAVORITES><velmora:SKIP_MOVIE/>"
                              "<velmora:SKIP_MOVIE/><velmora:PLUS_MOVIE Name=\"B2\"/></FAVORITES></VELMORA>");
  // A.MVO sorts before b.mvo despite its case: it skips A and adds B1, giving A, B1; b.mvo then
  // skips A and B1 and adds B2, giving A, B1, B2.
  WriteXML(userDir + "A.MVO", "<VELMORA><FAVORITES><velmora:SKIP_MOVIE/>"
                              "<velmora:PLUS_MOVIE Name=\"B1\"/></FAVORITES></VELMORA>");
  WriteXML(userDir + "c.mvo", "<OTHER/>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Names(store->FavoritesXML), QString("A,B1,B2"));
  // The merged list hangs under the user root, not the content root.
  EXPECT_EQ(store->FavoritesXML->Owner(), store->UserVelmoraXML);
  EXPECT_FALSE(FileExists(userDir + "A.MVO"));
  EXPECT_FALSE(FileExists(userDir + "b.mvo"));
  EXPECT_TRUE(FileExists(userDir + "c.mvo")); // no VELMORA root: skipped and kept
  // The user file on disk already holds the merged list, so the load wrote it before deleting the
  // merge files.
  EXPECT_EQ(Names(ReadDoc(store->userFilename)->GetElement(0)->GetFirstElementByName(cv::FAVORITES)),
            QString("A,B1,B2"));

  // When the user file cannot be written the merge files stay.
  WriteXML(userDir + "d.mvo", "<VELMORA><FAVORITES/></VELMORA>");
  NewStore();
  // Every write now throws EWriteError; the load still succeeds, but d.mvo must stay so its change
  // is not lost.
  store->WriteFile = [](const QString&, const QByteArray&, TFileAccess) { throw EWriteError("disk full"); };
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_TRUE(FileExists(userDir + "d.mvo"));
}

// A value starting with "!" names a file whose text replaces it, and only files under the data
// folder are read.
TEST_F(ContentFiles, IndirectValuesOnlyFromTheDataFolder) {
  QDir(dataDir).mkpath("notes");
  Write(dataDir + "notes/intro.txt", "line 1\nline 2\n");
  Write(userDir + "secret.txt", "private");
  // Backslashes in the name work as separators, and the file's LF line ends come back as CRLF.
  EXPECT_EQ(store->CheckIndirect("!notes\\intro.txt"), QString("line 1\r\nline 2\r\n"));
  // A path that climbs out of the data folder, relative or absolute, is not read: the answer
  // starts with "_" instead.
  const QString outside = store->CheckIndirect("!../user/secret.txt");
  EXPECT_TRUE(outside.startsWith('_')) << outside.toStdString();
  EXPECT_TRUE(store->CheckIndirect("!" + userDir + "secret.txt").startsWith('_'));
  // A missing file answers "_" followed by the data folder and the name as written.
  EXPECT_EQ(store->CheckIndirect("!notes\\missing.txt"), "_" + dataDir + "notes\\missing.txt");
  // "!x" and a plain value come back unchanged.
  EXPECT_EQ(store->CheckIndirect("!x"), QString("!x"));
  EXPECT_EQ(store->CheckIndirect("plain"), QString("plain"));
}

// The demo content of the build: loaded, saved as the user file and loaded again, it gives the same trees.
TEST_F(ContentFiles, DemoContentSurvivesSaveAndLoad) {
  const QString demo = QStringLiteral(VELMORA_BINARY_DIR) + "/demo/data/";
  ASSERT_TRUE(FileExists(demo + "Velmora.mvi"));
  tree.Open(demo + "*.qvn", true, true);
  tree.SortFileList();
  // Points the store at the demo folder, loads, and joins the text of the views and of the main
  // document, so two loads can be compared as one string.
  auto load = [&] {
    store->basePath = demo;
    store->baseFilename = demo + "Velmora.mvi";
    EXPECT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
    QString trees;
    for (TXMLElement* view : {store->SequencesXML, store->AlbumsXML, store->FavoritesXML, store->userNotesXML,
                              store->SessionRecordXML, store->SessionConfigXML})
      trees += view->AsString();
    return trees + store->mainXML->AsString();
  };
  const QString first = load();
  EXPECT_GT(store->SequencesXML->ElementCount(), 0);
  EXPECT_GT(store->AlbumsXML->ElementCount(), 0);
  // SaveXML(false) writes the user file from the first load; the second load, from a fresh store,
  // reads it back.
  ASSERT_TRUE(store->SaveXML(false));
  ASSERT_TRUE(FileExists(store->userFilename));
  NewStore();
  // Equal text shows that saving and loading lose nothing, and no message was raised along the
  // way.
  EXPECT_EQ(load(), first);
  EXPECT_TRUE(host.boxes.isEmpty());
}

// The same content, with an XML declaration in front, is scrambled in place by Transform with the
// given key; the load must read it exactly like the plain file.
TEST_F(ContentFiles, ScrambledBaseFile) {
  QByteArray bytes = ("<?xml version=\"1.0\"?>\r\n" + kMinimalContent).toUtf8();
  TObfuscationStream::Transform("Velmora", bytes.data(), bytes.size(), 0);
  WriteFileAtomic(store->baseFilename, bytes);
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  EXPECT_EQ(Names(store->MoviesXML), QString("A,B,nil Movie"));
}

// The views merged from the base and the user's changes keep no marker of the changes, also where an
// inserted element still held one.
TEST_F(ContentFiles, MergedViewsCarryNoDiffMarkers) {
  // The base holds S1 and L1; the user's differences skip each and insert S2 and L2, whose bodies
  // still hold marked elements.
  WriteBase("<VELMORA><MOVIES><MOVIE Name=\"A\"/></MOVIES><MOVIEGROUPS/><SEQUENCES><SEQUENCE Name=\"S1\"/></SEQUENCES>"
            "<ALBUMS><ALBUM Name=\"L1\"/></ALBUMS></VELMORA>");
  WriteUser("<VELMORA><SEQUENCES><velmora:SKIP_SEQUENCE/><velmora:PLUS_SEQUENCE Name=\"S2\"><velmora:SEEK_MOVIE/>"
            "<MOVIE Name=\"A\"/></velmora:PLUS_SEQUENCE></SEQUENCES><ALBUMS><velmora:SKIP_ALBUM/>"
            "<velmora:PLUS_ALBUM Name=\"L2\"><velmora:DELE_Image/></velmora:PLUS_ALBUM></ALBUMS></VELMORA>");
  ASSERT_EQ(store->LoadXML(NoContentSteps()), taSuccess);
  // Collects every element name starting with kDiffPrefix, depth first through all descendants; a
  // std::function is used because the lambda calls itself.
  std::function<QStringList(const TXMLElement*)> markers = [&](const TXMLElement* e) {
    QStringList found;
    for (int i = 0; i < e->ElementCount(); ++i) {
      const TXMLElement* c = e->GetElement(i);
      if (c->Name().startsWith(kDiffPrefix)) found << c->Name();
      found << markers(c);
    }
    return found;
  };
  for (const auto& [view, names] : {std::pair{store->SequencesXML, "S1,S2"}, std::pair{store->AlbumsXML, "L1,L2"}}) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Names(view), QString(names));
    EXPECT_EQ(markers(view), QStringList()) << names;
  }
  // Inside S2 only MOVIE A is left once its marker is dropped.
  EXPECT_EQ(Names(store->SequencesXML->GetElement(1)), QString("A"));
}
