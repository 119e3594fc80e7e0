// Clones that cannot silently forget. Every control class that can be cloned is cloned with each property and
// event handler a clone must carry set away from the class's default, and the clone is compared with its source.
// A second test reads the classes' declarations: a public setter or event that has no row here (nor a reason to
// stay behind) fails it, so a new property cannot be left out of CopyFrom unnoticed.
#include "tests/platform/UiTestEnvironment.h"

#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/ui/Actions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/graphics/Bitmap.h"
#include "uikit/controls/DragPanel.h"
#include "uikit/controls/SarnAAShape.h"
#include "uikit/controls/SarnImage.h"
#include "uikit/controls/SarnLabel.h"
#include "uikit/controls/SarnPanel.h"
#include "uikit/controls/SarnTracker.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <typeinfo>

namespace {

// The same text is the TControl Text row's value and the second item of the TComboBox Items row,
// so selecting item 1 leaves the box's text where the Text row put it.
const QString kText = QStringLiteral("Molars");
// Shared by the Hint row and the world's action, so linking the action does not move Hint back.
const QString kHint = QStringLiteral("Shows the molars");

// What the rows share: the owner of sources and clones, the components a property may point at, and the
// handler every event row installs, which counts its calls.
struct TWorld {
  TWorld() {
    // Linking an action pushes its caption, hint, enabled and visible state onto the control: the same values
    // the rows give the control.
    action->SetCaption(kText);
    action->SetHint(kHint);
    // Enabled and Visible go to false, the same values the TControl rows set, so the action's push
    // keeps the source off its defaults in the same direction.
    action->SetEnabled(false);
    action->SetVisible(false);
    action->SetChecked(true);
  }
  // Declared before menu, action and backdrop, so it is constructed first and their initializers
  // can name it as owner. Each test's sources are also made with it as owner.
  TForm owner{nullptr};
  TPopupMenu* menu = new TPopupMenu(&owner);
  TAction* action = new TAction(&owner);
  TPanel* backdrop = new TPanel(&owner);
  // Incremented by every handler Arm installs; IsWorldHandler reads it before and after one call.
  // It is shared by all event rows of one world.
  int calls = 0;
};

// One checked property or event. AppliesTo picks the controls that have it, Set moves a source's
// value away from its default, and Same compares two controls.
struct TRow {
  QString Name; // the property (its setter's name without "Set") or the event
  // Always Is<C> for the row's class, so a base-class row also applies to every class derived from
  // it.
  std::function<bool(TComponent*)> AppliesTo;
  std::function<void(TComponent*, TWorld&)> Set;
  // The two agree in this property; for an event: both hold the world's handler, or neither does.
  std::function<bool(TComponent*, TComponent*, TWorld&)> Same;
};

// A dynamic cast test; the first test only calls a row's Set and Same on controls of a class for
// which AppliesTo returned true.
template <class C> bool Is(TComponent* c) {
  return dynamic_cast<C*>(c) != nullptr;
}
// Returns null for a control of another class, which is why rows reach it only through AppliesTo.
template <class C> C* As(TComponent* c) {
  return dynamic_cast<C*>(c);
}

// Setter and Getter may be member-function pointers, called through std::invoke. Value is captured
// by copy and passed on each Set. Same compares the getter's results with ==, so the result type
// needs that operator.
template <class C, class S, class G, class V> TRow Prop(const char* Name, S Setter, G Getter, V Value) {
  return {Name, Is<C>, [=](TComponent* c, TWorld&) { std::invoke(Setter, As<C>(c), Value); },
          [=](TComponent* a, TComponent* b, TWorld&) {
            // Applied to the fresh control and the source, then to the clone and the source.
            return std::invoke(Getter, As<C>(a)) == std::invoke(Getter, As<C>(b));
          }};
}

// A flag set to the other side of its default in a fresh control of the same class.
template <class C, class S, class G> TRow Flip(const char* Name, S Setter, G Getter) {
  // Instead of a fixed value, reads the flag from a throwaway instance of the control's own
  // runtime class. A subclass that changes a default therefore still gets the opposite value; for
  // example, if a fresh TLabel's AutoSize reads true, Set writes false.
  return {Name, Is<C>,
          [=](TComponent* c, TWorld&) {
            // Created with no owner, so it is freed here rather than by the world's owner.
            TComponent* fresh = c->NewInstance(nullptr);
            const bool value = !std::invoke(Getter, As<C>(fresh));
            // Freed before the setter runs; only the boolean was needed from it.
            Free(fresh);
            // Sets the source only; the fresh control compared later is another instance.
            std::invoke(Setter, As<C>(c), value);
          },
          [=](TComponent* a, TComponent* b, TWorld&) {
            return std::invoke(Getter, As<C>(a)) == std::invoke(Getter, As<C>(b));
          }};
}

// For properties that are objects or groups of values: the row takes typed Set and Same callbacks,
// and the wrappers below cast the components to C.
template <class C>
TRow Custom(const char* Name, std::function<void(C*, TWorld&)> Set, std::function<bool(C*, C*, TWorld&)> Same) {
  // The world is passed through so that callbacks can point at its menu, action or backdrop.
  return {Name, Is<C>, [=](TComponent* c, TWorld& w) { Set(As<C>(c), w); },
          [=](TComponent* a, TComponent* b, TWorld& w) { return Same(As<C>(a), As<C>(b), w); }};
}

// Handler must be a std::function field. The installed handler captures the counter by reference,
// so calls made through the source or the clone both count in the same world.
template <class R, class... A> void Arm(std::function<R(A...)>& Handler, int& Calls) {
  Handler = [&Calls](A...) {
    ++Calls;
    // Value-initialized, so one template serves every signature: void, bool, numbers or pointers.
    return R();
  };
}

// True when Handler is the world's: calling it counts one call.
template <class R, class... A> bool IsWorldHandler(const std::function<R(A...)>& Handler, int& Calls) {
  // An empty function is not the world's handler, so two empty handlers count as agreeing in
  // Event's Same.
  if (!Handler) return false;
  const int before = Calls;
  // Every argument is a default-constructed local of the parameter's decayed type, so reference
  // parameters bind to these locals. The world's handler ignores them.
  std::tuple<std::decay_t<A>...> args{};
  std::apply([&](auto&... a) { Handler(a...); }, args);
  // Exactly one more call means the handler counted into this world.
  return Calls == before + 1;
}

// Member is a pointer to a public std::function field of C. Set arms it on the source, and Same
// asks whether both sides hold the world's handler or neither does.
template <class C, class F> TRow Event(const char* Name, F C::*Member) {
  return {Name, Is<C>, [=](TComponent* c, TWorld& w) { Arm(As<C>(c)->*Member, w.calls); },
          [=](TComponent* a, TComponent* b, TWorld& w) {
            // A fresh control's handler is empty, so against an armed source this is false, as the
            // default check in the first test expects.
            return IsWorldHandler(As<C>(a)->*Member, w.calls) == IsWorldHandler(As<C>(b)->*Member, w.calls);
          }};
}

// Two pictures agree when both lack a graphic, or when both have one of the same width and height.
// Pixels are not compared, so the rows rely on sizes that differ from an empty picture's: 7 by 5,
// and 360 by 90.
bool SameGraphic(const TPicture* a, const TPicture* b) {
  const TGraphic* ga = a->Graphic();
  const TGraphic* gb = b->Graphic();
  // One side with a graphic and the other without gives false; two empty pictures give true.
  if (!ga || !gb) return !ga && !gb;
  return ga->Width() == gb->Width() && ga->Height() == gb->Height();
}

// Used for both Margins and Padding; all four sides must match.
bool SameSides(const TMargins* x, const TMargins* y) {
  return x->Left() == y->Left() && x->Top() == y->Top() && x->Right() == y->Right() && x->Bottom() == y->Bottom();
}

// Gives Picture a bitmap of the given size; that size is all SameGraphic compares.
void SetBitmap(TPicture* Picture, int Width, int Height) {
  TBitmap bitmap(Width, Height);
  Picture->SetGraphic(&bitmap);
}

// The rows of one class (its own properties and events), and what of its own a clone leaves behind and why.
struct TClassRows {
  // Must equal the class's name as read from the headers, because the second test finds a class's
  // group by this key.
  QString Class;
  // Only the members the class itself declares; derived classes pick these rows up through
  // AppliesTo.
  std::vector<TRow> Rows;
  // Member name mapped to the reason it is left out. The second test accepts a name here only for
  // the class in whose group it appears.
  std::map<QString, const char*> StaysBehind;
};

// Base classes first; within a class, rows whose setters reset another property come before that property's row.
std::vector<TClassRows> CloneRows() {
  using TC = TControl;
  using TW = TWinControl;
  // A group may have no rows and only reasons, as TRadioButton and TSarnImage do; its Class still
  // has to be present for the second test to find those reasons.
  return {
      {"TComponent",
       {Prop<TComponent>("Tag", &TComponent::SetTag, &TComponent::Tag, intptr_t(7))},
       {{"Name", "a clone takes a name of its own"}}},
      {"TControl",
       {Custom<TC>(
            "Constraints",
            [](TC* c, TWorld&) {
              // The Bounds row's 120 by 90 lies inside 20..400 by 10..300. These limits are set
              // before Bounds in this group, so they leave room for that size.
              c->Constraints()->SetMinWidth(20);
              c->Constraints()->SetMinHeight(10);
              c->Constraints()->SetMaxWidth(400);
              c->Constraints()->SetMaxHeight(300);
            },
            [](TC* a, TC* b, TWorld&) {
              // All four limits must agree; a clone copying only the minimums fails.
              TSizeConstraints *x = a->Constraints(), *y = b->Constraints();
              return x->MinWidth() == y->MinWidth() && x->MinHeight() == y->MinHeight() &&
                     x->MaxWidth() == y->MaxWidth() && x->MaxHeight() == y->MaxHeight();
            }),
        Custom<TC>(
            "Bounds", [](TC* c, TWorld&) { c->SetBounds(5, 6, 120, 90); },
            [](TC* a, TC* b, TWorld&) { return a->BoundsRect() == b->BoundsRect(); }),
        Prop<TC>("Align", &TC::SetAlign, &TC::Align, TAlign::alRight),
        Prop<TC>("Anchors", &TC::SetAnchors, &TC::Anchors, akLeft | akBottom), // after Align, which sets anchors
        Flip<TC>("AlignWithMargins", &TC::SetAlignWithMargins, &TC::AlignWithMargins),
        Custom<TC>(
            "Margins", [](TC* c, TWorld&) { c->Margins()->SetBounds(1, 2, 4, 5); },
            [](TC* a, TC* b, TWorld&) { return SameSides(a->Margins(), b->Margins()); }),
        Prop<TC>("Visible", &TC::SetVisible, &TC::Visible, false),
        Prop<TC>("Enabled", &TC::SetEnabled, &TC::Enabled, false),
        Prop<TC>("Color", &TC::SetColor, &TC::Color, clNavy),
        Flip<TC>("ParentColor", &TC::SetParentColor, &TC::ParentColor), // after Color, which clears it
        Custom<TC>(
            "Font",
            [](TC* c, TWorld&) {
              // Several attributes change at once, so a clone that copies only the name or only
              // the colour still fails the whole-font == below.
              c->Font()->SetName("Courier");
              c->Font()->SetHeight(-15);
              c->Font()->SetColor(clRed);
              c->Font()->SetStyle(fsBold);
            },
            [](TC* a, TC* b, TWorld&) { return *a->Font() == *b->Font(); }),
        Prop<TC>("ParentFont", &TC::SetParentFont, &TC::ParentFont, false),
        Prop<TC>("ControlStyle", &TC::SetControlStyle, &TC::ControlStyle, TControlStyle(0x101)),
        Prop<TC>("Text", &TC::SetText, &TC::Text, kText),
        Prop<TC>("Hint", &TC::SetHint, &TC::Hint, kHint),
        Prop<TC>("StatsTag", &TC::SetStatsTag, &TC::StatsTag, 123),
        Prop<TC>("ShowHint", &TC::SetShowHint, &TC::ShowHint, true),
        Prop<TC>("ParentShowHint", &TC::SetParentShowHint, &TC::ParentShowHint, false),
        Prop<TC>("Cursor", &TC::SetCursor, &TC::Cursor, crHandPoint),
        Custom<TC>(
            "PopupMenu", [](TC* c, TWorld& w) { c->SetPopupMenu(w.menu); },
            [](TC* a, TC* b, TWorld&) { return a->PopupMenu() == b->PopupMenu(); }),
        Custom<TC>(
            "Action", [](TC* c, TWorld& w) { c->SetAction(w.action); },
            [](TC* a, TC* b, TWorld&) { return a->Action() == b->Action(); }),
        Event("OnClick", &TC::OnClick),
        Event("OnDblClick", &TC::OnDblClick),
        Event("OnResize", &TC::OnResize),
        Event("OnMouseEnter", &TC::OnMouseEnter),
        Event("OnMouseLeave", &TC::OnMouseLeave),
        Event("OnMouseDown", &TC::OnMouseDown),
        Event("OnMouseUp", &TC::OnMouseUp),
        Event("OnMouseMove", &TC::OnMouseMove),
        Event("OnMouseWheel", &TC::OnMouseWheel),
        Event("OnMouseWheelDown", &TC::OnMouseWheelDown),
        Event("OnMouseWheelUp", &TC::OnMouseWheelUp),
        Event("OnEndDrag", &TC::OnEndDrag),
        Event("OnEndDock", &TC::OnEndDock),
        Event("OnStartDrag", &TC::OnStartDrag),
        Event("OnDragOver", &TC::OnDragOver),
        Event("OnDragDrop", &TC::OnDragDrop),
        Event("OnContextPopup", &TC::OnContextPopup)},
       {{"Parent", "the cloner places the clone"},
        {"Left", "part of Bounds"},
        {"Top", "part of Bounds"},
        {"Width", "part of Bounds"},
        {"Height", "part of Bounds"},
        {"BoundsRect", "Bounds"},
        {"ClientWidth", "part of Bounds"},
        {"ClientHeight", "part of Bounds"},
        {"Caption", "the Text"},
        {"MouseCapture", "a state of the moment"}}},
      {"TWinControl",
       {Custom<TW>(
            "Padding", [](TW* c, TWorld&) { c->Padding()->SetBounds(1, 2, 4, 5); },
            [](TW* a, TW* b, TWorld&) { return SameSides(a->Padding(), b->Padding()); }),
        Flip<TW>("TabStop", &TW::SetTabStop, &TW::TabStop),
        Prop<TW>("Region", &TW::SetRegion, &TW::Region, QRegion(0, 0, 5, 5)), Event("OnKeyDown", &TW::OnKeyDown),
        Event("OnKeyUp", &TW::OnKeyUp), Event("OnKeyPress", &TW::OnKeyPress), Event("OnEnter", &TW::OnEnter),
        Event("OnExit", &TW::OnExit)},
       {{"ChildOrder", "the cloner clones the children in order"}, {"Focus", "a state of the moment"}}},
      {"TLabel",
       {Flip<TLabel>("AutoSize", &TLabel::SetAutoSize, &TLabel::AutoSize),
        Flip<TLabel>("WordWrap", &TLabel::SetWordWrap, &TLabel::WordWrap),
        Flip<TLabel>("ShowAccelChar", &TLabel::SetShowAccelChar, &TLabel::ShowAccelChar),
        Flip<TLabel>("Transparent", &TLabel::SetTransparent, &TLabel::Transparent),
        Prop<TLabel>("Layout", &TLabel::SetLayout, &TLabel::Layout, TLabelLayout::tlCenter),
        Prop<TLabel>("Alignment", &TLabel::SetAlignment, &TLabel::Alignment, TAlignment::taRightJustify),
        Prop<TLabel>("EllipsisPosition", &TLabel::SetEllipsisPosition, &TLabel::EllipsisPosition,
                     TEllipsisPosition::epEndEllipsis)},
       {}},
      {"TButton",
       {Flip<TButton>("Default", &TButton::SetDefault, &TButton::Default),
        Flip<TButton>("Cancel", &TButton::SetCancel, &TButton::Cancel),
        Prop<TButton>("ModalResult", &TButton::SetModalResult, &TButton::ModalResult, int(mrCancel))},
       {}},
      {"TCustomEdit",
       {Flip<TCustomEdit>("ReadOnly", &TCustomEdit::SetReadOnly, &TCustomEdit::ReadOnly),
        Prop<TCustomEdit>("BorderStyle", &TCustomEdit::SetBorderStyle, &TCustomEdit::BorderStyle, TBorderStyle::bsNone),
        Event("OnChange", &TCustomEdit::OnChange)},
       {}},
      {"TEdit",
       {
           Prop<TEdit>("TextHint", &TEdit::SetTextHint, &TEdit::TextHint, QString("Search")),
           Prop<TEdit>("MaxLength", &TEdit::SetMaxLength, &TEdit::MaxLength, 40),
       },
       {{"Selection", "a state of the moment"}}},
      {"TMemo",
       {Flip<TMemo>("WordWrap", &TMemo::SetWordWrap, &TMemo::WordWrap),
        Prop<TMemo>("ScrollBars", &TMemo::SetScrollBars, &TMemo::ScrollBars, TScrollStyle::ssNone)},
       {{"Lines", "the Text"}}},
      {"TRichEdit",
       {Custom<TRichEdit>(
            "Rtf", [](TRichEdit* e, TWorld&) { e->SetRtf("{\\rtf1 {\\b Molars}\\par}"); },
            [](TRichEdit* a, TRichEdit* b, TWorld&) { return a->Rtf() == b->Rtf(); }),
        Flip<TRichEdit>("HideSelection", &TRichEdit::SetHideSelection, &TRichEdit::HideSelection),
        Flip<TRichEdit>("WantTabs", &TRichEdit::SetWantTabs, &TRichEdit::WantTabs),
        Event("OnURLEvent", &TRichEdit::OnURLEvent)},
       {}},
      {"TCheckBox", {Flip<TCheckBox>("Checked", &TCheckBox::SetChecked, &TCheckBox::Checked)}, {}},
      {"TRadioButton", {}, {{"Checked", "TCheckBox's row"}}},
      {"TComboBox",
       {Prop<TComboBox>("Style", &TComboBox::SetStyle, &TComboBox::Style, TComboBoxStyle::csDropDownList),
        Prop<TComboBox>("Items", &TComboBox::SetItems, &TComboBox::Items, QStringList{"Incisors", kText}),
        Prop<TComboBox>("ItemIndex", &TComboBox::SetItemIndex, &TComboBox::ItemIndex, 1), // its text is kText
        Event("OnChange", &TComboBox::OnChange), Event("OnSelect", &TComboBox::OnSelect)},
       {}},
      {"TListBox",
       {Prop<TListBox>("Style", &TListBox::SetStyle, &TListBox::Style, TListBoxStyle::lbOwnerDrawVariable),
        Prop<TListBox>("ItemHeight", &TListBox::SetItemHeight, &TListBox::ItemHeight, 40),
        Prop<TListBox>("BorderStyle", &TListBox::SetBorderStyle, &TListBox::BorderStyle, TBorderStyle::bsNone),
        Prop<TListBox>("Items", &TListBox::SetItems, &TListBox::Items, QStringList{"a", "b", "c"}),
        Prop<TListBox>("ItemIndex", &TListBox::SetItemIndex, &TListBox::ItemIndex, 2),
        Event("OnDrawItem", &TListBox::OnDrawItem), Event("OnMeasureItem", &TListBox::OnMeasureItem),
        Event("OnChange", &TListBox::OnChange)},
       {}},
      {"TScrollBox",
       {Prop<TScrollBox>("Increment", &TScrollBox::SetIncrement, &TScrollBox::Increment, 24)},
       {{"VertScrollPosition", "where the view is scrolled now"},
        {"HorzScrollPosition", "where the view is scrolled now"}}},
      {"TDateTimePicker",
       {Prop<TDateTimePicker>("Kind", &TDateTimePicker::SetKind, &TDateTimePicker::Kind, TDateTimeKind::dtkTime),
        Prop<TDateTimePicker>("Format", &TDateTimePicker::SetFormat, &TDateTimePicker::Format, QString("HH:mm")),
        Prop<TDateTimePicker>("DateTime", &TDateTimePicker::SetDateTime, &TDateTimePicker::DateTime, 12345.5),
        Event("OnChange", &TDateTimePicker::OnChange)},
       {}},
      {"TTreeView",
       {Prop<TTreeView>("Items", &TTreeView::SetItems, &TTreeView::Items, QStringList{"a", "b", "c"}),
        Prop<TTreeView>("ItemIndex", &TTreeView::SetItemIndex, &TTreeView::ItemIndex, 2),
        Event("OnChange", &TTreeView::OnChange)},
       {}},
      {"TUpDown",
       {Prop<TUpDown>("Min", &TUpDown::SetMin, &TUpDown::Min, -5),
        Prop<TUpDown>("Max", &TUpDown::SetMax, &TUpDown::Max, 50),
        Prop<TUpDown>("Position", &TUpDown::SetPosition, &TUpDown::Position, 30), // after Min, Max
        Prop<TUpDown>("Increment", &TUpDown::SetIncrement, &TUpDown::Increment, 5),
        Event("OnClick", &TUpDown::OnClick)},
       {{"Associate", "the associated edit stays with the original"}}},
      {"TTrackBar",
       {Prop<TTrackBar>("Min", &TTrackBar::SetMin, &TTrackBar::Min, -4),
        Prop<TTrackBar>("Max", &TTrackBar::SetMax, &TTrackBar::Max, 24),
        Prop<TTrackBar>("Position", &TTrackBar::SetPosition, &TTrackBar::Position, 12), // after Min, Max
        Prop<TTrackBar>("Orientation", &TTrackBar::SetOrientation, &TTrackBar::Orientation,
                        TTrackBarOrientation::trVertical),
        Event("OnChange", &TTrackBar::OnChange)},
       {}},
      {"TRadioGroup",
       {Prop<TRadioGroup>("Items", &TRadioGroup::SetItems, &TRadioGroup::Items, QStringList{"Slow", "Fast"}),
        Prop<TRadioGroup>("ItemIndex", &TRadioGroup::SetItemIndex, &TRadioGroup::ItemIndex, 1),
        Prop<TRadioGroup>("Columns", &TRadioGroup::SetColumns, &TRadioGroup::Columns, 2)},
       {{"ItemText", "the Items"}}},
      {"TPanel",
       {Prop<TPanel>("BevelOuter", &TPanel::SetBevelOuter, &TPanel::BevelOuter, TPanelBevel::bvLowered),
        Prop<TPanel>("BevelInner", &TPanel::SetBevelInner, &TPanel::BevelInner, TPanelBevel::bvRaised),
        Prop<TPanel>("BevelWidth", &TPanel::SetBevelWidth, &TPanel::BevelWidth, 2),
        Prop<TPanel>("BorderWidth", &TPanel::SetBorderWidth, &TPanel::BorderWidth, 3),
        Prop<TPanel>("Alignment", &TPanel::SetAlignment, &TPanel::Alignment, TAlignment::taLeftJustify),
        Prop<TPanel>("VerticalAlignment", &TPanel::SetVerticalAlignment, &TPanel::VerticalAlignment,
                     TVerticalAlignment::taAlignTop),
        Flip<TPanel>("ShowCaption", &TPanel::SetShowCaption, &TPanel::ShowCaption),
        Flip<TPanel>("ParentBackground", &TPanel::SetParentBackground, &TPanel::ParentBackground),
        Event("OnPaint", &TPanel::OnPaint)},
       {}},
      {"TFlowPanel",
       {Prop<TFlowPanel>("FlowStyle", &TFlowPanel::SetFlowStyle, &TFlowPanel::FlowStyle,
                         TFlowStyle::fsTopBottomLeftRight),
        Flip<TFlowPanel>("AutoWrap", &TFlowPanel::SetAutoWrap, &TFlowPanel::AutoWrap)},
       {}},
      {"TDragPanel",
       {Prop<TDragPanel>("ActiveColor", &TDragPanel::SetActiveColor, &TDragPanel::activeColor, clRed),
        Prop<TDragPanel>("InactiveColor", &TDragPanel::SetInactiveColor, &TDragPanel::inactiveColor, clYellow),
        Flip<TDragPanel>("Active", &TDragPanel::SetActive, &TDragPanel::Active),
        Prop<TDragPanel>("InfoAreaPosition", &TDragPanel::SetInfoAreaPosition, &TDragPanel::InfoAreaPosition, akBottom),
        Flip<TDragPanel>("HangingIndent", &TDragPanel::SetHangingIndent, &TDragPanel::HangingIndent),
        Prop<TDragPanel>("ControlXGap", &TDragPanel::SetControlXGap, &TDragPanel::ControlXGap, 4),
        Prop<TDragPanel>("ControlYGap", &TDragPanel::SetControlYGap, &TDragPanel::ControlYGap, 6)},
       {{"InfoArea", "a tile's own information area is one of its cloned children: the list that builds it sets it"},
        {"Title", "an action on the information area, not a property"},
        {"Visibility", "an action on the information area, not a property"},
         {"Slots", "the items a list's panel holds beyond its tiles: the list that builds it sets them"}}},
      {"TImage",
       {Custom<TImage>(
            "Picture", [](TImage* c, TWorld&) { SetBitmap(c->Picture(), 7, 5); },
            [](TImage* a, TImage* b, TWorld&) { return SameGraphic(a->Picture(), b->Picture()); }),
        Flip<TImage>("Stretch", &TImage::SetStretch, &TImage::Stretch),
        Flip<TImage>("Proportional", &TImage::SetProportional, &TImage::Proportional),
        Flip<TImage>("Center", &TImage::SetCenter, &TImage::Center),
        Flip<TImage>("Transparent", &TImage::SetTransparent, &TImage::Transparent)},
       {}},
      {"TShape",
       {Prop<TShape>("Shape", &TShape::SetShape, &TShape::Shape, TShapeType::stEllipse),
        Custom<TShape>(
            "Pen",
            [](TShape* c, TWorld&) {
              // Color, width and style are compared one by one below, so a clone must carry all
              // three.
              c->Pen()->SetColor(clRed);
              c->Pen()->SetWidth(3);
              c->Pen()->SetStyle(psDash);
            },
            [](TShape* a, TShape* b, TWorld&) {
              return a->Pen()->Color() == b->Pen()->Color() && a->Pen()->Width() == b->Pen()->Width() &&
                     a->Pen()->Style() == b->Pen()->Style();
            }),
        Custom<TShape>(
            "Brush",
            [](TShape* c, TWorld&) {
              // Both colour and style move off their defaults; the comparison below checks the two
              // separately.
              c->Brush()->SetColor(clYellow);
              c->Brush()->SetStyle(bsCross);
            },
            [](TShape* a, TShape* b, TWorld&) {
              return a->Brush()->Color() == b->Brush()->Color() && a->Brush()->Style() == b->Brush()->Style();
            })},
       {}},
      {"TBevel",
       {Prop<TBevel>("Shape", &TBevel::SetShape, &TBevel::Shape, TBevelShape::bsFrame),
        Prop<TBevel>("Style", &TBevel::SetStyle, &TBevel::Style, TBevelStyle::bsRaised)},
       {}},
      {"TSplitter",
       {Prop<TSplitter>("MinSize", &TSplitter::SetMinSize, &TSplitter::MinSize, 12),
        Event("OnMoved", &TSplitter::OnMoved), Event("OnPaint", &TSplitter::OnPaint)},
       {}},
      {"TSarnShape",
       {Prop<TSarnShape>("Shape", &TSarnShape::SetShape, &TSarnShape::Shape, TSarnShapeType::sstNETriangle),
        Prop<TSarnShape>("Radius", &TSarnShape::SetRadius, &TSarnShape::Radius, 9)},
       {}},
      {"TSarnAAShape", {Event("GetBackgroundColor", &TSarnAAShape::GetBackgroundColor)}, {}},
      {"TSarnPanel",
       {Prop<TSarnPanel>("GradientType", &TSarnPanel::SetGradientType, &TSarnPanel::GradientType,
                         TGradientType::gtHorizontal),
        Prop<TSarnPanel>("ColorEnd", &TSarnPanel::SetColorEnd, &TSarnPanel::ColorEnd, clRed),
        Prop<TSarnPanel>("BrushStyle", &TSarnPanel::SetBrushStyle, &TSarnPanel::BrushStyle, bsCross),
        Custom<TSarnPanel>(
            "TransparencyParent", [](TSarnPanel* c, TWorld& w) { c->SetTransparencyParent(w.backdrop); },
            [](TSarnPanel* a, TSarnPanel* b, TWorld&) { return a->TransparencyParent() == b->TransparencyParent(); }),
        Prop<TSarnPanel>("TransparencyScreen", &TSarnPanel::SetTransparencyScreen, &TSarnPanel::TransparencyScreen,
                         TAlphaColor(0x80FF0000)),
        Flip<TSarnPanel>("EraseUncovered", &TSarnPanel::SetEraseUncovered, &TSarnPanel::EraseUncovered)},
       {{"IsOpaque", "the ControlStyle"}}},
      {"TSarnLabel", {Prop<TSarnLabel>("VCompress", &TSarnLabel::SetVCompress, &TSarnLabel::VCompress, 4)}, {}},
      {"TSarnImage", {}, {{"Picture", "TImage's row"}, {"FadeAlpha", "the strength of a running fade"}}},
      {"TSarnImageButton",
       {Custom<TSarnImageButton>(
            // three frames of the size the Bounds row gives: a button takes its frame's size
            "Pictures", [](TSarnImageButton* c, TWorld&) { SetBitmap(c->Pictures(), 360, 90); },
            [](TSarnImageButton* a, TSarnImageButton* b, TWorld&) {
              return SameGraphic(a->Pictures(), b->Pictures());
            }),
        Prop<TSarnImageButton>("ImageCount", &TSarnImageButton::SetImageCount, &TSarnImageButton::ImageCount, 3),
        Prop<TSarnImageButton>("ButtonState", &TSarnImageButton::SetButtonState, &TSarnImageButton::ButtonState,
                               TSarnImageButtonState::sibsDown),
        Prop<TSarnImageButton>("ButtonOver", &TSarnImageButton::SetButtonOver, &TSarnImageButton::ButtonOver,
                               TSarnImageButtonOver::siboImage),
        Prop<TSarnImageButton>("ButtonPressed", &TSarnImageButton::SetButtonPressed, &TSarnImageButton::ButtonPressed,
                               TSarnImageButtonPressed::sibcShift),
        Flip<TSarnImageButton>("AutoState", &TSarnImageButton::SetAutoState, &TSarnImageButton::AutoState),
        Prop<TSarnImageButton>("RepeatRate", &TSarnImageButton::SetRepeatRate, &TSarnImageButton::RepeatRate, 100u)},
       {{"Down", "the ButtonState"}, {"Checked", "the ButtonState"}}},
      {"TSarnTracker",
       {Prop<TSarnTracker>("TrackBorder", &TSarnTracker::SetTrackBorder, &TSarnTracker::TrackBorder, 4),
        Prop<TSarnTracker>("Min", &TSarnTracker::SetMin, &TSarnTracker::Min, 10),
        Prop<TSarnTracker>("Max", &TSarnTracker::SetMax, &TSarnTracker::Max, 50),
        Prop<TSarnTracker>("Position", &TSarnTracker::SetPosition, &TSarnTracker::Position, 30), // after Min, Max
        Prop<TSarnTracker>("TrackType", &TSarnTracker::SetTrackType, &TSarnTracker::TrackType,
                           TTrackType::ttHorizontal),
        Prop<TSarnTracker>("XOffset", &TSarnTracker::SetXOffset, &TSarnTracker::xOffset, 3),
        Prop<TSarnTracker>("YOffset", &TSarnTracker::SetYOffset, &TSarnTracker::yOffset, 4),
        Prop<TSarnTracker>("XExtension", &TSarnTracker::SetXExtension, &TSarnTracker::xExtension, 5),
        Prop<TSarnTracker>("YExtension", &TSarnTracker::SetYExtension, &TSarnTracker::yExtension, 6),
        Event("OnTrackChange", &TSarnTracker::OnTrackChange)},
       {{"BaseControlL", "the linked track controls stay with the original"},
        {"BaseControlH", "the linked track controls stay with the original"},
        {"BaseControlM", "the linked track controls stay with the original"},
        {"ProgressControl", "the linked track controls stay with the original"},
        {"Offset", "XOffset and YOffset"},
        {"Bounds", "TControl's row"}}},
  };
}

// A class name paired with a factory. Make returns a TControl so that the test can use control
// methods on any of them without a cast.
struct TCloneable {
  // Compared with the names inside VELMORA_CLONEABLE(...) markers, so the spelling must match
  // exactly.
  const char* Name;
  std::function<TControl*(TComponent*)> Make;
};

// The factory is a captureless lambda that constructs T with the given owner.
template <class T> TCloneable Class(const char* Name) {
  return {Name, [](TComponent* Owner) -> TControl* { return new T(Owner); }};
}

// The classes the first test builds. The second test compares this list, as a set, with the
// classes marked VELMORA_CLONEABLE, so a marker without a line here fails, and so does a line here
// without a marker. Order does not matter.
const TCloneable kCloneable[] = {
    Class<TControl>("TControl"),
    Class<TWinControl>("TWinControl"),
    Class<TGraphicControl>("TGraphicControl"),
    Class<TCustomControl>("TCustomControl"),
    Class<TLabel>("TLabel"),
    Class<TButton>("TButton"),
    Class<TEdit>("TEdit"),
    Class<TMemo>("TMemo"),
    Class<TRichEdit>("TRichEdit"),
    Class<TCheckBox>("TCheckBox"),
    Class<TRadioButton>("TRadioButton"),
    Class<TComboBox>("TComboBox"),
    Class<TListBox>("TListBox"),
    Class<TScrollBox>("TScrollBox"),
    Class<TDateTimePicker>("TDateTimePicker"),
    Class<TTreeView>("TTreeView"),
    Class<TUpDown>("TUpDown"),
    Class<TTrackBar>("TTrackBar"),
    Class<TRadioGroup>("TRadioGroup"),
    Class<TPanel>("TPanel"),
    Class<TFlowPanel>("TFlowPanel"),
    Class<TDragPanel>("TDragPanel"),
    Class<TImage>("TImage"),
    Class<TShape>("TShape"),
    Class<TBevel>("TBevel"),
    Class<TSplitter>("TSplitter"),
    Class<TSarnShape>("TSarnShape"),
    Class<TSarnAAShape>("TSarnAAShape"),
    Class<TSarnPanel>("TSarnPanel"),
    Class<TSarnLabel>("TSarnLabel"),
    Class<TSarnImage>("TSarnImage"),
    Class<TSarnImageButton>("TSarnImageButton"),
    Class<TSarnTracker>("TSarnTracker"),
};

} // namespace

