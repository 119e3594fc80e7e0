// Builds a page (or a panel of it) of the options dialog from its definitions: one builder per element
// kind, each sizing its control and placing it through the layout arithmetic of OptionLayout.
#include "foundation/xml/XMLModel.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/options/OptionControlSizes.h"
#include "uikit/options/OptionDlg.h"
#include "uikit/options/OptionGroupLayout.h"
#include "uikit/options/OptionLayout.h"
#include "uikit/options/OptionStyle.h"
#include "uikit/options/SarnOptionsDlg.h"

#include <algorithm>

namespace {

// Seconds beyond a day are read as a day: the page timer's interval stays within its range.
constexpr int kMaxTimerSeconds = 24 * 60 * 60;
// Radio group columns are clamped to 1 through this value.
constexpr int kMaxColumns = 16;

bool is(const TXMLElement* e, const char* name) {
  return OptionKeyword(e->Name(), name);
}

QString attr(const TXMLElement* e, const char* name) {
  return e->GetAttribute(QLatin1String(name));
}

// Only True, in any case, disables an element; any other value, or none, leaves it built.
bool disabled(const TXMLElement* e) {
  return OptionKeyword(attr(e, "DISABLED"), "True");
}

// The first non-empty of the element's own text and its Title.
QString textElseTitle(const TXMLElement* e) {
  return e->Value().isEmpty() ? attr(e, "Title") : e->Value();
}

QString titleElseName(const TXMLElement* e) {
  const QString title = attr(e, "Title");
  return title.isEmpty() ? attr(e, "Name") : title;
}

TOptionRect rectOf(const TControl* c) {
  return {c->Left(), c->Top(), c->Width(), c->Height()};
}

void setRect(TControl* c, const TOptionRect& r) {
  c->SetBounds(r.left, r.top, r.width, r.height);
}

// An empty answer from OptionNumber gives fallback.
int numberOr(const TXMLElement* e, const char* name, int fallback) {
  return OptionNumber(attr(e, name)).value_or(fallback);
}

// Combo boxes and check boxes are aligned like captions; the dynamic_casts are tried in this
// order.
TOptionTextLineKind lineKindOf(const TControl* c) {
  if (dynamic_cast<const TEdit*>(c)) return TOptionTextLineKind::Edit;
  if (dynamic_cast<const TButton*>(c)) return TOptionTextLineKind::Button;
  if (dynamic_cast<const TLabel*>(c) || dynamic_cast<const TCheckBox*>(c) || dynamic_cast<const TComboBox*>(c))
    return TOptionTextLineKind::Caption;
  return TOptionTextLineKind::Other;
}

// An edit's frame.
constexpr int kEditBevel = 1;

// An up-down that has an associate lends that edit's line and height, so "Text" alignment against
// an up-down matches its edit.
int textLineOf(TControl* c) {
  if (auto* ud = dynamic_cast<TUpDown*>(c); ud && ud->Associate()) c = ud->Associate();
  return OptionTextLine(lineKindOf(c), c->Font()->Height(), c->Height(), kEditBevel);
}

// One builder serves one ProcessPageControls call. It walks the element's children in order and
// creates each control with c as owner and parent. Each control is placed against the controls
// already built, while run tracks the bottom and extent. Build answers that extent.
class TPageBuilder {
public:
  // A width of zero or less lays the page out across the container's client width. Vertical
  // placement starts at tvMain's top, and tvMain's left is the margin.
  TPageBuilder(TOptionDlg& dialog, TWinControl* container, int width)
      : d(dialog), c(container), across(width > 0 ? width : container->ClientWidth()), run(dialog.tvMain->Top()),
        decimal(FormatSettings().DecimalSeparator) {}

