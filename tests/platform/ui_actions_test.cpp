// What a control or menu item linked to an action takes from it: everything when linked, afterwards only what
// changed, so that what the program gave the control since (an edition hiding a button) stays.
#include "UiTestEnvironment.h"

#include "platform/ui/Actions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionLink, ALinkedControlTakesOnlyWhatChanged) {
  TAction action(nullptr);
  action.SetCaption("Animations");
  action.SetHint("Animation panel on/off");
  TPanel button(nullptr);
  TMenuItem item(nullptr);
  button.SetAction(&action);
  item.SetAction(&action);
  EXPECT_EQ(button.Caption(), "Animations");
  EXPECT_EQ(item.Hint(), "Animation panel on/off");

  // The edition hides the button and the menu item; the action stays visible.
  button.SetVisible(false);
  item.SetVisible(false);
  action.SetChecked(true);
  action.SetCaption("Animation");
  action.SetHint("Animations");
  action.SetEnabled(false);
  EXPECT_FALSE(button.Visible()) << "a change of the checked state, caption, hint or enabling shows it again";
  EXPECT_FALSE(item.Visible());
  EXPECT_EQ(button.Caption(), "Animation");
  EXPECT_EQ(button.Hint(), "Animations");
  EXPECT_FALSE(button.Enabled());
  EXPECT_TRUE(item.Checked());
  EXPECT_FALSE(item.Enabled());

  // The action's own visibility still reaches them, both ways.
  action.SetVisible(false);
  action.SetVisible(true);
  EXPECT_TRUE(button.Visible());
  EXPECT_TRUE(item.Visible());

  // Linked anew, the control takes everything again.
  button.SetEnabled(true);
  button.SetAction(nullptr);
  button.SetAction(&action);
  EXPECT_FALSE(button.Enabled());
}

} // namespace