// For each class, a fresh control stays at its defaults while the source gets every row that
// applies to it. Every row must first differ between the two; the clone must then agree with the
// source on every row.
TEST(CloneFidelity, EveryClassCarriesEveryRow) {
  const std::vector<TClassRows> table = CloneRows();
  for (const TCloneable& k : kCloneable) {
    // Adds the class name to each failure reported in this iteration.
    SCOPED_TRACE(k.Name);
    // A new world for each class, so its counter, menu, action and backdrop are not shared between
    // classes.
    TWorld w;
    // Both come from the same factory with the world's owner; only the source is ever set.
    TControl* fresh = k.Make(&w.owner);
    TControl* source = k.Make(&w.owner);
    source->SetName("Source");
    // The class's own rows first, its bases' after, so that a base's value is the last word.
    std::vector<const TRow*> rows;
    // Walking the table from its end pushes a derived class's rows before its bases'. For example,
    // TControl's Bounds row (120 by 90) runs after TSarnImageButton's Pictures row, whose bitmap
    // size the button would otherwise take.
    for (auto group = table.rbegin(); group != table.rend(); ++group)
      for (const TRow& row : group->Rows)
        if (row.AppliesTo(source)) rows.push_back(&row);
    // Every row is set before any comparison, because a later setter may change an earlier
    // property, as Align does to Anchors. The checks then see the final state.
    for (const TRow* row : rows)
      row->Set(source, w);
    // Proves each value really differs from the class's default; a row left at its default could
    // not tell a clone that skipped it from one that copied it.
    for (const TRow* row : rows)
      EXPECT_FALSE(row->Same(fresh, source, w)) << row->Name.toStdString() << ": the value is the class's default";

    // ASSERT returns from the whole test, so a null clone also leaves the classes after this one
    // unchecked.
    auto* clone = dynamic_cast<TControl*>(CloneComponent(source, "Clone", "", nullptr));
    ASSERT_NE(clone, nullptr);
    // typeid on the dereferenced pointers compares the most-derived classes, so a clone of a base
    // class fails here.
    EXPECT_EQ(typeid(*clone), typeid(*source));
    // Event rows are included: the clone's handler must still count into this world's counter when
    // called.
    for (const TRow* row : rows)
      EXPECT_TRUE(row->Same(clone, source, w)) << row->Name.toStdString() << " is not carried by the clone";
  }
}

