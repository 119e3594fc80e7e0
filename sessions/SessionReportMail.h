// Handing a report to the user's mail program: xdg-email, run with an argument list, opens a new message
// with the report attached for the user to complete and send. Whether the user then sends or discards it
// cannot be seen from here.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QTemporaryDir;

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

private:
  std::vector<std::unique_ptr<QTemporaryDir>> fFolders;
};

// Runs xdg-email and answers the mail result: 0 handed over, 1 no mail program (or it refused the message),
// 11 the attachment was not found, 2 any other failure.
int SendMailWithAttachment(const QString& address, const QString& subject, const QString& body,
                           const QString& attachment);

// The message shown for a mail result other than 0 (empty for an unknown one), as given to the translator.
QString MailResultText(int code);
// The texts of MailResultText, for the translation tool.
const std::vector<QString>& MailResultTexts();