  QSize Build(TXMLElement* element) {
    ApplyOptionStyle(element, TOptionLookup::Inherited, c->Font(), c);
    // Captions are measured in the font the page's controls take from it.
    measureIn(c);
    // A disabled heading skips every element up to the next heading, which resets the flag.
    // Elements before the first heading are never skipped.
    bool skipping = false;
    for (int i = 0; i < element->ElementCount(); ++i) {
      TXMLElement* e = element->GetElement(i);
      if (is(e, "Heading")) {
        skipping = disabled(e);
        if (!skipping) heading(e);
        continue;
      }
      if (skipping) continue;
      // DISABLED is honoured on options and panels; text, image and box elements are built
      // regardless.
      if (is(e, "Option")) {
        if (!disabled(e)) option(e);
      } else if (is(e, "Text"))
        label(e);
      else if (is(e, "Image"))
        image(e);
      else if (is(e, "Box"))
        box(e);
      else if (is(e, "Panel") && !disabled(e))
        panel(e);
    }
    // Example: Timer 90 gives 90000 ms, and 100000 seconds is cut to 86400. A value of zero or
    // less stops the timer.
    const int seconds = TSarnOptionsDlg::IntegerFromValue(attr(element, "Timer"));
    if (seconds > 0) {
      d.tTimer->SetInterval(unsigned(std::min(seconds, kMaxTimerSeconds)) * 1000u);
      d.tTimer->SetEnabled(true);
    } else
      d.tTimer->SetEnabled(false);
    // Done after everything is built, so these controls stay above the ones created after them,
    // for example a box title above its frame.
    for (TControl* top : onTop)
      top->BringToFront();
    return QSize(run.extentWidth, run.extentHeight);
  }

private:
  int margin() const { return d.tvMain->Left(); }

  // Measures in the font last given to the dialog's canvas.
  TOptionTextMeasure measure() const {
    // The lambdas read the canvas when called, so a measureIn between measurements changes the
    // font that later measurements use.
    TCanvas* canvas = d.Canvas();
    return {[canvas](const QString& s) { return canvas->TextWidth(s); },
            [canvas](const QString& s) { return canvas->TextHeight(s); }};
  }
  void measureIn(TControl* control) { d.Canvas()->Font()->Assign(control->Font()); }

  // The Name is set only when it is a valid identifier not yet used in c. A duplicate stays
  // unnamed, so lookups by name such as findAnchor and getRadios cannot reach it. Tag keeps the
  // element for later reading.
  template <class T> T* create(TXMLElement* e, const QString& name) {
    auto* control = new T(c);
    control->SetParent(c);
    if (IsValidIdent(name) && !c->FindComponent(name)) control->SetName(name);
    control->SetTag(reinterpret_cast<intptr_t>(e));
    return control;
  }
  template <class T> T* create(TXMLElement* e) { return create<T>(e, attr(e, "Name")); }