namespace {

// What the patterns below found in one class body.
struct TDeclaration {
  // The first public base's text as written; a qualified or templated name will not match a class
  // key, which ends the walk up the bases there.
  QString Base;
  QStringList Setters; // public setters, without "Set"
  // Only lines of the form "TType a, b;" with a one-word type starting with T are found. Any
  // public field of that form counts as a member needing a row, and events written with another
  // kind of type are not seen.
  QStringList Fields;  // public fields: the events
};

// The class declarations of the source tree's headers (the classes that name their base), by class name; and
// the classes that say they can be cloned.
void ReadDeclarations(std::map<QString, TDeclaration>& Classes, std::set<QString>& Cloneable) {
  // Matches "class TName : public Base" at the start of a line, up to the opening brace. A class
  // with no public base, an indented declaration, or one on the file's first line is not read.
  static const QRegularExpression head(R"(\nclass (T\w+) : public ([\w:<>]+)[^{;]*\{)");
  // Lines beginning with an optional virtual and then "void SetX(" with X capitalized. The name is
  // captured without "Set", matching TRow::Name. Setters returning other types are not counted.
  static const QRegularExpression setter(R"(^\s*(?:virtual\s+)?void\s+Set([A-Z]\w*)\s*\()");
  // For example, "TNotifyEvent OnClick, OnDblClick;" yields OnClick and OnDblClick.
  static const QRegularExpression field(R"(^\s*T\w+\s+([A-Za-z_]\w*(?:\s*,\s*[A-Za-z_]\w*)*)\s*;)");
  static const QRegularExpression cloneable(R"(VELMORA_CLONEABLE\((T\w+)\))");
  // Only headers under these folders of VELMORA_SOURCE_DIR are read, searched recursively; a class
  // declared elsewhere has no entry.
  for (const char* layer : {"platform", "foundation", "uikit", "library", "playback", "sessions", "online", "shell"}) {
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/") + layer, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      // A header that cannot be opened is skipped without a failure.
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(f.readAll());
      // The marker counts wherever it appears in the text.
      for (auto m = cloneable.globalMatch(text); m.hasNext();)
        Cloneable.insert(m.next().captured(1));
      for (auto m = head.globalMatch(text); m.hasNext();) {
        const auto h = m.next();
        // The body ends at the first line starting with "};" after the header, so a nested type
        // closed at the start of a line ends the scan early.
        const qsizetype end = text.indexOf(QLatin1String("\n};"), h.capturedEnd());
        // Reuses the entry if the name was seen before, so a class declared in two headers
        // collects both bodies' members, and the later Base wins.
        TDeclaration& d = Classes[h.captured(1)];
        d.Base = h.captured(2);
        // Members before the first label count as non-public, which is the default for a class.
        bool isPublic = false;
        for (const QString& line : text.mid(h.capturedEnd(), end - h.capturedEnd()).split('\n')) {
          const QString t = line.trimmed();
          // A label is recognised only when it stands alone on its line; anything else after the
          // colon leaves the state unchanged.
          if (t == "public:" || t == "protected:" || t == "private:") isPublic = t == "public:";
          if (!isPublic) continue;
          // The untrimmed line is matched, but both patterns allow leading whitespace; inline
          // definitions count as setters too.
          if (const auto s = setter.match(line); s.hasMatch()) d.Setters << s.captured(1);
          if (const auto e = field.match(line); e.hasMatch())
            for (const QString& name : e.captured(1).split(','))
              d.Fields << name.trimmed();
        }
      }
    }
  }
}

} // namespace

