// The options dialog on the built-in definitions, offscreen, with a callback that records its calls.
#include "tests/platform/TempHome.h"
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/regconfig/RegConfig.h"
#include "foundation/xml/XMLModel.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/dialogs/MessageBox.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/SarnOptionsDlg.h"
#include "uikit/options/VelmoraOptions.h"

#include <QCursor>
#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <algorithm>
#include <QTimer>
#include <stdexcept>

namespace {

// Registry key the remembered page is kept under.
const QString kKey = "\\Software\\Norvane\\OptionDlgTest";

// Shows the options dialog on the built-in definitions. Each callback call is recorded as the
// command plus "@dialog" or "@nil", and onCall may react to it.
class OptionDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // System metrics are fixed so that layout sizes are the same on every machine. TearDown
    // removes the overrides again.
    for (auto [metric, value] : {std::pair{SM_CXVSCROLL, 16}, std::pair{SM_CYHSCROLL, 16}, std::pair{SM_CXEDGE, 2},
                                 std::pair{SM_CXMENUCHECK, 15}, std::pair{SM_CXFOCUSBORDER, 1}})
      OverrideSystemMetric(metric, value);
    od.xmlDefinition()->XMLFromString(TVelmoraOptions::Definitions());
    od.SetImagePanel(pictures.fpOptionImages);
    // The second argument is null when a command runs without the dialog, as for commands run
    // while values are being shown.
    od.SetCallBack([this](const QString& command, TForm* dialog, TSarnOptionsDlg*) {
      calls << command + (dialog ? "@dialog" : "@nil");
      if (onCall) onCall(command);
    });
  }
  void TearDown() override {
    // Frees the dialog a test opened, unless the test already set dlg to null.
    Free(dlg);
    for (int metric : {SM_CXVSCROLL, SM_CYHSCROLL, SM_CXEDGE, SM_CXMENUCHECK, SM_CXFOCUSBORDER})
      OverrideSystemMetric(metric, std::nullopt);
  }

  // The dialog shown at width x 600 on the page of that title.
  TOptionDlg& Open(const QString& page = {}, int width = 800) {
    dlg = new TOptionDlg(&od);
    dlg->Show();
    // As wide as asked once shown, also where the test's screen is narrower (showing fits it to the screen).
    dlg->SetBounds(0, 0, width, 600);
    if (!page.isEmpty()) Select(page);
    return *dlg;
  }
  void Select(const QString& page) {
    // A missing title gives −1, and the ASSERT then ends only this helper, reported against the
    // page name.
    const int index = static_cast<int>(dlg->tvMain->Items().indexOf(page));
    ASSERT_GE(index, 0) << page.toStdString();
    dlg->tvMain->SetItemIndex(index);
  }
  // Searches the page area depth first, ignoring case, and stops at the first match. A name that
  // matches with the wrong type yields null and fails the EXPECT.
  template <class T> T* Control(const QString& name) {
    T* found = nullptr;
    std::function<void(TWinControl*)> walk = [&](TWinControl* c) {
      for (int i = 0; i < c->ControlCount() && !found; ++i) {
        if (c->Controls(i)->Name().compare(name, Qt::CaseInsensitive) == 0) found = dynamic_cast<T*>(c->Controls(i));
        if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i))) walk(w);
      }
    };
    walk(dlg->sbMain);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // The page's shortcut actions.
  QList<TAction*> PageActions() const {
    QList<TAction*> out;
    for (int i = 0; i < dlg->alOptions->ActionCount(); ++i)
      if (dlg->alOptions->Actions(i)->Category().isEmpty()) out << dlg->alOptions->Actions(i);
    return out;
  }

  // Declared before od, so the images od uses outlive it.
  TVelmoraOptions pictures{nullptr};
  TSarnOptionsDlg od;
  TOptionDlg* dlg = nullptr;
  QStringList calls;
  std::function<void(const QString&)> onCall;
};

} // namespace

