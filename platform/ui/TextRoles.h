// What a translator needs to know of a control beyond its caption and hint, for the kinds it cannot
// tell by their class (radio groups, bitmap buttons). A control class takes part by deriving from the
// role that fits it.
#pragma once

#include <QString>

// The control shows designed item texts (a radio group): each is translated, and the components the
// control owns (made from those items) are left alone.
class IItemTexts {
public:
  virtual ~IItemTexts() = default;
  virtual int ItemTextCount() const = 0;
  virtual QString ItemText(int Index) const = 0;
  virtual void SetItemText(int Index, const QString& Text) = 0;
};

// The control draws what it owns itself (a bitmap button): the translator does not descend into it.
class IOpaqueOwner {
public:
  virtual ~IOpaqueOwner() = default;
};
