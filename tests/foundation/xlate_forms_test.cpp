/*
 * Checks how a translator applies a language file to a whole form. Captions, hints, radio items,
 * actions, menu items and dialog titles are looked up by keys built from the form and component
 * names, while some controls keep their base texts, and a locale change translates the form's
 * texts again. Forms created later are translated when shown unless they have their own OnShow
 * handler. Generation mode collects texts instead of translating them. The fixture builds one form
 * tree with the translator owned by the form, so freeing the form frees everything.
 */
#include "foundation/xlate/Xlate.h"
#include "platform/rtl/TextFiles.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/UiTestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates a component under the owner and names it. Only controls get a parent and caption, so for
// lists, menus and dialogs those arguments are ignored and texts are set separately.
template <class T> T* make(TComponent* owner, TWinControl* parent, const QString& name, const QString& caption) {
  auto* c = new T(owner);
  c->SetName(name);
  if constexpr (std::is_base_of_v<TControl, T>) {
    c->SetParent(parent);
    c->SetCaption(caption);
  }
  return c;
}

class XlateFormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Base texts, German and French; fMain.* keys for the form's controls.
    WriteTextFile(dir.filePath("Velmora.ALL.X"), R"(<XLATE>
<ITEM COMPONENT="fMain.fMain" BASE="Main" de-DE="Haupt" fr-FR="Principal"/>
<ITEM COMPONENT="fMain.btnOpen" BASE="Open" de-DE="Offnen" fr-FR="Ouvrir"/>
<ITEM COMPONENT="fMain.btnOpen.Hint" BASE="Opens a file" de-DE="Offnet eine Datei" fr-FR="Ouvre un fichier"/>
<ITEM COMPONENT="fMain.pnlKeep" BASE="Keep" de-DE="Behalten" fr-FR="Garder"/>
<ITEM COMPONENT="fMain.btnInner" BASE="Inner" de-DE="Innen" fr-FR="Dedans"/>
<ITEM COMPONENT="fMain.edtName" BASE="Name" de-DE="Name-DE" fr-FR="Nom"/>
<ITEM COMPONENT="fMain.dtpWhen" BASE="When" de-DE="Wann" fr-FR="Quand"/>
<ITEM COMPONENT="fMain.rgKind" BASE="Movie" de-DE="Film" fr-FR="Film-FR"/>
<ITEM COMPONENT="fMain.alMain" BASE="Play" de-DE="Abspielen" fr-FR="Jouer"/>
<ITEM COMPONENT="fMain.alMain.Hint" BASE="Plays" de-DE="Spielt" fr-FR="Joue"/>
<ITEM COMPONENT="fMain.miClose" BASE="Close" de-DE="Schliessen" fr-FR="Fermer"/>
<ITEM COMPONENT="dlgOpen.Title" BASE="Open a picture" de-DE="Bild offnen" fr-FR="Ouvrir une image"/>
<ITEM COMPONENT="fLater.lblLater" BASE="Later" de-DE="Spater" fr-FR="Plus tard"/>
<ITEM COMPONENT="fOwnShow.lblOwn" BASE="Own" de-DE="Eigen" fr-FR="Propre"/>
</XLATE>)");
    // The form name fMain gives the key prefix used by every entry except the dialog title.
    form = new TForm(nullptr);
    form->SetName("fMain");
    form->SetCaption("Main");
    open = make<TWinControl>(form, form, "btnOpen", "Open");
    open->SetHint("Opens a file");
    keep = make<TWinControl>(form, form, "pnlKeep", "Keep");
    keep->SetTag(99);
    // btnInner is owned by pnlKeep, which has tag 99, not by the form. The expected texts keep
    // both in the base language although the file has entries for them.
    inner = make<TWinControl>(keep, keep, "btnInner", "Inner");
    edit = make<TEdit>(form, form, "edtName", "Name");
    when = make<TDateTimePicker>(form, form, "dtpWhen", "When");
    kind = make<TRadioGroup>(form, form, "rgKind", "");
    kind->SetItems({"Movie", "Picture"});
    actions = make<TActionList>(form, nullptr, "alMain", "");
    play = new TAction(form);
    play->SetName("actPlay");
    play->SetCaption("Play");
    play->SetHint("Plays");
    // The action is named actPlay, yet the expected Abspielen comes from the entry keyed by its
    // list, fMain.alMain.
    play->SetActionList(actions);
    menu = make<TPopupMenu>(form, nullptr, "pmMain", "");
    close = make<TMenuItem>(form, nullptr, "miClose", "");
    close->SetCaption("Close");
    menu->Items()->Add(close);
    // The dialog title's entry is dlgOpen.Title, without the form prefix.
    dialog = make<TOpenDialog>(form, nullptr, "dlgOpen", "");
    dialog->SetTitle("Open a picture");
    xlate = new TXlate(form);
    xlate->SetName("xlMain");
    // The stem is set last, once every component exists.
    xlate->SetXlateFileStem(dir.filePath("Velmora"));
  }
  // Freeing the form frees every component it owns, the translator included.
  void TearDown() override { Free(form); }

  // Same order as the expected lists in the tests below.
  QStringList texts() const {
    return {form->Caption(), open->Caption(),  open->Hint(),    keep->Caption(), inner->Caption(), edit->Caption(),
            when->Caption(), kind->Items()[0], play->Caption(), play->Hint(),    close->Caption(), dialog->Title()};
  }

  QTemporaryDir dir;
  TForm* form;
  TWinControl *open, *keep, *inner;
  TEdit* edit;
  TDateTimePicker* when;
  TRadioGroup* kind;
  TActionList* actions;
  TAction* play;
  TPopupMenu* menu;
  TMenuItem* close;
  TOpenDialog* dialog;
  TXlate* xlate;
};

