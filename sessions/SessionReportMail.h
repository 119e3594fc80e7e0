// Handing a report to the user's mail program: xdg-email, run with an argument list, opens a new message
// with the report attached for the user to complete and send. Whether the user then sends or discards it
// cannot be seen from here. xdg-email runs on its own: when it has to start the mail program it waits until
// the message's window is closed, so the program never waits for it; its outcome is told when it ends.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;
class QTimer;

// The texts of the hand-over's own boxes.
namespace MailTexts {
extern const QString kAddressNotAccepted; // %1: the address
extern const QString kAttachmentLeftOut;  // %1: the report's file
extern const QString kAttachmentTitle;
} // namespace MailTexts

// What a hand-over tells while it runs, each at most once.
struct TMailWatch {
  // The desktop entry of the program that opens "mailto:" links, as soon as it is known (empty when none is named).
  std::function<void(const QString& handler)> OnMailProgram;
  // xdg-email has ended with the mail result (see SendMailWithAttachment).
  std::function<void(int code)> OnDone;
};

// The private folders (mode 0700) that hold the reports handed to the mail program. The mail program reads
// an attachment after xdg-email has returned, so each stays until this object goes at the program's end.
class TReportMailFolders {
public:
  TReportMailFolders();
  ~TReportMailFolders();
  TReportMailFolders(const TReportMailFolders&) = delete;
  TReportMailFolders& operator=(const TReportMailFolders&) = delete;

  // A new empty folder; raises Exception when none can be made.
  QString NewFolder();
  // Removes the folders of earlier runs whose program has ended.
  static void RemoveStale();

  // Starts xdg-email detached for the attachment, which lies in one of these folders, and tells the watch what
  // it learns while the program's events run. 0 when it started, else the mail result (1: no xdg-email).
  int HandOver(const QString& address, const QString& subject, const QString& body, const QString& attachment,
               TMailWatch watch);
  // The hand-overs whose outcome has not been told yet.
  int Running() const { return int(fPending.size()); }

private:
  struct TPending;
  void poll();
  std::vector<std::unique_ptr<QTemporaryDir>> fFolders;
  std::vector<std::unique_ptr<TPending>> fPending;
  std::unique_ptr<QTimer> fPoll;
};

// The mail result of xdg-email's exit code: 0 handed over, 1 no mail program (or it refused the message),
// 11 the attachment was not found, 2 any other failure.
int MailResultOfExitCode(int code);
// The program that opens "mailto:" links puts the attachment into the message: xdg-email hands attachments to
// the mail programs it knows; any other gets a "mailto:" link, which most leave the attachment out of.
bool MailProgramTakesAttachments(const QString& handler);
// A file name for the attachment made of letters, digits, blanks and dashes only (others are dropped), so that
// no mail program reads part of it as something else; "Velmora Session Report.pdf" when nothing is left.
QString PlainAttachmentName(const QString& reportFileName);

// The message shown for a mail result other than 0 (empty for an unknown one), as given to the translator.
QString MailResultText(int code);
// The texts of MailResultText, for the translation tool.
const std::vector<QString>& MailResultTexts();
