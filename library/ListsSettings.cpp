// The lists' settings kept between runs: the height of the user's presentations below the group viewer's
// splitter, each list's scroll position, the favourites filter, the thumbnail size and the tag colours' custom
// colours.
#include "library/ListsView.h"

#include "content/ProgramServices.h"
#include "foundation/regconfig/RegConfig.h"
#include "library/LibraryHost.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "uikit/controls/SarnImageButton.h"

#include <algorithm>

// The list boxes whose scroll positions are kept, with their registry value and the position restored when the
// list is first built.
struct TListsView::TScrollValue {
  const char* Box;
  const char* Value;
  int TListsView::*Next;
};
const TListsView::TScrollValue TListsView::kScrollValues[4] = {
    {"sbPresentations", "ScrollPosPres", &TListsView::nextPresentationsVertScrollPosition},
    {"sbSequences", "ScrollPosSeq", &TListsView::nextSequencesVertScrollPosition},
    {"sbMovies", "ScrollPosMovies", &TListsView::nextMoviesVertScrollPosition},
    {"sbPictures", "ScrollPosImages", &TListsView::nextPicturesVertScrollPosition},
};

namespace {

// The thumbnail actions in the order of their stored number.
const char* const kThumbnailActions[] = {"aThumbnailSmall", "aThumbnailMedium", "aThumbnailLarge"};

} // namespace

void TListsView::DefaultSettings() {
  TRegConfig& rc = fProgram.Settings();
  rc.SetDefault(QStringLiteral("SplitPresentations"), fGroupViewer->Height() / 2);
  for (const TScrollValue& s : kScrollValues)
    rc.SetDefault(QString::fromLatin1(s.Value), 0);
  rc.SetDefault(QStringLiteral("FavoriteControl"), 1);
  rc.SetDefault(QStringLiteral("ThumbnailSize"), 0);
  rc.SetDefault(QStringLiteral("CustomColors"),
                QStringLiteral("ColorA=") + QStringLiteral("%1").arg(5754109, 8, 16, QChar('0')).toUpper());
}

void TListsView::ReadThumbnailSize() {
  const int thumbnails = fProgram.Settings().GetInteger(QStringLiteral("ThumbnailSize"));
  if (thumbnails >= 0 && thumbnails <= 2)
    fForm.Named<TAction>(QString::fromLatin1(kThumbnailActions[thumbnails]))->SetChecked(true);
}

void TListsView::ApplyThumbnailSize() {
  for (const char* name : kThumbnailActions)
    if (auto* action = fForm.Named<TAction>(QString::fromLatin1(name)); action->Checked()) {
      action->Execute();
      return;
    }
}

void TListsView::ShowThumbnailButtons(bool on) {
  for (const char* name : {"sibThumbnailSmall", "sibThumbnailMedium", "sibThumbnailLarge"})
    fForm.Named<TControl>(QString::fromLatin1(name))->SetVisible(on);
}

void TListsView::ReadSettings() {
  TRegConfig& rc = fProgram.Settings();
  fSequences->SetHeight(
      std::max(rc.GetInteger(QStringLiteral("SplitPresentations")),
               fInfoTemplate->Height() + 2 * fForm.Named<TPanel>(QStringLiteral("spGroupViewer"))->BorderWidth()));
  for (const TScrollValue& s : kScrollValues)
    this->*s.Next = rc.GetInteger(QString::fromLatin1(s.Value));
  fFavoriteControl->SetButtonState(
      fFavoriteControl->Visible() ? TSarnImageButtonState(std::clamp(rc.GetInteger(QStringLiteral("FavoriteControl")),
                                                                     0, int(TSarnImageButtonState::sibsVoid)))
                                  : TSarnImageButtonState::sibsNormal);
  fForm.Named<TColorDialog>(QStringLiteral("cdMain"))
      ->CustomColors()
      .SetText(rc.GetString(QStringLiteral("CustomColors")));
}

void TListsView::WriteSettings() {
  TRegConfig& rc = fProgram.Settings();
  auto checked = [this](const char* name) { return fForm.Named<TAction>(QString::fromLatin1(name))->Checked(); };
  rc.SetInteger(QStringLiteral("FavoriteControl"), int(fFavoriteControl->ButtonState()));
  rc.SetInteger(QStringLiteral("SplitPresentations"), fSequences->Height());
  for (const TScrollValue& s : kScrollValues)
    if (auto* box = dynamic_cast<TScrollBox*>(fForm.FindComponent(QString::fromLatin1(s.Box))))
      rc.SetInteger(QString::fromLatin1(s.Value), box->VertScrollPosition());
  rc.SetInteger(QStringLiteral("ThumbnailSize"), checked("aThumbnailLarge") ? 2 : checked("aThumbnailMedium") ? 1 : 0);
  // One colour a line, without a break after the last: the value reads back as it was written.
  const TStringList& colors = fForm.Named<TColorDialog>(QStringLiteral("cdMain"))->CustomColors();
  rc.SetString(QStringLiteral("CustomColors"), colors.ToQStringList().join(QStringLiteral("\r\n")));
}
