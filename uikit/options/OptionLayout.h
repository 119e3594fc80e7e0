// The placement arithmetic of the options dialog, free of windows: the width and height texts of the
// definitions, the text line of a control, where a built control goes (by its anchor, the running bottom
// and its own attributes), the running bottom and extent of a container, and picture-name expansion.
// Text is measured through an injected measurer so the arithmetic runs without a screen.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class TXMLElement;

// A keyword of the definitions ("Same", "Fit", "Centre" ...), matched without case.
bool OptionKeyword(const QString& value, const char* keyword);

// Width and height of a text in the font the layout currently measures with.
struct TOptionTextMeasure {
  std::function<int(const QString&)> width;
  std::function<int(const QString&)> height;
};

// An optional "-", digits, then an optional sample text. Digits with a sample: the width of the sample
// repeated that many times; digits alone: that many pixels; no digits: fallback.
int OptionWidthFromSpec(const QString& spec, int fallback, const TOptionTextMeasure& measure);
// An optional "-", a decimal number ("." or the decimal separator given), then an optional sample text:
// the number times the sample's text height, or the number alone, truncated; unreadable counts as 0.
int OptionHeightFromSpec(const QString& spec, const TOptionTextMeasure& measure, const QString& decimalSeparator);

// What decides a control's text line.
enum class TOptionTextLineKind { Edit, Caption, Button, Other };
// Where the text of a control sits below its top; an up-down uses its edit's.
int OptionTextLine(TOptionTextLineKind kind, int fontHeight, int height, int bevelWidth);

struct TOptionRect {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const TOptionRect&) const = default;
};

// The placement attributes of one definitions element, read and measured.
struct TOptionPlacementSpec {
  QString hPosition, vPosition;
  std::optional<int> width;  // from a width specification with digits; else the control keeps its width
  std::optional<int> height; // plain pixels
  bool heightSame = false;   // "Same": the anchor's height
  int gap = 0, vGap = 0, indent = 0, nudge = 0, vNudge = 0;
};
// Reads the element's placement attributes, the inherited ones through the inherited lookup.
TOptionPlacementSpec OptionPlacementSpec(const TXMLElement* element, const TOptionTextMeasure& measure,
                                         const QString& decimalSeparator);
// Space left below a control before the next unanchored one (inherited lookup).
int OptionVSpace(const TXMLElement* element);

// The control a placement refers to.
struct TOptionAnchor {
  TOptionRect rect;
  int textLine = 0;
  bool checkOrRadio = false;       // "Text" lines up with its caption
  bool rightAnchoredLabel = false; // a wrapped or ellipsis label, narrowed by a "Right" neighbour
};

// The control being placed and its surroundings.
struct TOptionPlacementScene {
  TOptionRect own;
  TOptionTextLineKind ownKind = TOptionTextLineKind::Other;
  int ownFontHeight = 0, ownBevelWidth = 0;
  std::optional<TOptionAnchor> anchor;
  int margin = 0; // the left margin of a container
  int containerWidth = 0;
  int runningBottom = 0;
  int captionOffset = 0; // check mark + " " − edge − focus border
};

struct TOptionPlacement {
  TOptionRect own;
  bool anchorTopRight = false;    // "Right": the control keeps to its container's right edge
  std::optional<int> anchorWidth; // the anchor label's new width, when narrowed
};
TOptionPlacement PlaceOptionControl(const TOptionPlacementSpec& spec, const TOptionPlacementScene& scene);

// Anchor sides from "T", "B", "L", "R" (upper case, any combination).
struct TOptionAttach {
  bool top = false, bottom = false, left = false, right = false;
  bool operator==(const TOptionAttach&) const = default;
};
TOptionAttach OptionAttach(const QString& letters);

// The running bottom and extent of one container while it is built.
struct TOptionLayoutRun {
  int runningBottom = 0, sectionTop = 0;
  int extentWidth = 0, extentHeight = 0;

  explicit TOptionLayoutRun(int top) : runningBottom(top), sectionTop(top) {}
  // A control that moves the bottom: it ends vSpace below it, and the section's height grows to there.
  void Bottom(const TOptionRect& r, int vSpace);
  // A control not kept to the right edge widens the extent.
  void Extent(const TOptionRect& r);
  // After a heading: the next section starts at the running bottom.
  void StartSection() { sectionTop = runningBottom; }
};

// Replaces "%name%" by that option's value, starting again from the beginning after each replacement. Stops
// at a lone "%", at a name already expanded in this name, or after 32 replacements, leaving the rest as is.
QString ExpandOptionPictureName(QString name, const std::function<QString(const QString&)>& valueOf);
