// The control panel on the right of the main window: its button rows centred across the panel (the viewer lays out
// its own, and the update count sits on the menu button), the page buttons with their change badges, and the
// middle groups spread down the room the top and bottom groups leave, each continuing the panel's gradient.
#include "shell/ControlPanelLayout.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowWiring.h"
#include "online/UpdatesView.h"
#include "playback/ViewerView.h"
#include "uikit/controls/SarnGradient.h"
#include "uikit/controls/SarnPanel.h"

namespace {

int Bottom(const TControl* c) {
  return c->Top() + c->Height();
}

int Right(const TControl* c) {
  return c->Left() + c->Width();
}

} // namespace

void TfVelmora::spControlResize(TObject*) {
  auto c = [this](const char* name) { return Named<TControl>(QString::fromLatin1(name)); };
  // The button rows.
  HSpace({c("sibMenu"), c("sibInfo"), c("sibHelp")}, 0, 0, spControl);
  Updates().PlaceCount(c("sibMenu"));
  TControl *back = c("sibAnimationBack"), *forward = c("sibAnimationForward");
  HSpace({back, forward}, 0, 0, spControl);
  TControl *preview = c("sibSessionPreview"), *edit = c("sibSessionEdit");
  preview->SetLeft(back->Left());
  edit->SetLeft(Right(forward) - edit->Width());
  Viewer().LayOutControlPanel();

  // The middle groups between the top and the bottom groups.
  TControl *menu = c("spMenuInfoHelp"), *session = c("spSessionControl"), *frame = c("spFrameControl"),
           *circle = c("spCircleControl");
  TControl* const groups[kControlGroups] = {c("spPageControl"), Viewer().SequenceGroup(), c("spMovieControl")};
  int top = Bottom(menu), fixed = menu->Height();
  if (session->Visible()) {
    top = Bottom(session);
    fixed += session->Height();
  }
  int limit = spControl->Height();
  for (TControl* below : {circle, frame}) // the frame controls sit above the circle control
    if (below->Visible()) {
      limit = below->Top();
      fixed += below->Height();
    }
  TControlGroupHeights heights;
  for (int i = 0; i < kControlGroups; ++i) {
    groups[i]->SetAlign(TAlign::alNone);
    if (groups[i]->Visible()) {
      heights[size_t(i)] = groups[i]->Height();
      fixed += groups[i]->Height();
    }
  }
  spControl->Constraints()->SetMinHeight(fixed);
  const TControlColumn column = SpreadControlColumn(top, limit, heights);
  for (int i = 0; i < kControlGroups; ++i)
    if (groups[i]->Visible()) groups[i]->SetTop(column.Tops[size_t(i)]);

  // The debug overlays below the top row.
  TControl* debug = c("pMovieDebug");
  debug->SetBounds(menu->Left(), Bottom(menu), session->Width() - 4, Bottom(session));
  c("pLiveMemoryStatus")->SetBounds(session->Left(), Bottom(session), session->Width() - 4, groups[1]->Height());
  if (auto* debugPanel = dynamic_cast<TWinControl*>(debug); debugPanel && debugPanel->ControlCount() > 1) {
    TControl* counter = c("lMovieDebugCounter");
    const int height = (debug->Height() - counter->Height()) / (debugPanel->ControlCount() - 1);
    for (int i = 0; i < debugPanel->ControlCount(); ++i)
      if (TControl* child = debugPanel->Controls(i); child != counter) child->SetHeight(height);
  }

  // Each group continues the panel's gradient over its own height.
  if (auto* panel = dynamic_cast<TSarnPanel*>(spControl))
    for (TControl* control : {menu, session, groups[0], groups[1], groups[2], frame, circle})
      if (auto* group = dynamic_cast<TSarnPanel*>(control)) {
        group->SetGradientType(panel->GradientType());
        group->SetColor(BlendColor(panel->Color(), panel->ColorEnd(), group->Top(), panel->Height()));
        group->SetColorEnd(BlendColor(panel->Color(), panel->ColorEnd(), Bottom(group), panel->Height()));
      }
  c("pSizeCorner")->BringToFront();
}

void TfVelmora::spPageControlResize(TObject*) {
  auto c = [this](const char* name) { return Named<TControl>(QString::fromLatin1(name)); };
  TControl *movie = c("sibMovie"), *picture = c("sibPicture"), *presentation = c("sibPresentation"),
           *lone = c("sibPresentationLone");
  HSpace({movie, picture, presentation, lone}, -6, movie->Top(), c("sibFavoriteControl"));
  // The page badges sit in their buttons' top-right corners, clear of the buttons' pictures.
  AlignToTopRight({c("sMovieChangeCount"), c("lMovieChangeCount")}, movie);
  AlignToTopRight({c("sPictureChangeCount"), c("lPictureChangeCount")}, picture);
  for (TControl* button : {presentation, lone})
    AlignToTopRight({c("sPresentationChangeCount"), c("lPresentationChangeCount")}, button);
}

// --- Wiring.

void WireControlPanel(TfVelmora& Form) {
  // The panel darkens downwards, from the colour of the title bar to that of the main area.
  auto* panel = Form.Named<TSarnPanel>(QStringLiteral("spControl"));
  panel->SetColorEnd(Form.Color());
  panel->SetGradientType(TGradientType::gtVertical);
  // The search box in the title bar takes the panel's width.
  auto layout = [&Form](TObject* Sender) {
    if (Form.IsDestroying()) return;
    Form.spControlResize(Sender);
    Form.spTitleResize(Sender);
  };
  panel->OnResize = layout;
  Form.Named<TControl>(QStringLiteral("spAlbums"))->OnResize = [&Form](TObject* Sender) {
    if (!Form.IsDestroying()) Form.spControlResize(Sender);
  };
  Form.Named<TControl>(QStringLiteral("spPageControl"))->OnResize = [&Form](TObject* Sender) {
    if (!Form.IsDestroying()) Form.spPageControlResize(Sender);
  };
}