TEST_F(XlateFormsTest, TranslatesTheTreeInPlaceAndKeepsExclusions) {
  xlate->SetLocale("de-DE");
  xlate->Xlate(form);
  // The edit, the date picker, the tag-99 panel and its child keep their base texts; everything
  // else takes its de-DE value.
  const QStringList expected{"Haupt", "Offnen", "Offnet eine Datei", "Keep",   "Inner",      "Name",
                             "When",  "Film",   "Abspielen",         "Spielt", "Schliessen", "Bild offnen"};
  EXPECT_EQ(texts(), expected);
}

TEST_F(XlateFormsTest, SwitchingTheLocaleTwiceLeavesTheSecondLanguage) {
  xlate->SetLocale("de-DE");
  xlate->Xlate(form);
  // The form was translated once, so each later SetLocale translates it again. After three
  // switches it must show French throughout, not a mix of languages.
  xlate->SetLocale("fr-FR");
  xlate->SetLocale("de-DE");
  xlate->SetLocale("fr-FR");
  const QStringList expected{
      "Principal", "Ouvrir", "Ouvre un fichier", "Keep", "Inner", "Name", "When", "Film-FR", "Jouer",
      "Joue",      "Fermer", "Ouvrir une image"};
  EXPECT_EQ(texts(), expected);
  xlate->SetLocale("en-GB"); // no translations: the base texts come back
  const QStringList base{"Main", "Open",  "Opens a file", "Keep",  "Inner", "Name",
                         "When", "Movie", "Play",         "Plays", "Close", "Open a picture"};
  EXPECT_EQ(texts(), base);
}

TEST_F(XlateFormsTest, FormsMadeLaterAreTranslatedWhenShown) {
  xlate->SetLocale("de-DE");
  // Both forms are owned by the application, not by the fixture's form, and neither is passed to
  // Xlate directly.
  auto* later = new TForm(Application());
  later->SetName("fLater");
  auto* label = make<TWinControl>(later, later, "lblLater", "Later");
  auto* own = new TForm(Application());
  own->SetName("fOwnShow");
  auto* ownLabel = make<TWinControl>(own, own, "lblOwn", "Own");
  bool ownShown = false;
  own->OnShow = [&](TObject*) { ownShown = true; };

  // Showing the forms is what triggers their translation.
  later->Show();
  own->Show();
  EXPECT_EQ(label->Caption(), "Spater");
  EXPECT_EQ(ownLabel->Caption(), "Own"); // a form with its own OnShow translates itself
  EXPECT_TRUE(ownShown);

  // A remembered form follows a change of locale; a freed one is forgotten.
  xlate->SetLocale("fr-FR");
  EXPECT_EQ(label->Caption(), "Plus tard");
  // The next SetLocale runs with this form already freed, so the translator must no longer hold
  // it.
  Free(later);
  xlate->SetLocale("de-DE");
  Free(own);
}

TEST_F(XlateFormsTest, GenerationModeCollectsFormTextsButNotExcludedCaptions) {
  // In generation mode, Xlate collects the form's texts instead of translating them.
  xlate->genMode = true;
  xlate->Xlate(form);
  xlate->ExcludeCaption(open);
  // The count is taken after the exclusion, so an equal count after the second pass shows that the
  // excluded caption is not collected again.
  const int count = xlate->XlateCount();
  xlate->Xlate(form);
  EXPECT_EQ(xlate->XlateCount(), count);
  EXPECT_EQ(xlate->Retrieve("fMain.btnOpen", "?"), "?"); // forgotten, and asked again only for the hint
  EXPECT_EQ(xlate->Retrieve("fMain.btnOpen.Hint", "?"), "Opens a file");
}

} // namespace
