// What the information panels need of the program: the content and the options, the folder and product their
// pages are found by, the debug stream, the deferred repaint, the window's page and items, the lists and the
// viewer that follow the panels, the What's New links, the usage counters and the feature set's notes.
#pragma once

#include "content/RefreshItems.h"

#include <QString>

class TComponent;
class TContentStore;
class TObject;
class TSarnOptionsDlg;
class TWinControl;
class TXMLElement;

class IInfoHost {
public:
  virtual ~IInfoHost() = default;

  // --- Content, options, paths and the debug stream.
  virtual TContentStore& Content() = 0;
  // The options, with the settings (registry) the panels' sizes are stored in.
  virtual TSarnOptionsDlg& Options() = 0;
  // The folder the pages' and the help's paths are relative to; the product run, whose help comes first.
  virtual QString BasePath() = 0;
  virtual QString Product() = 0;
  virtual void Debug(const QString& text) = 0;

  // --- The window around the panels.
  // The repaint of a control waits (deferred) until it is let go (not deferred).
  virtual void DeferUpdate(TWinControl* control, bool deferred) = 0;
  virtual TRefreshItem CurrentPage() = 0;
  // The presentation of the list last activated, whose page the presentation's panel shows; none without one.
  virtual TXMLElement* ListPresentation() = 0;
  // The list holding the control becomes the active one (its presentation the list's presentation).
  virtual void ActivateList(TComponent* control) = 0;
  virtual void ScrollInView(TXMLElement* presentation) = 0;
  // The viewer's item is drawn again after the panels changed its room; andButtons: its buttons follow first.
  virtual void RedrawViewer(bool andButtons) = 0;

  // --- The features that follow the panels.
  // A link of a What's New page shown in the item's panel: true when it was the program's own command.
  virtual bool FollowLink(const QString& url) = 0;
  // The usage counters count the control.
  virtual void CountUse(TObject* control) = 0;
  // The presentation shown in the presentation's panel is remembered for the current feature set.
  virtual void PresentationShown(TXMLElement* presentation) = 0;
};