// Each radio button is named after its group's option plus its own value. Checking one stores that
// value in the group option, and refreshing sets the checks from the stored value.
TEST_F(OptionDialog, RadioButtonsStoreTheirOwnValueInTheirGroupsOption) {
  Open("Updates");
  auto* ask = Control<TRadioButton>("InstallUpdates_Ask");
  auto* close = Control<TRadioButton>("InstallUpdates_Close");
  EXPECT_TRUE(close->Checked()) << "the default is Close";
  EXPECT_FALSE(ask->Checked());

  ask->SetChecked(true);
  EXPECT_EQ(od.GetStringValue("InstallUpdates"), "Ask");
  EXPECT_FALSE(close->Checked());

  od.SetStringValue("InstallUpdates", "Close");
  dlg->RefreshPageValues(dlg->sbMain);
  EXPECT_TRUE(close->Checked());
  EXPECT_FALSE(ask->Checked());
  EXPECT_EQ(od.GetStringValue("InstallUpdates"), "Close");
}

TEST_F(OptionDialog, EnabledByAnOptionsTextDifferingFromAValue) {
  Open("View - Text and Icons");
  auto* position = Control<TRadioGroup>("TextOnMovieTextPosition");
  // The position group is disabled only while the line count reads "0". An empty count still
  // enables it.
  for (auto [lines, enabled] : {std::pair{"0", false}, std::pair{"2", true}, std::pair{"", true}}) {
    od.SetStringValue("TextOnMovieTextLines", lines);
    dlg->CheckEnabling(dlg->sbMain);
    EXPECT_EQ(position->Enabled(), enabled) << lines;
  }
}

// Commands run for user changes only. While the dialog shows stored values, only the "!" commands
// run, and they get no dialog. optionChangeCounter suppresses nested changes and returns to 0
// afterwards.
TEST_F(OptionDialog, CommandsRunForUserChangesOnlyAndBangCommandsWhileValuesAreShown) {
  od.SetIntgerValue("TextOnIconFontSize", 12);
  od.SetIntgerValue("ScreenVCompress", 3);
  TOptionDlg& d = Open();
  calls.clear();
  Select("Hidden");
  // Showing the page moves both track bars from their minimum to the stored values: only their "!"
  // commands run, without the dialog.
  EXPECT_EQ(calls, QStringList({"TextOnIconFontSize@nil", "ScreenVCompress@nil"}));
  EXPECT_EQ(d.optionChangeCounter, 0);

  // A user change runs its command with the dialog; the callback's own change of another control
  // arrives nested and runs none.
  calls.clear();
  auto* lines = Control<TUpDown>("udTextOnMovieTextLines");
  auto* fontSize = Control<TTrackBar>("TextOnIconFontSize");
  onCall = [&](const QString& command) {
    if (command == "TextOnIconFontSize") fontSize->SetPosition(fontSize->Position() + 1);
  };
  // The callback's nested change raises 15 to 16. That value is stored, but its command does not
  // run again.
  fontSize->SetPosition(15);
  EXPECT_EQ(calls, QStringList({"TextOnIconFontSize@dialog"}));
  EXPECT_EQ(od.GetIntgerValue("TextOnIconFontSize"), 16);
  calls.clear();
  onCall = nullptr;
  // One step down from the shown value stores "1". The up-down's command is recorded as "null".
  lines->Step(TUDBtnType::btPrev);
  EXPECT_EQ(calls, QStringList({"null@dialog"}));
  EXPECT_EQ(od.GetStringValue("TextOnMovieTextLines"), "1");

  // A command that raises leaves the counter as it was: the next change runs its command again.
  onCall = [](const QString&) { throw std::runtime_error("command failed"); };
  EXPECT_THROW(fontSize->SetPosition(18), std::runtime_error);
  EXPECT_EQ(d.optionChangeCounter, 0);
  onCall = nullptr;
  calls.clear();
  fontSize->SetPosition(19);
  EXPECT_EQ(calls, QStringList({"TextOnIconFontSize@dialog"}));
}

// An up-down edit takes its text clamped to the range 0 to 4: "9" gives 4 and "-2" gives 0. Text
// that is not a number gives the minimum, 0.
TEST_F(OptionDialog, UpDownEditTakesItsTextClampedOrTheMinimum) {
  Open("Hidden");
  auto* edit = Control<TEdit>("eTextOnMovieTextLines");
  for (auto [text, value] : {std::pair{"3", "3"}, std::pair{"9", "4"}, std::pair{"-2", "0"}, std::pair{"x", "0"}}) {
    edit->SetText(text);
    dlg->optionChangeUpDownEdit(edit);
    EXPECT_EQ(od.GetStringValue("TextOnMovieTextLines"), value) << text;
  }
  // An edit without its up-down changes nothing.
  auto* lone = new TEdit(dlg->sbMain);
  lone->SetName("eNoSuchOption");
  lone->SetText("2");
  dlg->optionChangeUpDownEdit(lone);
  EXPECT_EQ(od.GetStringValue("TextOnMovieTextLines"), "0");
}

