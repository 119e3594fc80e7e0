// The lists' wiring: their view made, the templates and badges dressed, and the handlers of the boxes, the group
// panels, the badges, the favourite and hide buttons, the thumbnail actions, the album folders' timer, the tile
// template, the group viewer's splitter and the tag menu set to it; the options the lists follow.
#include "content/Albums.h"
#include "foundation/log/Log.h"
#include "content/ContentStore.h"
#include "content/ProgramServices.h"
#include "library/LibraryHost.h"
#include "library/ListsView.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ContrastColor.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/options/OptionValues.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <QPainter>

namespace {
// The information area is as tall as a tile: what sits in its lower half keeps its distance to the bottom; the
// group's caption shows on the panel's colour.
void DressInfoTemplate(TForm& Form) {
  auto* info = Form.Named<TWinControl>(QStringLiteral("pDragPanelInfo"));
  for (int i = 0; i < info->ControlCount(); ++i)
    if (TControl* c = info->Controls(i); c->Top() > info->Height() / 2)
      c->SetAnchors(TAnchors((c->Anchors() & ~akTop) | akBottom));
  auto* caption = Form.Named<TLabel>(QStringLiteral("lCaption"));
  caption->SetTransparent(true);
  caption->SetParentColor(true);
}

// The panel badge in its normal colours; the page badges a pill in the badge colour behind the count.
void DressBadges(TForm& Form) {
  auto* badgeShape = Form.Named<TShape>(QStringLiteral("sPanelUpdateCount"));
  badgeShape->Brush()->SetColor(TListsView::kBadgeBack);
  badgeShape->Pen()->SetColor(TListsView::kBadgeBack);
  Form.Named<TControl>(QStringLiteral("lPanelUpdateCount"))->Font()->SetColor(clWhite);
  for (const char* name : {"sMovieChangeCount", "sPictureChangeCount", "sPresentationChangeCount"}) {
    auto* badge = Form.Named<TImage>(QString::fromLatin1(name));
    QImage pill(badge->Width(), badge->Height(), QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::transparent);
    QPainter painter(&pill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(TListsView::kBadgeBack));
    painter.drawRoundedRect(QRectF(pill.rect()), pill.height() / 2.0, pill.height() / 2.0);
    painter.end();
    badge->Picture()->Bitmap()->SetImage(pill);
  }
}

void WireBadges(TForm& Form, TListsView& v) {
  // The panel badge lights up under the mouse.
  for (const char* name : {"sPanelUpdateCount", "lPanelUpdateCount"}) {
    auto* badge = Form.Named<TControl>(QString::fromLatin1(name));
    badge->OnMouseEnter = [&v](TObject* Sender) { v.BadgeHover(Sender, true); };
    badge->OnMouseLeave = [&v](TObject* Sender) { v.BadgeHover(Sender, false); };
  }
  for (const char* name : {"Movie", "Picture", "Presentation"})
    for (const char* kind : {"s", "l"}) {
      auto* badge =
          Form.Named<TControl>(QStringLiteral("%1%2ChangeCount").arg(QLatin1String(kind), QLatin1String(name)));
      badge->OnClick = [&v](TObject* Sender) { v.ChangeCountClick(Sender); };
      badge->OnMouseEnter = [&v](TObject* Sender) { v.ChangeCountHilight(Sender, true); };
      badge->OnMouseLeave = [&v](TObject* Sender) { v.ChangeCountHilight(Sender, false); };
    }
  Form.Named<TControl>(QStringLiteral("lOrderChangedLabel"))->OnDblClick = [&v](TObject* Sender) {
    v.lOrderChangedLabelDblClick(Sender);
  };
}

void WireButtons(TForm& Form, TListsView& v) {
  for (const char* name : {"aThumbnailSmall", "aThumbnailMedium", "aThumbnailLarge"})
    Form.Named<TAction>(QString::fromLatin1(name))->OnExecute = [&v](TObject* Sender) {
      if (auto* action = dynamic_cast<TAction*>(Sender)) action->SetChecked(true);
      v.SetThumbnailSizeAll(v.ThumbnailOptionSize(Sender));
    };
  // The favourite buttons of the tiles, of the presentations' panels and of the viewer.
  for (const char* name : {"sibFavorite", "sibPresentationFavoriteVisibleDupable", "sibMovieFavorite"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = [&v](TObject* Sender) { v.sibFavoriteClick(Sender); };
  Form.Named<TControl>(QStringLiteral("sibFavoriteControl"))->OnClick = [&v](TObject* Sender) {
    v.sibFavoriteControlClick(Sender);
  };
  // The hide buttons of an album's panel and of its tile on the albums page.
  for (const char* name : {"sibHideVisibleHideable", "sibHideFolder"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = [&v](TObject* Sender) { v.aHideFolderClick(Sender); };
  Form.Named<TAction>(QStringLiteral("aMenuHideUserImages"))->OnExecute = [&v](TObject* Sender) {
    v.aMenuHideUserImagesExecute(Sender);
  };
  Form.Named<TTimer>(QStringLiteral("tAlbumChange"))->OnTimer = [&v](TObject*) { v.tAlbumChangeTimer(); };
}

// A click on a group's caption, top marker, information area or name activates its panel.
void WireActivation(TForm& Form, TListsView& v) {
  const auto activate = [&v](TObject* Sender) { v.ClickToActivatePanel(Sender); };
  for (const char* name : {"lCaption", "iTopMarker", "pDragPanelInfo"})
    Form.Named<TControl>(QString::fromLatin1(name))->OnClick = activate;
  Form.Named<TControl>(QStringLiteral("sNameBack"))->OnMouseUp = [&v](TObject* Sender, TMouseButton, TShiftState, int,
                                                                      int) { v.ClickToActivatePanel(Sender); };
}

void WireLayout(TForm& Form, TListsView& v, IProgramServices& program) {
  // The favourite button of a tile is told from its corner buttons by its Tag.
  Form.Named<TControl>(QStringLiteral("sibFavorite"))->SetTag(kFavoriteButtonTag);
  Form.Named<TControl>(QStringLiteral("spDragTemplate"))->OnResize = [&v](TObject* Sender) {
    v.spDragTemplateResize(Sender);
  };
  auto* splitter = Form.Named<TSplitter>(QStringLiteral("splitGroupViewer"));
  splitter->OnMoved = [&v](TObject*) { v.splitGroupViewerMoved(); };
  splitter->OnPaint = [&v](TObject* Sender) { v.splitGroupViewerPaint(Sender); };
  // The panel badge keeps to the top right corner of the list's box as the box changes size (and as its lists
  // are built again).
  for (const char* box : {"sbMovies", "sbPresentations"})
    Form.Named<TControl>(QString::fromLatin1(box))->OnResize = [&v](TObject*) { v.PlacePanelBadgeAgain(); };
  // The picture tiles that come near the view are drawn as the box grows, and once the scrolling of a turn is done.
  auto* pictures = Form.Named<TSarnScrollBox>(QStringLiteral("sbPictures"));
  pictures->OnResize = [&v](TObject*) {
    v.PlacePanelBadgeAgain();
    v.PictureTilesNearView();
  };
  pictures->OnVScroll = [&v](TObject*) { v.PictureTilesNearViewSoon(); };
  // So do the panels of the user's presentations.
  auto* sequences = Form.Named<TSarnScrollBox>(QStringLiteral("sbSequences"));
  sequences->OnResize = [&v](TObject*) { v.SequencePanelsNearView(); };
  sequences->OnVScroll = [&v](TObject*) { v.SequencePanelsNearView(); };
  // The album tile is laid out as the tile templates are; while the window is made or destroyed the group viewer
  // is not laid out (its parts may not be there).
  Form.Named<TControl>(QStringLiteral("spAlbum"))->OnResize = [&Form, &v](TObject* Sender) {
    if (!Form.IsDestroying()) v.spDragTemplateResize(Sender);
  };
  Form.Named<TControl>(QStringLiteral("spGroupViewer"))->OnResize = [&Form, &v, &program](TObject*) {
    if (!Form.IsDestroying() && !program.StartingUp()) v.spGroupViewerResize();
  };
}
} // namespace

std::unique_ptr<TListsView> WireLists(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library) {
  auto view = std::make_unique<TListsView>(Form, program, host, library);
  TListsView& v = *view;
  DressInfoTemplate(Form);
  DressBadges(Form);
  v.lastThumbnailSize = program.Options().GetIntgerValue(QStringLiteral("IconSizeMedium"));
  program.Content().Albums().Log = [](const QString& text) { LogLine(text); };
  WireBadges(Form, v);
  WireButtons(Form, v);
  WireActivation(Form, v);
  WireLayout(Form, v, program);
  WireMarkerMenu(Form, v);

  // The item shown: the current list's name, and its highlight.
  v.fFollowItem.emplace(program.Content().Current().Changed(), [&v](const TItemChange& change) {
    if (!change.show) return;
    v.UpdateSequenceNameLabel();
    v.HighlightActiveItem(nullptr, nullptr, change.show->highlight);
  });
  // The page shown: the lists' boxes and buttons follow it.
  v.fFollowPage.emplace(program.PageChanged(), [&v](TRefreshItem page, TRefreshItem) { v.FollowPage(page); });

  // The lists follow their own options: the tiles' hanging indent; the tile options (the templates and tiles
  // formatted again once, however many of them changed); the splitter's title.
  TSarnOptionsDlg& options = program.Options();
  v.fHangingIndentOption =
      std::make_unique<TOptionFollower>(options, QStringList{QStringLiteral("HangingIndent")}, [&v, &program] {
        v.setDragPanelOptions(true, program.Content().Current().Shown());
      });
  v.fTileOptions = std::make_unique<TOptionFollower>(
      options,
      QStringList{QStringLiteral("IconBorder"), QStringLiteral("IconBackdropEdge"),
                  QStringLiteral("TextOnIconFontSize"), QStringLiteral("IconFontBold"),
                  QStringLiteral("ScreenVCompress"), QStringLiteral("IconSizeSmall"), QStringLiteral("IconSizeMedium"),
                  QStringLiteral("IconSizeLarge"), QStringLiteral("TextOnImageShadeScreen"),
                  QStringLiteral("TextOnMovieTextLines"), QStringLiteral("TextOnMovieTextPosition"),
                  QStringLiteral("TextOnImageTextPosition")},
      [&v] { v.ReformatTiles(); });
  v.fSplitterTitleOption = std::make_unique<TOptionFollower>(options, QStringList{QStringLiteral("SplitterTitle")},
                                                             [&v] { v.ApplySplitterTitle(); });
  return view;
}