// Every class that can be cloned has its place in the table above, and every public setter and event of it
// and of its bases up to the component has a row or a reason to stay behind.
TEST(CloneFidelity, EveryPropertyOfACloneableClassHasARow) {
  std::map<QString, TDeclaration> classes;
  std::set<QString> cloneable;
  // Fills both the declarations and the set of marked classes from the headers.
  ReadDeclarations(classes, cloneable);
  std::set<QString> tested;
  for (const TCloneable& k : kCloneable)
    tested.insert(k.Name);
  // Set equality, so extra entries on either side fail.
  EXPECT_EQ(cloneable, tested) << "each cloneable class needs a line in kCloneable";

  // Points into table, which lives until the end of the test.
  std::map<QString, const TClassRows*> rowsOf;
  const std::vector<TClassRows> table = CloneRows();
  for (const TClassRows& group : table)
    rowsOf[group.Class] = &group;
  // Shared by all walks, so a base such as TControl is checked once rather than once per cloneable
  // class.
  std::set<QString> checked;
  for (const QString& name : cloneable)
    for (QString c = name; classes.count(c) && checked.insert(c).second; c = classes[c].Base) {
      const TDeclaration& d = classes[c];
      // A class with no group has neither rows nor reasons, so any public setter or event it
      // declares fails.
      const TClassRows* group = rowsOf.count(c) ? rowsOf[c] : nullptr;
      for (const QString& member : d.Setters + d.Fields) {
        const bool hasRow = group && std::any_of(group->Rows.begin(), group->Rows.end(),
                                                 [&](const TRow& r) { return r.Name == member; });
        // Reasons are looked up only in the member's own class. This is why TSarnTracker lists
        // Bounds, which it declares itself, even though TControl's group has the row.
        const bool staysBehind = group && group->StaysBehind.count(member);
        EXPECT_TRUE(hasRow || staysBehind)
            << c.toStdString() << "::" << member.toStdString()
            << " has no clone row: give it one (and carry it in CopyFrom), or say why a clone leaves it behind";
      }
    }
  // If a walk stops short, because a base's name does not match or TComponent's declaration is not
  // read, the component's own members go unchecked; this catches that.
  EXPECT_TRUE(checked.count("TComponent")) << "the walk up the bases reaches the component";
}