// Each page builds shortcut actions for its captions' accelerators. When two controls claim a key,
// the first built keeps it.
TEST_F(OptionDialog, ShortcutsBelongToTheShownPageAndTheFirstOfAKeyWins) {
  Open("Updates");
  QStringList keys;
  for (TAction* a : PageActions())
    keys << ShortCutToText(a->GetShortCut());
  keys.sort();
  // Alt+C names a radio button and, later, a button: the radio button keeps the key.
  EXPECT_EQ(keys, QStringList({"Alt+A", "Alt+C", "Alt+D", "Alt+R", "Alt+U"}));
  for (TAction* a : PageActions())
    if (ShortCutToText(a->GetShortCut()) == "Alt+C") {
      // An action's Tag holds the control it acts on.
      EXPECT_EQ(reinterpret_cast<TControl*>(a->Tag()), Control<TRadioButton>("InstallUpdates_Close"));
    }
  auto* ask = Control<TRadioButton>("InstallUpdates_Ask");
  for (TAction* a : PageActions())
    if (ShortCutToText(a->GetShortCut()) == "Alt+A") a->Execute();
  EXPECT_TRUE(ask->Checked());
  EXPECT_EQ(od.GetStringValue("InstallUpdates"), "Ask");

  Select("Warnings");
  Select("Advanced");
  // After switching pages, every shortcut still targets a control under the page area, so none is
  // left over from an earlier page.
  for (TAction* a : PageActions()) {
    auto* target = reinterpret_cast<TControl*>(a->Tag());
    bool onPage = false;
    for (TControl* c = target; c; c = c->Parent())
      onPage = onPage || c == dlg->sbMain;
    EXPECT_TRUE(onPage) << ShortCutToText(a->GetShortCut()).toStdString();
  }
  EXPECT_EQ(dlg->alOptions->ActionCount() - PageActions().size(), 2) << "aOK and aCancel stay";
}

