// The information panels kept between runs: whether each shows and whether help does, and each panel's side
// (an option) and stored width or height.
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "library/LibraryHost.h"
#include "library/info/InfoView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "uikit/options/OptionFollower.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QHash>
#include <QRect>

namespace {

// Only left and right count as a side. Any other alignment, alNone included, takes the height
// path.
bool SideAligned(const TControl* panel) {
  return panel->Align() == TAlign::alLeft || panel->Align() == TAlign::alRight;
}

// A panel takes the side its option names; any other text leaves it where it is.
void AlignByOption(TControl* panel, const QString& location) {
  static const QHash<QString, TAlign> sides = {{QStringLiteral("Left"), TAlign::alLeft},
                                               {QStringLiteral("Right"), TAlign::alRight},
                                               {QStringLiteral("Top"), TAlign::alTop},
                                               {QStringLiteral("Bottom"), TAlign::alBottom}};
  // The lookup is case-sensitive, so "left" leaves the panel where it is.
  if (const auto side = sides.constFind(location); side != sides.cend()) panel->SetAlign(*side);
}

// A side panel is as wide as its value says when it stands left or right, else as high as its "V" value.
void RestorePanelSize(TRegConfig& rc, TControl* panel, const QString& value) {
  // Width and height are kept under separate keys. A panel moved between a side and the top or
  // bottom gets back the size last stored for that orientation.
  if (SideAligned(panel))
    panel->SetWidth(rc.GetInteger(value));
  else
    panel->SetHeight(rc.GetInteger(value + QStringLiteral("V")));
}

void StorePanelSize(TRegConfig& rc, const TControl* panel, const QString& value) {
  if (SideAligned(panel))
    rc.SetInteger(value, panel->Width());
  else
    rc.SetInteger(value + QStringLiteral("V"), panel->Height());
}

} // namespace

void TInfoView::DefaultSettings(const QRect& workArea) {
  TRegConfig& rc = *fProgram.Options().RegConfig();
  // Help shows by default.
  rc.SetDefault(QStringLiteral("HelpShowing"), QStringLiteral("Y"));
  for (const char* value : {"SplitInfo", "SplitPresInfo"}) {
    // Each panel defaults to a quarter of the work area, for example 480 wide or 270 high on a
    // 1920×1080 area.
    rc.SetDefault(QString::fromLatin1(value), workArea.width() / 4);
    rc.SetDefault(QString::fromLatin1(value) + QStringLiteral("V"), workArea.height() / 4);
  }
}

void TInfoView::ReadSettings() {
  TSarnOptionsDlg& options = fProgram.Options();
  TRegConfig& rc = *options.RegConfig();
  fViewInfo->SetChecked(rc.GetTruth(QStringLiteral("InfoPane")));
  // The action is run directly, so the panel's visibility follows the stored check.
  aViewInfoExecute();
  // The presentation's panel shows the presentation the current list's name ends in.
  TContentStore& content = fProgram.Content();
  const QString list = content.Current().ListName();
  // Without a backslash, lastIndexOf gives -1 and the whole list name is used.
  const QString presentation = list.mid(list.lastIndexOf('\\') + 1);
  TXMLElement* shown = nullptr;
  // The first name that matches without regard to case wins. With no match, RestorePresInfo gets
  // null and closes the presentation's panel.
  if (TXMLElement* presentations = content.PresentationsXML)
    for (TXMLElement* e = presentations->GetFirstElementByName(QStringLiteral("PRESENTATION")); e && !shown;
         e = presentations->GetNextElementByName(e))
      if (e->GetAttribute(QStringLiteral("Name")).compare(presentation, Qt::CaseInsensitive) == 0) shown = e;
  RestorePresInfo(rc.GetTruth(QStringLiteral("SeqInfoPane")), shown);
  AlignByOption(fInfo, options.GetStringValue(QStringLiteral("InfoLocation")));
  AlignByOption(fPresInfo, options.GetStringValue(QStringLiteral("PresInfoLocation")));
  // The sizes are restored after the sides are set, because the current side chooses which key is
  // read.
  RestorePanelSize(rc, fInfo, QStringLiteral("SplitInfo"));
  RestorePanelSize(rc, fPresInfo, QStringLiteral("SplitPresInfo"));
  fInfoLocationOption->Apply();
  fPresInfoLocationOption->Apply();
  fViewHelp->SetChecked(rc.GetTruth(QStringLiteral("HelpShowing")));
  // An unchecked help action is left as aViewInfoExecute left it.
  if (fViewHelp->Checked()) aViewHelpExecute();
}

void TInfoView::WriteSettings() {
  TRegConfig& rc = *fProgram.Options().RegConfig();
  StorePanelSize(rc, fInfo, QStringLiteral("SplitInfo"));
  StorePanelSize(rc, fPresInfo, QStringLiteral("SplitPresInfo"));
  rc.SetTruth(QStringLiteral("InfoPane"), fViewInfo->Checked());
  // The panel's actual visibility is stored, not the request, so a panel hidden off the item pages
  // is stored as hidden.
  rc.SetTruth(QStringLiteral("SeqInfoPane"), fPresInfo->Visible());
  rc.SetTruth(QStringLiteral("HelpShowing"), fViewHelp->Checked());
}

void TInfoView::UpdateInfoLocation(bool info) {
  TPanel* panel = info ? fInfo : fPresInfo;
  const QString value = info ? QStringLiteral("SplitInfo") : QStringLiteral("SplitPresInfo");
  TSarnOptionsDlg& options = fProgram.Options();
  fProgram.DeferUpdates(fArea, true);
  // Both sizes are captured before the side changes: the panel's own size for its current
  // orientation, and the stored value for the other one.
  const bool side = SideAligned(panel);
  const int width = side ? panel->Width() : options.RegConfig()->GetInteger(value);
  const int height = side ? options.RegConfig()->GetInteger(value + QStringLiteral("V")) : panel->Height();
  AlignByOption(panel,
                options.GetStringValue(info ? QStringLiteral("InfoLocation") : QStringLiteral("PresInfoLocation")));
  // For example, a panel 300 wide on the left that moves to the top gets the stored "V" height.
  // Moving from left to right keeps its 300 width.
  if (SideAligned(panel))
    panel->SetWidth(width);
  else
    panel->SetHeight(height);
  // Realigning both panels and both splitters keeps their order on a shared side.
  CheckInfoAlign(info);
  fProgram.CountUse(QString(), panel);
  fProgram.DeferUpdates(fArea, false);
}
