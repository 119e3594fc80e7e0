// The feature sets' view on a small form with a fake host: the set selected is let go of when it goes, and the set's
// name over the presentations hides while they scroll when it is see-through. The tiles, which show the search's
// hits, and a set chosen, which the information panel follows, are seen on the main window
// (feature_sets_page_test.cpp).
#include "tests/FakeProgramServices.h"
#include "tests/platform/UiTestEnvironment.h"

#include "tests/library/lists/AddControl.h"

#include "content/ContentStore.h"
#include "content/ContentVocabulary.h"
#include "foundation/xml/XMLModel.h"
#include "tests/library/RecordingLibraryHost.h"
#include "library/FeatureSetsView.h"
#include "library/Library.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"
#include "uikit/controls/ControlLookup.h"
#include "uikit/controls/SarnDropdown.h"
#include "uikit/controls/SarnImageButton.h"
#include "uikit/controls/SarnScrollBox.h"
#include "uikit/options/SarnOptionsDlg.h"

namespace {

// A component of the form that is no control, by its name.
template <class T> T* Named(T* component, const char* name) {
  component->SetName(QString::fromLatin1(name));
  return component;
}

struct FakeFeatureSetsHost : TFakeProgramServices, TRecordingLibraryHost {};

// The form with the controls the view resolves, each of the kind the main window's form gives it.
struct FeatureSetsForm : ::testing::Test {
  FeatureSetsForm() {
    TContentStore& store = host.content;
    store.mainXML = std::make_unique<TXML>();
    store.mainXML->XMLFromString(QStringLiteral(
        "<VELMORA><PRESENTATIONS><PRESENTATION Name=\"P1\"/><PRESENTATION Name=\"P2\"/></PRESENTATIONS>"
        "<FEATURES><FEATURE Name=\"A\" DISPLAYNAME=\"Set A\" UPDATES=\"3\" FOUND=\"2\"><PRESENTATION Name=\"P1\"/>"
        "</FEATURE><FEATURE Name=\"B\" DISPLAYNAME=\"Set B\" FOUND=\"0\"><PRESENTATION Name=\"P2\"/></FEATURE>"
        "</FEATURES></VELMORA>"));
    notes.XMLFromString(QStringLiteral("<USERNOTES/>"));
    TXMLElement* root = store.mainXML->GetFirstElementByName(cv::VELMORA);
    store.AllPresentationsXML = store.PresentationsXML = root->GetFirstElementByName(cv::PRESENTATIONS);
    store.FeaturesXML = root->GetFirstElementByName(cv::FEATURES);
    store.userNotesXML = notes.GetFirstElementByName(QStringLiteral("USERNOTES"));

    form.SetBounds(0, 0, 800, 600);
    auto* area = AddControl<TPanel>(form, &form, "pArea");
    area->SetAlign(TAlign::alClient);
    host.mainArea = area;
    auto* border = new TPanel(&form); // the window's bottom sizing border, off the form
    border->SetHeight(4);
    host.bottomBorder = border;
    page = AddControl<TPanel>(form, area, "spFeatureSet");
    page->SetAlign(TAlign::alClient);
    auto* tile = AddControl<TPanel>(form, page, "pFeatureSetTemplate");
    tile->SetBounds(8, 8, 200, 150);
    tile->Hide();
    for (const char* name : {"iFeatureSet", "iFeatureSetOverlay", "iFeaturesetNameBack"})
      AddControl<TImage>(form, tile, name);
    for (const char* name : {"sFeatureSetEdge", "sFeaturesetUpdateCount", "ssSSearchMarker"})
      AddControl<TShape>(form, tile, name);
    for (const char* name : {"lFeaturesetName", "lFeaturesetUpdateCount"})
      AddControl<TLabel>(form, tile, name);
    AddControl<TSarnScrollBox>(form, area, "sbPresentations");
    AddControl<TPanel>(form, area, "spGroupViewer");
    names = AddControl<TPanel>(form, area, "pFeatureSetName");
    AddControl<TSarnImageButton>(form, names, "sibFeatureSet");
    AddControl<TSarnDropdown>(form, names, "sddFeatureName");
    timer = Named(new TTimer(&form), "tFeatureSetName");
    timer->SetEnabled(false);
    view = WireFeatureSets(form, host, host, room);
    form.Show();
  }
  ~FeatureSetsForm() override { view.reset(); }

  TXMLElement* Set(int i) { return host.content.FeaturesXML->GetElement(i); }

  FakeFeatureSetsHost host;
  TXML notes;
  TForm form{nullptr};
  TLibrary room; // the other views are not made: none is reached here
  TPanel *page = nullptr, *names = nullptr;
  TTimer* timer = nullptr;
  std::unique_ptr<TFeatureSetsView> view;
};

// The set selected, and its presentation for the information panel, are let go of when the set goes, and only then.
TEST_F(FeatureSetsForm, TheSetSelectedIsLetGoOfWhenItGoes) {
  view->selectFeatureSet("Set B");
  ASSERT_EQ(view->Current(), Set(1));
  host.content.Removals().Tell(TXMLGoing(Set(0)));
  EXPECT_EQ(view->Current(), Set(1));
  host.content.Removals().Tell(TXMLGoing(Set(1)));
  EXPECT_EQ(view->Current(), nullptr);
  EXPECT_EQ(view->CurrentName(), "B") << "the name stays for the settings";
}

// A see-through name hides while the presentations scroll and its timer brings it back; an opaque one stays.
TEST_F(FeatureSetsForm, ASeeThroughNameHidesWhileThePresentationsScroll) {
  names->Show();
  view->SetFeatureNameTransparency(false);
  view->HideFeatureSetName(true);
  EXPECT_TRUE(names->Visible());
  EXPECT_FALSE(timer->Enabled());
  view->SetFeatureNameTransparency(true);
  view->HideFeatureSetName(true);
  EXPECT_FALSE(names->Visible());
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(view->NameShown()) << "about to show again";
}

} // namespace