// Rich text is read-only, borderless and sized to show all of its content. A link opens a plain
// message box with the link as text, markup included.
TEST_F(OptionDialog, RichTextShowsAllOfItselfAndALinkShowsItsTextInAPlainBox) {
  Open("Usage Tracking");
  auto* text = Control<TRichEdit>("TrackingDesc");
  EXPECT_TRUE(text->ReadOnly());
  EXPECT_EQ(text->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_TRUE(text->ParentColor());
  EXPECT_GT(text->Height(), 0);
  // The height equals the content height at this width, so the text never scrolls.
  EXPECT_EQ(text->Height(), text->ContentHeight(text->Width()));
  EXPECT_LE(text->Left() + text->Width() + dlg->tvMain->Left(), dlg->sbMain->ClientWidth());

  QStringList boxes;
  // The hook is saved and restored so later tests get the normal message box.
  const auto saved = MessageBoxHook;
  MessageBoxHook = [&](const QString& title, const QString& body) {
    boxes << title + ": " + body;
    // The box is modal: it is answered once it shows.
    QTimer::singleShot(0, [] {
      for (int i = 0; i < Screen()->FormCount(); ++i)
        if (auto* box = dynamic_cast<TMessageBox*>(Screen()->Forms(i)); box && box->IsModal())
          box->SetModalResult(mrOk);
    });
  };
  text->OnURLEvent(text, "https://velmora.example/<b>usage</b>");
  MessageBoxHook = saved;
  EXPECT_EQ(boxes, QStringList({"Hot Text: https://velmora.example/<b>usage</b>"}));
}

TEST_F(OptionDialog, ThePageTimerRunsThePagesCommandAndTheWheelScrollsByLines) {
  Open("Date/Time Format");
  ASSERT_TRUE(dlg->tTimer->Enabled());
  // The interval is 1000 ms for a page that has a timer.
  EXPECT_EQ(dlg->tTimer->Interval(), 1000u);
  calls.clear();
  // The handler is called directly instead of waiting a second. It runs the page's command with
  // the dialog.
  dlg->tTimerTimer(dlg->tTimer);
  EXPECT_EQ(calls, QStringList({"fDateTime@dialog"}));

  Select("Hidden");
  EXPECT_FALSE(dlg->tTimer->Enabled()) << "a page without a timer stops it";
  // The scroll bar shows only after layout, so the events are processed until it does.
  ASSERT_TRUE(ProcessUntil([&] { return dlg->sbMain->VertScrollBarVisible(); }));
  bool handled = false;
  dlg->sbMain->OnMouseWheelDown(dlg->sbMain, 0, QPoint(), handled);
  dlg->sbMain->OnMouseWheelDown(dlg->sbMain, 0, QPoint(), handled);
  EXPECT_TRUE(handled);
  // Each wheel notch scrolls by one Increment, so two notches give two Increments.
  EXPECT_EQ(dlg->sbMain->VertScrollPosition(), 2 * dlg->sbMain->Increment());
  dlg->sbMain->OnMouseWheelUp(dlg->sbMain, 0, QPoint(), handled);
  EXPECT_EQ(dlg->sbMain->VertScrollPosition(), dlg->sbMain->Increment());
  // Every page opens at its top, whatever the page before was scrolled to.
  for (const QString& page : dlg->tvMain->Items()) {
    if (page == "Hidden") continue;
    Select(page);
    EXPECT_EQ(dlg->sbMain->VertScrollPosition(), 0) << page.toStdString();
    Select("Hidden");
    EXPECT_EQ(dlg->sbMain->VertScrollPosition(), 0) << "after " << page.toStdString();
    dlg->sbMain->OnMouseWheelDown(dlg->sbMain, 0, QPoint(), handled);
  }
}

TEST_F(OptionDialog, ExecuteKeepsTheDialogsEditsOnOkAndUndoesThemOnCancel) {
  InstallOptionDialog();
  const auto run = [&](bool ok) {
    QTimer::singleShot(0, [&, ok] {
      // The shown dialog is od's last component, found while Execute's modal loop runs.
      auto* d = dynamic_cast<TOptionDlg*>(od.Components(od.ComponentCount() - 1));
      ASSERT_NE(d, nullptr);
      ASSERT_TRUE(d->IsModal());
      dlg = d;
      Select("Updates");
      Control<TCheckBox>("CheckUpdates")->SetChecked(false);
      // dlg is cleared before the click, because Execute frees the dialog and TearDown must not
      // free it again.
      dlg = nullptr;
      (ok ? d->bOK : d->bCancel)->Click();
    });
    return od.Execute();
  };
  EXPECT_FALSE(run(false));
  // Cancel undid the unchecking, and OK below keeps it.
  EXPECT_TRUE(od.GetBooleanValue("CheckUpdates"));
  EXPECT_TRUE(run(true));
  EXPECT_FALSE(od.GetBooleanValue("CheckUpdates"));
  EXPECT_EQ(od.ComponentCount(), 0) << "the dialog is freed";
  TSarnOptionsDlg::SetDialogRunner({});
}

TEST_F(OptionDialog, TheLastPageAndPlaceAreRememberedInTheSettings) {
  TempHome home;
  TRegConfig rc;
  rc.SetKeyBase(kKey);
  od.SetRegConfig(&rc);
  // The page title stored under "OptionsDlgPage" picks the page shown on opening, and closing
  // stores the current one.
  rc.SetString("OptionsDlgPage", "Warnings");
  Open();
  EXPECT_EQ(dlg->tvMain->Items().value(dlg->tvMain->ItemIndex()), "Warnings");
  Select("Language");
  dlg->Close();
  EXPECT_EQ(rc.GetString("OptionsDlgPage"), "Language");
  // The dialog is freed and dlg is set to null together, so TearDown frees nothing twice.
  Free(std::exchange(dlg, nullptr));

  rc.SetString("OptionsDlgPage", "No such page");
  Open();
  // An unknown stored title opens the first page.
  EXPECT_EQ(dlg->tvMain->ItemIndex(), 0);
  // rc is local to this test, so od must drop it before it goes out of scope.
  od.SetRegConfig(nullptr);
}

TEST_F(OptionDialog, APageTallerThanTheScreenScrollsDownBesideTheBarNeverSideways) {
  Open("Hidden");
  ASSERT_TRUE(ProcessUntil([&] { return dlg->sbMain->VertScrollBarVisible(); }));
  EXPECT_FALSE(dlg->sbMain->HorzScrollBarVisible());
}

TEST_F(OptionDialog, TheCornerResizesNoSmallerThanTheMinimumAndRewrapsThePage) {
  // Wider than the widest page, so that there is room to make it narrower.
  TOptionDlg& d = Open("Updates", 1200);
  // The description label wraps to the page width, so a narrower dialog makes it narrower.
  auto* text = Control<TLabel>("CheckUpdatesTitleDesc");
  const int wrappedWidth = text->Width();
  const QSize minimum(d.Constraints()->MinWidth(), d.Constraints()->MinHeight());
  ASSERT_GT(minimum.width(), 0);
  QCursor::setPos(700, 500);
  // The cursor moves asynchronously, so the test waits until it reports the new place.
  ASSERT_TRUE(ProcessUntil([] { return QCursor::pos() == QPoint(700, 500); }));
  d.lSizeCorner->OnMouseDown(d.lSizeCorner, TMouseButton::mbLeft, 0, 0, 0);
  QCursor::setPos(700 - 2000, 500 - 2000);
  // A drag far past the minimum up and to the left.
  ASSERT_TRUE(ProcessUntil([] { return QCursor::pos() == QPoint(-1300, -1500); }));
  d.lSizeCorner->OnMouseMove(d.lSizeCorner, 0, 0, 0);
  // At the minimum, plus a scroll bar's breadth while the page area shows one.
  EXPECT_GE(d.Width(), minimum.width());
  EXPECT_LE(d.Width(), minimum.width() + 16);
  EXPECT_GE(d.Height(), minimum.height());
  EXPECT_LE(d.Height(), minimum.height() + 16);
  d.lSizeCorner->OnMouseUp(d.lSizeCorner, TMouseButton::mbLeft, 0, 0, 0);
  // The label is looked up again after the release rather than reusing the earlier pointer.
  text = Control<TLabel>("CheckUpdatesTitleDesc");
  EXPECT_LT(text->Width(), wrappedWidth);
  EXPECT_GT(text->Height(), 0);
}

TEST_F(OptionDialog, TheDialogKeepsOneWidthFromPageToPage) {
  // Opened narrower than any page: the dialog grows once, to the widest page, and keeps that width on every
  // page, forwards and back.
  Open({}, 300);
  // The width and minimum width taken after opening at 300 are the ones every page must keep.
  const int width = dlg->Width(), minimum = dlg->Constraints()->MinWidth();
  EXPECT_GT(width, 300);
  const QStringList pages = dlg->tvMain->Items();
  ASSERT_GT(pages.size(), 2);
  QStringList back = pages;
  std::reverse(back.begin(), back.end());
  for (const QString& page : pages + back) {
    Select(page);
    EXPECT_EQ(dlg->Width(), width) << page.toStdString();
    EXPECT_EQ(dlg->Constraints()->MinWidth(), minimum) << page.toStdString();
  }
}

// No two visible controls of a page overlap, except a track bar with its labels and a control
// brought to the front. Every control also ends within the extent the page build reports.
TEST_F(OptionDialog, EveryPageIsBuiltWithoutOverlapsWithinItsExtent) {
  Open();
  // Allowed to overlap: a track bar's captions, which sit on the blank bottom of its standard height, and
  // a control the definitions bring to the front of another (Flow "OnTop", ZOrder "Top").
  const auto onTop = [](TControl* c) {
    const TXMLElement* e = OptionElementOf(c);
    return e && (e->GetAttribute("Flow").compare("OnTop", Qt::CaseInsensitive) == 0 ||
                 e->GetAttribute("ZOrder").compare("Top", Qt::CaseInsensitive) == 0);
  };
  const auto meantToOverlap = [&](TControl* a, TControl* b) {
    return onTop(a) || onTop(b) || (dynamic_cast<TTrackBar*>(a) && dynamic_cast<TLabel*>(b)) ||
           (dynamic_cast<TTrackBar*>(b) && dynamic_cast<TLabel*>(a));
  };
  for (const QString& page : dlg->tvMain->Items()) {
    Select(page);
    std::function<void(TWinControl*)> noOverlaps = [&](TWinControl* container) {
      for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* a = container->Controls(i);
        // Bevels are decoration and may lie under other controls.
        if (!a->Visible() || dynamic_cast<TBevel*>(a)) continue;
        for (int j = i + 1; j < container->ControlCount(); ++j) {
          TControl* b = container->Controls(j);
          if (!b->Visible() || dynamic_cast<TBevel*>(b) || meantToOverlap(a, b)) continue;
          EXPECT_FALSE(a->BoundsRect().intersects(b->BoundsRect()))
              << page.toStdString() << ": " << a->Name().toStdString() << " and " << b->Name().toStdString();
        }
        // Controls inside a panel are checked against each other too.
        if (auto* panel = dynamic_cast<TPanel*>(a)) noOverlaps(panel);
      }
    };
    noOverlaps(dlg->sbMain);

    // The same page built into a panel as wide as the page area: its extent holds every control that
    // counts towards it.
    auto* copy = new TPanel(dlg);
    copy->SetWidth(dlg->sbMain->ClientWidth());
    // ProcessPageControls builds the page into the given panel and answers the size its controls
    // take.
    const QSize extent = dlg->ProcessPageControls(copy, TSarnOptionsDlg::PageFromXML(od.xmlDefinition(), page));
    for (int i = 0; i < copy->ControlCount(); ++i) {
      TControl* c = copy->Controls(i);
      // Right-anchored controls, images and bevels are skipped, as they do not count towards the
      // extent.
      if (c->Anchors() & akRight || dynamic_cast<TImage*>(c) || dynamic_cast<TBevel*>(c)) continue;
      EXPECT_LE(c->Left() + c->Width(), extent.width()) << page.toStdString() << ": " << c->Name().toStdString();
    }
    // The copy is freed through the dialog, which built the controls in it.
    dlg->FreeBuilt(copy);
  }
}