  // Searches only the direct children of c, in any case, and the first match wins.
  TControl* findAnchor(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (int i = 0; i < c->ControlCount(); ++i)
      if (c->Controls(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return c->Controls(i);
    return nullptr;
  }

  // A Flow attribute of any value keeps the control out of the running bottom, so the next control
  // is placed as if this one were absent.
  void bottom(TControl* control, const TXMLElement* e) {
    if (!e->hasAttribute(QStringLiteral("Flow"))) run.Bottom(rectOf(control), OptionVSpace(e));
  }
  // A right-anchored control follows the container's edge, so it does not widen the extent.
  void extent(TControl* control) {
    if (!(control->Anchors() & akRight)) run.Extent(rectOf(control));
  }

  // Fonts, size and position by the element's placement attributes; then, as the builder asks, the
  // running bottom and the extent.
  void place(TControl* control, TXMLElement* e, bool updateBottom, bool updateExtent) {
    // Own styling reaches windowed controls and labels only; images and bevels keep the inherited
    // font.
    if (dynamic_cast<TWinControl*>(control) || dynamic_cast<TLabel*>(control))
      ApplyOptionStyle(e, TOptionLookup::Own, control->Font(), control);
    if (dynamic_cast<TWinControl*>(control) && OptionKeyword(attr(e, "ZOrder"), "Top")) control->BringToFront();

    TOptionPlacementScene scene;
    scene.own = rectOf(control);
    scene.ownKind = lineKindOf(control);
    scene.ownFontHeight = control->Font()->Height();
    scene.ownBevelWidth = kEditBevel;
    TControl* anchor = findAnchor(attr(e, "Anchor"));
    // An element anchored to its own control is placed as if unanchored.
    if (anchor == control) anchor = nullptr;
    if (anchor) {
      auto* anchorLabel = dynamic_cast<TLabel*>(anchor);
      scene.anchor = TOptionAnchor{rectOf(anchor), textLineOf(anchor), dynamic_cast<TCheckBox*>(anchor) != nullptr,
                                   anchorLabel && (anchorLabel->Anchors() & akRight)};
    }
    scene.margin = margin();
    scene.containerWidth = across;
    scene.runningBottom = run.runningBottom;
    scene.captionOffset = GetSystemMetrics(SM_CXMENUCHECK) + d.Canvas()->TextWidth(QStringLiteral(" ")) -
                          GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXFOCUSBORDER);
    const TOptionPlacement placed = PlaceOptionControl(OptionPlacementSpec(e, measure(), decimal), scene);
    setRect(control, placed.own);
    if (anchor) {
      auto* label = dynamic_cast<TLabel*>(control);
      // A label anchored to a windowed control forwards its clicks to it through TextClick.
      if (auto* focus = dynamic_cast<TWinControl*>(anchor); label && focus)
        label->OnClick = [dialog = &d, focus](TObject*) { dialog->TextClick(focus); };
      if (placed.anchorTopRight) control->SetAnchors(akTop | akRight);
      if (placed.anchorWidth) anchor->SetWidth(*placed.anchorWidth);
      // Attach and Flow="OnTop" only take effect when an anchor was found. Attach replaces every
      // anchor side, including the right anchoring set just above.
      if (const QString letters = attr(e, "Attach"); !letters.isEmpty()) {
        const TOptionAttach a = OptionAttach(letters);
        control->SetAnchors((a.top ? akTop : 0) | (a.bottom ? akBottom : 0) | (a.left ? akLeft : 0) |
                            (a.right ? akRight : 0));
      }
      if (OptionKeyword(attr(e, "Flow"), "OnTop")) onTop << control;
    }
    if (updateBottom) bottom(control, e);
    if (updateExtent) extent(control);
  }

  // An action of the page for the option's Shortcut; the first action of a key wins.
  void shortcut(TControl* control, const TXMLElement* e) {
    // Text that names no shortcut gives scNone and creates no action. The action's Tag holds the
    // control for onAction, and FreeBuilt frees the action with its control.
    const TShortCut key = TextToShortCut(attr(e, "Shortcut"));
    if (key == scNone) return;
    for (int i = 0; i < d.alOptions->ActionCount(); ++i)
      if (d.alOptions->Actions(i)->Category().isEmpty() && d.alOptions->Actions(i)->GetShortCut() == key) return;
    auto* action = new TAction(d.alOptions);
    action->SetActionList(d.alOptions);
    action->SetShortCut(key);
    action->SetTag(reinterpret_cast<intptr_t>(control));
    TOptionDlg* dialog = &d;
    action->OnExecute = [dialog](TObject* sender) { dialog->onAction(sender); };
  }

  // A choice's caption is its Title, else its text.
  QStringList choiceCaptions(const TXMLElement* e) const {
    // Shown captions put Title first, while stored values put text first, so one choice may show
    // and store different strings. Both skip non-Choice children the same way, so their indices
    // match.
    QStringList items;
    for (int i = 0; i < e->ElementCount(); ++i)
      if (const TXMLElement* choice = e->GetElement(i); is(choice, "Choice"))
        items << (attr(choice, "Title").isEmpty() ? choice->Value() : attr(choice, "Title"));
    return items;
  }

  // An unknown Type builds nothing, and CheckBoxS is built like CheckBox.
  void option(TXMLElement* e) {
    const QString type = attr(e, "Type");
    if (OptionKeyword(type, "Text"))
      edit(e);
    else if (OptionKeyword(type, "CheckBox") || OptionKeyword(type, "CheckBoxS"))
      checkBox(e);
    else if (OptionKeyword(type, "UpDown"))
      upDown(e);
    else if (OptionKeyword(type, "TrackBar"))
      trackBar(e);
    else if (OptionKeyword(type, "Button"))
      button(e);
    else if (OptionKeyword(type, "ComboBox"))
      comboBox(e);
    else if (OptionKeyword(type, "RadioButton"))
      radioButton(e);
    else if (OptionKeyword(type, "RadioGroup"))
      radioGroup(e);
    else if (OptionKeyword(type, "Label"))
      label(e);
  }

  void edit(TXMLElement* e) {
    auto* control = create<TEdit>(e);
    control->SetWidth(
        OptionEditWidth(TSarnOptionsDlg::IntegerFromValue(attr(e, "Length")), across, margin(), measure()));
    control->OnChange = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    shortcut(control, e);
    place(control, e, true, true);
  }

  // The box is placed first, then resized to its caption measured in its own font, and only then
  // counted in the extent at its final width.
  void checkBox(TXMLElement* e) {
    auto* control = create<TCheckBox>(e);
    const QString caption = titleElseName(e);
    control->SetCaption(caption);
    control->OnClick = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    shortcut(control, e);
    place(control, e, true, false);
    measureIn(control);
    const QSize size = OptionCheckSize(caption, control->Font()->Height(), measure());
    control->SetBounds(control->Left(), control->Top(), size.width(), size.height());
    extent(control);
  }

  // Both controls share one element, so they follow the same placement rules. Afterwards the
  // up-down is moved to the edit's right at the edit's height, and optionChangeUpDownEdit finds it
  // again by the "e"/"ud" naming.
  void upDown(TXMLElement* e) {
    const QString name = attr(e, "Name");
    auto* editor = create<TEdit>(e, QStringLiteral("e") + name);
    auto* updown = create<TUpDown>(e, QStringLiteral("ud") + name);
    const int min = numberOr(e, "Min", 0), max = numberOr(e, "Max", 10);
    updown->SetMin(min);
    updown->SetMax(max);
    updown->SetIncrement(numberOr(e, "Increment", 1));
    updown->SetAssociate(editor);
    editor->SetWidth(OptionUpDownEditWidth(min, max, measure()));
    updown->OnClick = [dialog = &d](TObject* s, TUDBtnType b) { dialog->optionChangeUpDown(s, b); };
    editor->OnExit = [dialog = &d](TObject* s) { dialog->optionChangeUpDownEdit(s); };
    shortcut(editor, e);
    place(editor, e, false, false);
    place(updown, e, false, false);
    // The pair ends at the up-down beside its edit: that is what moves the bottom and the extent.
    updown->SetBounds(editor->Left() + editor->Width(), editor->Top(), updown->Width(), editor->Height());
    bottom(updown, e);
    extent(updown);
  }

  // OnChange is assigned after position and range are set, so setup raises no change.
  void trackBar(TXMLElement* e) {
    auto* control = create<TTrackBar>(e);
    shortcut(control, e);
    const int min = numberOr(e, "Min", 0);
    control->SetPosition(min);
    control->SetMin(min);
    control->SetMax(numberOr(e, "Max", 10));
    control->OnChange = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    if (OptionKeyword(attr(e, "Orientation"), "Vertical")) control->SetOrientation(TTrackBarOrientation::trVertical);
    place(control, e, true, true);
  }

  // The button is sized before place, so "Centre", "Right" and "Previous" use its final width.
  void button(TXMLElement* e) {
    auto* control = create<TButton>(e);
    const QString caption = titleElseName(e);
    control->SetCaption(caption);
    control->OnClick = [dialog = &d](TObject* s) { dialog->optionButtonClick(s); };
    shortcut(control, e);
    const QSize size =
        OptionButtonSize(caption, control->Width(), OptionKeyword(e->GetAttributeEx("Width"), "Min"), measure());
    control->SetBounds(control->Left(), control->Top(), size.width(), size.height());
    place(control, e, true, true);
  }

  void comboBox(TXMLElement* e) {
    auto* control = create<TComboBox>(e);
    control->SetStyle(TComboBoxStyle::csDropDownList);
    control->OnSelect = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    shortcut(control, e);
    const QStringList items = choiceCaptions(e);
    control->SetItems(items);
    if (const auto width = OptionComboWidth(e->GetAttributeEx("Width"), items, measure())) control->SetWidth(*width);
    place(control, e, true, true);
    // Leaves the canvas in the combo's font for the measurements that follow.
    measureIn(control);
  }

  void radioButton(TXMLElement* e) {
    auto* control = create<TRadioButton>(e);
    // Only the Title is shown; unlike a check box, there is no Name fallback.
    const QString caption = attr(e, "Title");
    control->SetCaption(caption);
    control->OnClick = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    shortcut(control, e);
    const QSize size = OptionCheckSize(caption, control->Font()->Height(), measure());
    control->SetBounds(control->Left(), control->Top(), size.width(), size.height());
    place(control, e, true, true);
    measureIn(control);
  }

  void radioGroup(TXMLElement* e) {
    auto* control = create<TRadioGroup>(e);
    const QString caption = titleElseName(e);
    control->SetCaption(caption);
    control->OnClick = [dialog = &d](TObject* s) { dialog->optionChange(s); };
    shortcut(control, e);
    control->SetColumns(std::clamp(TSarnOptionsDlg::IntegerFromValue(e->GetAttributeEx("Columns")), 1, kMaxColumns));
    const QStringList items = choiceCaptions(e);
    control->SetItems(items);
    if (const auto width =
            OptionRadioGroupWidth(e->GetAttributeEx("Width"), caption, items, control->Columns(), measure()))
      control->SetWidth(*width);
    // Never so narrow that an item is cut or runs into the next column.
    control->SetWidth(std::max(control->Width(), control->ItemsWidth()));
    if (const auto height = OptionRadioGroupHeight(e->GetAttributeEx("Height"), items, control->Columns(), measure()))
      control->SetHeight(*height);
    place(control, e, true, true);
    measureIn(control);
  }

  // The caption's height laid out width pixels wide with word breaks, in the control's font.
  static int wrappedHeight(TControl* control, const QString& caption, int width) {
    // A scratch canvas, so the dialog's canvas that measure() reads keeps its font.
    TCanvas canvas;
    canvas.Font()->Assign(control->Font());
    // The width is kept at least 1, so a zero or negative width still gives a rectangle to lay
    // text into.
    QRect r(0, 0, std::max(width, 1), 0);
    canvas.DrawText(caption, r, DT_CALCRECT | DT_WORDBREAK);
    return r.height();
  }

  // A plain label is placed like any control. A wrapping or ellipsis label is stretched to the
  // right, for example across 400 minus left 8 minus two margins of 8 gives 376, and its height is
  // measured with word breaks.
  void label(TXMLElement* e) {
    const QString caption = textElseTitle(e);
    if (OptionKeyword(attr(e, "Content"), "RTF")) {
      richText(e, caption);
      return;
    }
    auto* control = create<TLabel>(e);
    control->SetCaption(caption);
    const QString ellipsis = attr(e, "Ellipsis");
    if (!TSarnOptionsDlg::BooleanFromValue(attr(e, "Wrap")) && ellipsis.isEmpty()) {
      place(control, e, true, true);
      return;
    }
    control->SetAnchors(akLeft | akTop | akRight);
    place(control, e, false, false);
    control->SetAutoSize(false);
    control->SetWidth(across - control->Left() - 2 * margin());
    if (OptionKeyword(ellipsis, "True") || OptionKeyword(ellipsis, "End"))
      control->SetEllipsisPosition(TEllipsisPosition::epEndEllipsis);
    else if (OptionKeyword(ellipsis, "Path"))
      control->SetEllipsisPosition(TEllipsisPosition::epPathEllipsis);
    else
      control->SetWordWrap(true);
    // A zero measured height, as for an empty caption, leaves the label's height as it was.
    if (const int height = wrappedHeight(control, caption, control->Width()); height > 0) control->SetHeight(height);
    bottom(control, e);
  }

  // A read-only, borderless rich edit, stretched to the right with one margin and sized to its
  // content. Links in it go to ShowHotText.
  void richText(TXMLElement* e, const QString& text) {
    auto* control = create<TRichEdit>(e);
    control->SetReadOnly(true);
    control->SetBorderStyle(TBorderStyle::bsNone);
    control->SetHideSelection(true);
    control->SetTabStop(false);
    control->SetAnchors(akLeft | akTop | akRight);
    place(control, e, false, false);
    control->SetParentColor(true);
    control->SetWidth(across - control->Left() - margin());
    control->SetRtf(text);
    control->SetHeight(control->ContentHeight(control->Width()));
    TOptionDlg* dialog = &d;
    control->OnURLEvent = [dialog](TObject*, const QString& url) { dialog->ShowHotText(url); };
    bottom(control, e);
  }

  void heading(TXMLElement* e) {
    // Read before create adds the heading itself, so only the container's first control skips
    // Heading-VSpace.
    const bool first = c->ControlCount() == 0;
    auto* control = create<TLabel>(e);
    control->SetShowHint(d.fShowDebugHints);
    if (d.fShowDebugHints) control->SetHint(attr(e, "Name"));
    if (!first)
      run.runningBottom += TSarnOptionsDlg::IntegerFromValue(e->GetAttributeEx(QStringLiteral("Heading-VSpace")));
    const QString prefix = e->GetAttributeEx(QStringLiteral("Heading-Prefix"));
    control->SetCaption(prefix + textElseTitle(e));
    ApplyOptionStyle(e, TOptionLookup::Inherited, control->Font(), nullptr, QStringLiteral("Heading-"));
    // A background is set only when it differs from the current color; only then is the label made
    // opaque.
    if (const auto background = OptionNumber(e->GetAttributeEx(QStringLiteral("Heading-Background")));
        background && *background != control->Color()) {
      control->SetColor(*background);
      control->SetTransparent(false);
    }
    place(control, e, true, false);
    TCanvas canvas;
    canvas.Font()->Assign(control->Font());
    // The extent counts the caption's text width before the label is stretched across the page
    // below.
    run.Extent({control->Left(), control->Top(), canvas.TextWidth(control->Caption()), control->Height()});
    // The label moves left by the prefix's width, so the text after the prefix starts where the
    // heading was placed.
    control->SetLeft(control->Left() - canvas.TextWidth(prefix));
    control->SetAnchors(akLeft | akTop | akRight);
    control->SetAutoSize(false);
    control->SetWidth(across - 3 * control->Left());
    run.StartSection();
  }

  void image(TXMLElement* e) {
    auto* control = create<TImage>(e);
    // Without a matching picture, the image keeps its default size and is placed empty.
    if (TImage* picture = d.ImageFromXML(e)) {
      control->Picture()->Assign(picture->Picture());
      control->SetStretch(picture->Stretch());
      control->SetCenter(picture->Center());
      control->SetBounds(control->Left(), control->Top(), picture->Width(), picture->Height());
    }
    place(control, e, true, false);
  }

  void panel(TXMLElement* e) {
    TPanel* built = nullptr;
    QSize content;
    // Starts at the widest extent so far. Each rebuild frees the previous panel and its shortcut
    // actions, then builds the panel's children with a fresh builder, which has its own run.
    FitOptionPanel(run.extentWidth, [&](int width) {
      if (built) d.FreeBuilt(built);
      built = create<TPanel>(e);
      built->SetBevelOuter(TPanelBevel::bvNone);
      built->SetShowCaption(false);
      built->SetWidth(width);
      content = d.ProcessPageControls(built, e);
      return content.width();
    });
    built->SetHeight(content.height());
    place(built, e, true, true);
  }

  void box(TXMLElement* e) {
    // With an Anchor naming an existing control, the box is closed. The frame grows around the
    // controls below its top, and the running bottom moves to 5 below it, plus vGap.
    if (TControl* frame = findAnchor(attr(e, "Anchor"))) {
      QList<TOptionRect> rects;
      for (int i = 0; i < c->ControlCount(); ++i)
        if (c->Controls(i) != frame) rects << rectOf(c->Controls(i));
      const TOptionRect closed = OptionBoxClosed(rectOf(frame), rects);
      setRect(frame, closed);
      run.runningBottom = OptionPlacementSpec(e, measure(), decimal).vGap + closed.bottom() + 5;
      return;
    }
    TLabel* title = nullptr;
    if (const QString caption = attr(e, "Title"); !caption.isEmpty()) {
      // Created without an element, so value refreshing and enabling skip this title.
      title = new TLabel(c);
      title->SetParent(c);
      title->SetCaption(caption);
      title->SetTransparent(false);
      place(title, e, true, false);
    }
    auto* frame = create<TBevel>(e);
    frame->SetShape(TBevelShape::bsFrame);
    if (title) {
      // The frame starts under the title's middle and takes its height from the frame's default; a
      // later closing box sets its real extent.
      setRect(frame, OptionBoxFrameUnderTitle(rectOf(frame), rectOf(title)));
      onTop << title;
    } else
      place(frame, e, true, false);
  }

  TOptionDlg& d;
  TWinControl* c;
  const int across; // the width the page is laid out across
  // Shared by every builder method: place reads the running bottom, and bottom, extent, heading
  // and box move it.
  TOptionLayoutRun run;
  QList<TControl*> onTop;
  const QString decimal;
};

} // namespace

// A fresh builder per call, so nested panels each keep their own bottom and extent.
QSize TOptionDlg::ProcessPageControls(TWinControl* container, TXMLElement* element, int width) {
  return TPageBuilder(*this, container, width).Build(element);
}
