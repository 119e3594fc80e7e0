// The program around the session log without a window: the fake services' content store holding the log, a
// simulated clock, scripted answers for the title dialog, the message boxes and the file dialogs, and records of
// what the recorder asked for.
#pragma once

#include "tests/FakeProgramServices.h"

#include "content/ContentStore.h"
#include "foundation/xml/XMLModel.h"
#include "foundation/xml/XMLRemovals.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionRecorder.h"

#include <deque>
#include <optional>
#include <utility>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// Stands in for the program on every interface the recorder calls, so each call a test makes
// through the recorder lands in the public fields below, where the test can script it beforehand
// and check it afterwards.
class TSessionTestHost : public TFakeProgramServices, public ISessionsHost, public ISessionScreens {
public:
  // The user file is written to the counter of saves.
  TSessionTestHost() : log(std::make_unique<TXMLElement>(nullptr, QStringLiteral("RECORDING"))) {
    // The content store only points at the log; the host's unique_ptr owns it and keeps it alive
    // for the host's lifetime.
    content.SessionRecordXML = log.get();
    content.UserVelmoraXML = &user;
    // No bytes are written anywhere: each save only adds one to the counter, so tests count saves
    // rather than read files.
    content.WriteFile = [this](const QString&, const QByteArray&, TFileAccess) { ++saves; };
    // With both modes set to Custom, Format() returns text built from these two patterns, and the
    // log's texts can be checked against it.
    for (const auto& [option, value] : {std::pair{"DateFormatMode", "Custom"}, std::pair{"DateFormat", "yyyy-mm-dd"},
                                        std::pair{"TimeFormatMode", "Custom"}, std::pair{"TimeFormat", "hh:nn:ss"}})
      options.SetStringValue(QString::fromLatin1(option), QString::fromLatin1(value));
  }
  // The date-time format of the log's texts, as the options above make it.
  QString Format() { return getDateTimeFormat(options, dtfsBoth); }

  // Answers come from the front of the queue in the order they were pushed, and each one is used
  // once; every body is kept in questions, answered or not.
  int ShowMessageBox(const TMessageBoxRequest& box) override {
    questions.push_back(box.body);
    if (answers.empty()) ADD_FAILURE() << "unexpected question: " << box.body.toStdString();
    // With the queue empty, the test is failed but the call still returns 7, so the recorder goes
    // on running.
    const int answer = answers.empty() ? 7 : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  TDateTime Now() override { return now; }
  // An empty titleAnswers accepts the title. An accepted title always becomes "Asked", and each
  // call's mode is kept in titleModes.
  bool EditSessionTitle(TXMLElement* marker, bool, bool, TSessionNameMode mode) override {
    titleModes.push_back(mode);
    const bool ok = titleAnswers.empty() || titleAnswers.front();
    if (!titleAnswers.empty()) titleAnswers.pop_front();
    if (ok) marker->SetAttribute(QStringLiteral("TITLE"), QStringLiteral("Asked"));
    return ok;
  }
  void EditSessionNotes(TXMLElement* element, bool) override { notesShown.push_back(element); }
  void CloseNotesDialog() override { ++notesClosed; }
  bool AutoPlaying() const override { return autoPlaying; }
  bool RecordChecked() const override { return recording; }
  void SetRecordChecked(bool checked) override { recording = checked; }
  int PlayPosition() const override { return playPosition; }
  // Re-reports shown to the recorder only while moviesShowing is set and a recorder is attached;
  // otherwise nothing happens.
  void ShowItemAgain() override {
    if (moviesShowing && recorder) recorder->ItemShown(shown);
  }
  bool LogPageShowing() const override { return logShowing; }
  // The refresh is counted before the recorder rechecks its state, so logRefreshes counts calls
  // even while no recorder is attached.
  void RefreshSessionLog() override {
    ++logRefreshes;
    if (recorder) recorder->CheckSessionRecordState();
  }
  void SessionRowSelected(int row) override { selections.push_back(row); }
  bool PreviewShowing() const override { return previewShowing; }
  void RefreshSessionPreview(TXMLElement* at) override { previewedAt.push_back(at); }
  QString SessionFilename() const override { return sessionFilename; }
  void SetSessionFilename(const QString& fileName) override { sessionFilename = fileName; }
  // Each dialog is recorded as (save, fileName); the same chosenFile is returned every time, which
  // is empty unless a test sets it.
  std::optional<QString> ChooseSessionFile(bool save, const QString& fileName) override {
    fileDialogs.push_back({save, fileName});
    return chosenFile;
  }

  std::unique_ptr<TXMLElement> log;
  TXMLElement user{nullptr, QStringLiteral("VELMORA")};
  // A reference into the content store, so removals made through the content can be checked here.
  TXMLRemovals& removals = content.Removals();
  TDateTime now = 0;
  std::deque<int> answers;
  std::deque<bool> titleAnswers;
  std::vector<QString> questions;
  std::vector<TSessionNameMode> titleModes;
  std::vector<TXMLElement*> notesShown, previewedAt;
  std::vector<int> selections;
  std::vector<std::pair<bool, QString>> fileDialogs;
  std::optional<QString> chosenFile;
  QString sessionFilename;
  // Stays null until SessionFixture attaches its recorder; ShowItemAgain and RefreshSessionLog
  // check for null before using it.
  TSessionRecorder* recorder = nullptr;
  const TXMLElement* shown = nullptr;
  int notesClosed = 0, saves = 0, logRefreshes = 0, playPosition = 0;
  bool recording = false, autoPlaying = false, moviesShowing = false, logShowing = true, previewShowing = false;
};

// A recorder over a test host.
struct SessionFixture : ::testing::Test {
  // The recorder is declared after the host, so the host is already built when the recorder
  // receives it, and only then does the host get the recorder's address.
  SessionFixture() { host.recorder = &recorder; }
  TXMLElement* Child(int i) { return host.log->GetElement(i); }
  int Count() { return host.log->ElementCount(); }
  // The log as text: "S" and "E" for the markers (by MARKTYPE as written, "?" for another), each entry's Name.
  std::string Layout() {
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
      const TXMLElement* child = Child(i);
      // For example, a START marker, an item named "A" and an END marker give "S A E".
      const QString type = child->GetAttribute(QStringLiteral("MARKTYPE"));
      if (child->Name() != QStringLiteral("SESSIONMARKER"))
        parts << child->GetAttribute(QStringLiteral("Name"));
      else
        parts << (type.compare(QStringLiteral("START"), Qt::CaseInsensitive) == 0 ? "S"
                  : type.compare(QStringLiteral("END"), Qt::CaseInsensitive) == 0 ? "E"
                                                                                  : "?");
    }
    return parts.join(' ').toStdString();
  }
  // An item as the content holds it.
  static std::unique_ptr<TXMLElement> Item(const QString& element, const QString& name) {
    // Made without a parent, so the caller owns it. Its FILENAME is the name plus ".dat": "Jaw"
    // gives "Jaw.dat".
    auto item = std::make_unique<TXMLElement>(nullptr, element);
    item->SetAttribute(QStringLiteral("Name"), name);
    item->SetAttribute(QStringLiteral("FILENAME"), name + QStringLiteral(".dat"));
    return item;
  }

  TSessionTestHost host;
  // The one host serves as each of the recorder's three interfaces.
  TSessionRecorder recorder{host, host, host};
};