TEST_F(OptionDialog, RadioGroupChoicesEachGetTheirWidthEvenlySpaced) {
  Open();
  // Where each group's choices sit, by their texts: groups with the same texts are laid out alike.
  QMap<QStringList, QList<int>> lefts;
  for (const QString& page : dlg->tvMain->Items()) {
    Select(page);
    std::function<void(TWinControl*)> walk = [&](TWinControl* container) {
      for (int i = 0; i < container->ControlCount(); ++i) {
        if (auto* w = dynamic_cast<TWinControl*>(container->Controls(i))) walk(w);
        auto* group = dynamic_cast<TRadioGroup*>(container->Controls(i));
        if (!group) continue;
        auto* box = WidgetOf<QGroupBox>(group);
        ASSERT_NE(box, nullptr);
        const QList<QRadioButton*> buttons = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        // Buttons added to a shown group show, and are laid out, once the events are processed.
        ASSERT_TRUE(ProcessUntil([&] {
          return std::all_of(buttons.begin(), buttons.end(), [](QRadioButton* b) { return b->isVisible(); });
        }));
        // Forces the layout now so that button geometry is current.
        box->layout()->activate();
        ASSERT_EQ(buttons.size(), group->Items().size());
        const std::string where = (page + ": " + group->Name()).toStdString();
        QList<int> x;
        for (int b = 0; b < buttons.size(); ++b) {
          QRadioButton* button = buttons[b];
          // The whole choice shows within the group: the mark, its gap and the text.
          EXPECT_GE(button->width(), button->sizeHint().width()) << where << " " << b;
          EXPECT_TRUE(box->contentsRect().contains(button->geometry())) << where << " " << b;
          x << button->x();
          // The gap is checked only between neighbours on the same row.
          if (b + 1 == buttons.size() || buttons[b + 1]->y() != button->y()) continue;
          // The text ends a gap before the next choice's mark.
          QStyleOptionButton option;
          option.initFrom(button);
          option.text = button->text();
          const QRect contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
          // Where the text ends: the button's left, plus the offset of its contents, plus the
          // text's advance.
          const int textRight = button->x() + contents.left() + button->fontMetrics().horizontalAdvance(button->text());
          const QRect nextMark =
              buttons[b + 1]->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, buttons[b + 1]);
          // At least 6 pixels between one choice's text and the next choice's mark.
          EXPECT_GE(buttons[b + 1]->x() + nextMark.left() - textRight, 6) << where << " " << b;
        }
        // The choices of a row are evenly spaced.
        for (int b = 2; b < buttons.size(); ++b)
          if (buttons[b]->y() == buttons[b - 2]->y()) {
            EXPECT_EQ(x[b] - x[b - 1], x[b - 1] - x[b - 2]) << where << " " << b;
          }
        // Multi-column groups with identical items, wherever they appear, must place their choices
        // at identical lefts.
        if (group->Columns() > 1) {
          const auto seen = lefts.constFind(group->Items());
          if (seen != lefts.cend()) {
            EXPECT_EQ(*seen, x) << where;
          }
          lefts.insert(group->Items(), x);
        }
      }
    };
    walk(dlg->sbMain);
  }
  // The five-speed group was met at least once as a multi-column group.
  EXPECT_TRUE(lefts.contains(QStringList{"Very Slow", "Slow", "Medium", "Fast", "Very fast"}));
}

