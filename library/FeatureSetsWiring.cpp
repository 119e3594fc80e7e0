// The feature sets' wiring: their view made, and the handlers of the page, the tiles' names, the name panel's
// drop-down and timer, and the presentations' scrolling set to it.
#include "library/LibraryHost.h"
#include "content/ProgramServices.h"
#include "library/FeatureSetsView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/options/OptionFollower.h"

std::unique_ptr<TFeatureSetsView> WireFeatureSets(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                                  TLibrary& library) {
  auto view = std::make_unique<TFeatureSetsView>(Form, program, host, library);
  TFeatureSetsView& f = *view;
  f.Page()->OnResize = [&Form, &f](TObject*) {
    if (!Form.IsDestroying()) f.spFeatureSetResize();
  };
  // The tiles' names, clones of the template's, keep their back around them.
  Form.Named<TControl>(QStringLiteral("lFeaturesetName"))->OnResize = [&f](TObject* Sender) {
    f.lFeaturesetNameResize(Sender);
  };
  auto* names = Form.Named<TSarnDropdown>(QStringLiteral("sddFeatureName"));
  names->OnChange = [&f](TObject*) { f.sddFeatureNameChange(); };
  // The list of sets opens over the lists below the name, as far down as the group viewer reaches.
  names->SetDropdownParent(Form.Named<TWinControl>(QStringLiteral("spGroupViewer")));
  Form.Named<TTimer>(QStringLiteral("tFeatureSetName"))->OnTimer = [&f](TObject*) { f.tFeatureSetNameTimer(); };
  // Scrolling the presentations hides the set's name until it has stopped.
  Form.Named<TSarnScrollBox>(QStringLiteral("sbPresentations"))->OnVScroll = [&f](TObject*) {
    f.HideFeatureSetName(true);
  };

  // The tiles follow the options of their order and their names' alignment; the names' background its own
  // (applied at start by ReadSettings).
  f.fTilesOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("FeatureSetOrder"), QStringLiteral("FeatureSetTextAlignment")},
      [&f] { f.BuildTiles(); });
  f.fTransparencyOption = std::make_unique<TOptionFollower>(
      program.Options(), QStringList{QStringLiteral("FeatureNameTransparent")}, [&f, &program] {
        f.SetFeatureNameTransparency(program.Options().GetBooleanValue(QStringLiteral("FeatureNameTransparent")));
      });
  f.fFollowPage.emplace(program.PageChanged(), [&f](TRefreshItem page, TRefreshItem) { f.FollowPage(page); });
  return view;
}
