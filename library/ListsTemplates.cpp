// The lists' tile templates made ready as the window is created: the picture template cloned from the animation
// template and placed beside it, the templates' clone limits, the favourites' parts taken off them when the
// favourites are off, how the holders made from them are emptied, and the double click of their caption.
#include "library/ListsView.h"

#include "content/ProgramServices.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "library/LibraryHost.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Picture.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/templates/TemplateClone.h"

#include <utility>

void TListsView::ClearTemplatePicture() {
  fForm.Named<TImage>(QStringLiteral("iDrop"))->Picture()->SetGraphic(nullptr);
}

void TListsView::MakePictureTemplate() {
  if (!spDragTemplateImage)
    spDragTemplateImage = dynamic_cast<TPanel*>(
        CloneComponent(fDragTemplate, QStringLiteral("spDragTemplateImage"), QString(), fDragTemplate->Parent()));
}

void TListsView::HideUntilNeeded() {
  for (const char* name :
       {"pDragPanelInfo", "spDragTemplate", "spAlbum", "lMovieChangeCount", "sMovieChangeCount", "lPictureChangeCount",
        "sPictureChangeCount", "lPresentationChangeCount", "sPresentationChangeCount"})
    fForm.Named<TControl>(QString::fromLatin1(name))->Hide();
  if (!spDragTemplateImage) return;
  spDragTemplateImage->Hide();
  spDragTemplateImage->SetBounds(fDragTemplate->Left() + fDragTemplate->Width() + 5, fDragTemplate->Top(),
                                 spDragTemplateImage->Width(), spDragTemplateImage->Height());
}

void TListsView::RegisterTemplates() {
  RegisterTemplate(fDragTemplate, 10);
  if (spDragTemplateImage) RegisterTemplate(spDragTemplateImage, 100);
  RegisterTemplate(fInfoTemplate, 100);
}

bool TListsView::HideFavoritesWhenOff() {
  if (fFavoriteControl->Visible()) return false;
  fFavoriteControl->SetButtonState(TSarnImageButtonState::sibsNormal);
  for (const char* name : {"sibFavorite", "sibFavoriteSmall", "sibFavoriteMedium", "sibFavoriteLarge"})
    fForm.Named<TControl>(QString::fromLatin1(name))->Hide();
  deleteComponentByPartialName(dynamic_cast<TWinControl*>(fInfoTemplate), QStringLiteral("Favorite"));
  deleteComponentByPartialName(fDragTemplate, QStringLiteral("Favorite"));
  return true;
}

TTileTidy TListsView::TileTidy() {
  return {fInfoTemplate, QStringLiteral("lCaption"), fProgram.PictureCache()};
}

void TListsView::InterceptCaptionDoubleClick(std::function<bool(TObject*)> handler) {
  auto* caption = fForm.Named<TControl>(QStringLiteral("lCaption"));
  caption->OnDblClick = [handler = std::move(handler), otherwise = caption->OnDblClick](TObject* Sender) {
    if (!handler(Sender) && otherwise) otherwise(Sender);
  };
}