// In the Standard style, the window is titled from TITLE, has no custom title panel and is
// sizeable. A hidden page is not listed. A disabled heading drops itself and the options after it
// up to the next heading, and a disabled option is dropped. A named BOX opens a frame, and a BOX
// anchored to that name closes it.
TEST_F(OptionDialog, AStandardWindowWithBoxesHiddenPagesAndDisabledSections) {
  od.xmlDefinition()->XMLFromString(R"(<OPTIONDEFINITIONS STYLE="Standard">
<TITLE TITLE="Settings"/>
<PAGES NAME="PAGES">
<PAGE NAME="Secret" TITLE="Secret" HIDDEN="True"/>
<PAGE NAME="Boxes" TITLE="Boxes">
<BOX NAME="Frame" TITLE="Sound"/>
<OPTION NAME="Loud" TYPE="CheckBox" TITLE="Loud" INDENT="10"/>
<OPTION NAME="Level" TYPE="UpDown" VALUE="3" MAX="20" INDENT="10"/>
<BOX ANCHOR="Frame"/>
<HEADING NAME="Off" TITLE="Switched off" DISABLED="True"/>
<OPTION NAME="Gone" TYPE="CheckBox" TITLE="Gone"/>
<HEADING NAME="On" TITLE="Still here"/>
<OPTION NAME="Kept" TYPE="CheckBox" TITLE="Kept"/>
<OPTION NAME="Dropped" TYPE="CheckBox" TITLE="Dropped" DISABLED="TRUE"/>
</PAGE>
</PAGES>
</OPTIONDEFINITIONS>)");
  Open();
  EXPECT_EQ(dlg->Caption(), "Settings");
  EXPECT_FALSE(dlg->pCustomTitle->Visible());
  EXPECT_EQ(dlg->BorderStyle(), TFormBorderStyle::bsSizeable);
  EXPECT_EQ(dlg->tvMain->Items(), QStringList({"Boxes"}));

  QStringList names;
  for (int i = 0; i < dlg->sbMain->ControlCount(); ++i)
    names << dlg->sbMain->Controls(i)->Name();
  // The box's title, unnamed, is brought to the front once the page is built.
  EXPECT_EQ(names, QStringList({"Frame", "Loud", "eLevel", "udLevel", "On", "Kept", ""}));

  // The frame starts at its title's middle and closes 5 beyond what was built in it; the title covers it.
  auto* title = dynamic_cast<TLabel*>(dlg->sbMain->Controls(dlg->sbMain->ControlCount() - 1));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Caption(), "Sound");
  TControl* frame = Control<TControl>("Frame");
  // The frame's top is at the middle of the title's height.
  EXPECT_EQ(frame->Top(), title->Top() + title->Height() / 2);
  for (const char* inside : {"Loud", "udLevel"}) {
    TControl* c = Control<TControl>(inside);
    EXPECT_TRUE(frame->BoundsRect().contains(c->BoundsRect())) << inside;
  }
  // The frame closes 5 beyond the rightmost of the title plus 5 and the controls built inside it.
  int right = title->Left() + title->Width() + 5;
  for (const char* inside : {"Loud", "eLevel", "udLevel"})
    right = std::max(right, Control<TControl>(inside)->Left() + Control<TControl>(inside)->Width());
  EXPECT_EQ(frame->Left() + frame->Width(), right + 5);
  // What follows the closing BOX is placed below the frame.
  EXPECT_GT(Control<TControl>("On")->Top(), frame->Top() + frame->Height());
}
