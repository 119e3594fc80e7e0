// The session report on the main window: the "Session Report" action with the part of the log it covers and the
// configuration dialog of the report's options.
#pragma once

#include <QString>

class TSessionsView;

namespace SessionReportTexts {
// Before a session report is sent by e-mail.
extern const QString kPrivacyTitle, kPrivacyText;
} // namespace SessionReportTexts

// The report of the session at the log's selected row (on the log's pages), else of the last session; the contact
// texts and the folder chosen are kept afterwards.
void ShowSessionReport(TSessionsView& view);
void ShowSessionReportConfig(TSessionsView& view);
