// The rules the options dialog reads from the definitions' names and texts: which control is enabled, and
// which option a radio button belongs to.
#pragma once

#include <QString>
#include <optional>

class TOptionValues;

// An Enabled text: "name" (enabled while that option is true), "name=value" (while its text equals value)
// or "name!=value" (while it differs); comparisons are exact. Nothing for an empty text: the control keeps
// its state.
std::optional<bool> OptionEnabled(const QString& rule, TOptionValues& values);
// A radio button's option: its name up to the first "_", the whole name when there is none.
QString OptionGroupName(const QString& controlName);
