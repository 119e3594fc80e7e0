/*
 * Asks for a start marker's title and moment through a dialog handed in as a callback, and writes
 * the confirmed values back onto the marker. Whether the dialog shows depends on dialogAnyway and
 * the AutoSessionTitle option. A decline only unchecks recording outside rename mode. The marker
 * always ends with a title.
 */
#include "sessions/SessionTitle.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"
#include "sessions/SessionDateFormat.h"
#include "sessions/SessionTimeStamps.h"
#include "content/ContentVocabulary.h"
#include "uikit/options/SarnOptionsDlg.h"

bool EditSessionTitle(IProgramServices& program, ISessionScreens& screens, TXMLElement* marker, bool dialogAnyway,
                      TSessionNameMode mode, const TSessionTitleDialog& dialog) {
  bool accepted = true;
  if (dialogAnyway || !program.Options().GetBooleanValue(QStringLiteral("AutoSessionTitle"))) {
    const TSessionTitleValues shown{marker->GetAttribute(cv::TITLE),
                                    SessionStampMoment(marker->GetAttribute(cv::TIMESTAMP), program.Now())};
    if (const std::optional<TSessionTitleValues> answer = dialog(shown, mode)) {
      marker->SetAttribute(cv::TITLE, answer->title);
      WriteMarkerMoment(marker, getDateTimeFormat(program.Options(), dtfsBoth), answer->time);
    } else if (mode != snmRename) {
      screens.SetRecordChecked(false);
      accepted = false;
    }
  }
  // This also runs after a decline or a skipped dialog. It fills the translated text with the
  // DATES already on the marker in place of %s.
  if (marker->GetAttribute(cv::TITLE).isEmpty())
    marker->SetAttribute(
        cv::TITLE, Format(program.Xlate(QStringLiteral("Session started %s")), {marker->GetAttribute(cv::DATES)}));
  return accepted;
}
