// Applying one update file: its files put in place, its deletions moved to the trash and its commands run,
// in document order, and the outcome written back into the file for the main program to read.
#pragma once

#include "foundation/updatefiles/UpdaterCommandLine.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringList>
#include <functional>

class TXMLElement;

class TUpdateApplier {
public:
  // The command line gives the folders destinations must lie in (-d, -a), the version that handed
  // over and the verbosity.
  explicit TUpdateApplier(const TUpdaterCommand& command);

  // The running log: a new line; text added to the last line. Every text passes Translate first.
  std::function<void(const QString&)> OnAddMessage, OnAppendMessage;
  std::function<QString(const QString&)> Translate;

  // Applies the update file unless it says it is installed. Failures are counted and each update that
  // did not complete gets one error line; they never stop the next file.
  void Apply(const QString& updateFile);
  int Errors() const { return fErrors; }
  const QStringList& ErrorLines() const { return fErrorLines; }

private:
  struct TOutcome {
    bool complete = true; // every file was put in place
    QString error;        // the text of the last failure
  };
  void fileStep(TXMLElement* root, TXMLElement* file, TDateTime date, TOutcome& outcome);
  void deleteStep(const TXMLElement* element);
  void commandStep(const TXMLElement* element);
  // Copies the source over the target atomically; false (counted and logged) when it could not.
  bool writeFile(const QString& source, const QString& target, bool program);
  // A destination as a confined path on disk: relative ones lie below the program folder.
  QString resolve(const QString& destination, const QString& fileName) const;
  // A line of the log as it stands (texts from outside: messages of failures, a command's output).
  void line(const QString& text);
  // A translated line, or text added to the last line, with arg in place of "%1" when given.
  void add(const QString& text, const QString& arg = {});
  void append(const QString& text, const QString& arg = {});
  QString tr(const QString& text) const;

  TUpdaterCommand fCommand;
  int fErrors = 0;
  QStringList fErrorLines;
};
