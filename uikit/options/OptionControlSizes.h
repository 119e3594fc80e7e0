// The sizes the options dialog gives the controls it builds from the definitions, from their captions,
// items and sizing attributes, measured through the dialog's text measurer.
#pragma once

#include "uikit/options/OptionLayout.h"

#include <QSize>
#include <QStringList>
#include <optional>

// A Text option's edit: Length times the width of "m", or the container's width less two margins when
// Length is below 1.
int OptionEditWidth(int length, int containerWidth, int margin, const TOptionTextMeasure& measure);
// An up-down's edit: wide enough for "-" and as many "0" as the longer of |min| and |max| has digits, + 10.
int OptionUpDownEditWidth(int min, int max, const TOptionTextMeasure& measure);
// A check box or radio button: the caption's height, and its width plus twice the font height for the mark.
QSize OptionCheckSize(const QString& caption, int fontHeight, const TOptionTextMeasure& measure);
// A button: the caption plus 6 each way; the width is at least that, or exactly that for a "Min" width.
QSize OptionButtonSize(const QString& caption, int currentWidth, bool minWidth, const TOptionTextMeasure& measure);
// A combo box: the width specification (none: 0) or, for "Fit", its widest item, plus 25 for the button;
// nothing when that comes to 0 or less (the control keeps its width).
std::optional<int> OptionComboWidth(const QString& widthSpec, const QStringList& items,
                                    const TOptionTextMeasure& measure);
// A radio group: for "Fit", columns × (widest item + 20), at least the caption's width; else the width
// specification (none: 0) plus 30 per column. Nothing when 0 or less.
std::optional<int> OptionRadioGroupWidth(const QString& widthSpec, const QString& caption, const QStringList& items,
                                         int columns, const TOptionTextMeasure& measure);
// A radio group: for "Fit", one row per item row plus one for the caption and half a row, rows as tall as
// the tallest item; else plain pixels. Nothing when 0 or less.
std::optional<int> OptionRadioGroupHeight(const QString& heightSpec, const QStringList& items, int columns,
                                          const TOptionTextMeasure& measure);
