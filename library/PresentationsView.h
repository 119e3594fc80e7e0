// The user's presentations on the main window: a caption renamed in place, a presentation duplicated, deleted or
// played from its panel, the switch to the predefined presentations, the auto-play settings laid over a
// presentation's tiles, exporting and importing presentations, and dragging tiles and presentations in the lists
// with the drop markers that show where a drag lands.
#pragma once

#include "library/DropDetails.h"
#include "platform/rtl/Objects.h"
#include "platform/ui/Keys.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class ILibraryHost;
class IProgramServices;
class TAction;
class TControl;
class TDragControlObjectEx;
class TDragPanel;
class TForm;
class TLabel;
class TLibrary;
class TMemo;
class TObject;
class TOpenDialog;
class TPanel;
class TSarnSearch;
class TScrollBox;
class TOptionFollower;
class TTimer;
class TWinControl;
class TXMLElement;
struct TPresentationImport;

class TPresentationsView {
public:
  // The import's message for pictures left out ("%d": how many); the file name of an export of them all.
  static const QString kPicturesLeftOut, kAllPresentations;

  // Deleting from a panel removes an album through the albums page's view.
  TPresentationsView(TForm& Form, IProgramServices& program, ILibraryHost& host, TLibrary& library);
  ~TPresentationsView();

  // --- Renaming in place.
  // A double click on the caption of a panel of "My Presentations" opens the editor over it.
  void lCaptionDblClick(TObject* Sender);
  // Ends the renaming: with take the caption gets the text typed. In all cases the editor goes back, hidden, and
  // dragging is allowed again.
  void EndInPlaceEdit(bool take = false);
  // A name is being edited in place (the editor shows).
  bool InPlaceEditing() const;

  // --- Duplicating, deleting, playing, the predefined presentations.
  void aDuplicateSequenceExecute(TObject* Sender);
  // A presentation deleted after asking, or an album removed (after asking too).
  void aDeleteGroupExecute(TObject* Sender);
  // Auto-play from the presentation of the panel the command came from (without one, the current list).
  void aPlaySequenceExecute(TObject* Sender);
  void sibSwitchSeqPresClick(TObject* Sender);

  // --- The auto-play settings on a presentation's tiles.
  // With on, every tile of a user presentation's panel shows its auto-play settings; without, they are freed.
  void setPlaybackUI(TWinControl* panel, bool on);
  // The command, from a panel's button: the button toggles and the panel's settings follow it.
  void aPlaybackSettingsExecute(TObject* Sender);
  // A tile of a panel of "My Presentations" whose settings button is down shows its settings (Sender: a part of
  // the tile).
  bool AutoPlaySettingsVisible(TObject* Sender) const;
  // A repeat button: the count one up or down within its range.
  void sibRepeatClick(TObject* Sender, int step);
  // A press on a setting's picture, and the click that makes its item current.
  void SettingPressed(TObject* Sender, int X, int Y);
  void iRSDropClick(TObject* Sender);
  // From debug level 1 a double click on a count tries its font out.
  void lRepeatCountDblClick(TObject* Sender);

  // --- Exporting and importing.
  void ExportSequence(TObject* Sender);
  void ExportSequences();
  void ImportSequences();
  void AppendSequence(TObject* Sender);

  // --- Dragging in the lists.
  // The drag delay (ms) and how far the mouse may move during it and still drag or click (on the albums too).
  void SetDragDelay(unsigned interval, int distance);
  int DragDelayDistance() const { return fDragDelayDistance; }
  // At start: the drag delay and its distance as the options set them (as on each change of them).
  void ReadSettings();
  // Dragging is forbidden while the in-place editor is open.
  bool DragForbidden() const { return fDragForbidden; }
  // A press on a tile or on an information area; the pointer moving or leaving, the button released.
  void iDropMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void pDragPanelInfoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DelayMouseMove(TObject* Sender, int X, int Y);
  void StopDelay();
  void tDragDelayTimer();
  void tPostDragTimer();
  void tAutoScrollTimer();
  // A tile's or a panel's drag begins (tile: of a tile) and ends.
  void StartDrag(TObject* Sender, TDragControlObjectEx*& DragObject, bool tile);
  void EndDrag(TObject* Sender, TObject* Target, int X, int Y, const TNotifyEvent& click);
  // After a panel's drag ends: the panel is activated unless the list scrolled under it.
  void PanelDragEnded(TObject* Sender);
  void iDropClick(TObject* Sender);
  // A tile's picture the lists no longer need.
  void iDropEndDock(TObject* Sender);
  // "My Presentations" and the library lists under a drag.
  void sbSequencesDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
  void sbSequencesDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void sbMoviesDragOver(TObject* Source, bool& Accept);
  void sbMoviesDragDrop(TObject* Source);
  // The pointer's last position a drag saw (screen).
  void SetPointerAt(QPoint at) { fPointerAt = at; }

  // --- Drop markers.
  // The drop marker of a tile or an information area (A: what is dropped goes after it) or of an information area
  // (B: a presentation dropped takes this one's place), shown at its right edge or hidden.
  void SetDropMarkerA(TWinControl* panel, bool on);
  void SetDropMarkerB(TWinControl* panel, bool on);
  // Every drop marker of "My Presentations" hidden.
  void ResetDragMarkers();
  // The drop markers of the tile and information templates hidden, so that the tiles cloned from them show none.
  void HideTemplateDropMarkers();
  // The in-place editor hidden until a name is edited.
  void HideEditor();
  // Auto-play of the current list, as its action starts it (the command line's auto-play at the start).
  void PlayCurrent();
  // The button that switches between the predefined presentations and the user's shows or hides (it shows while the
  // predefined ones are edited).
  void ShowSwitchButton(bool on);

private:
  friend std::unique_ptr<TPresentationsView> WirePresentations(TForm& Form, IProgramServices& program,
                                                               ILibraryHost& host, TLibrary& library);
  struct TEditState;
  // The presentations' options applied: the drag delay and its distance; the sets' names on the tiles (the
  // presentations shown are built again).
  void ApplyDragDelay();
  void ApplyFeatureSetName();
  TDragPanel* SequencePanelOf(TControl* control) const;
  void RebuildSequences(TXMLElement* current, const QString& name);
  void SetInPlaceAttribute(TLabel* caption, const QString& text);
  void WatchPressesElsewhere();
  void DeletePresentation(TXMLElement* presentation);
  TXMLElement* FirstGroupShown();
  void ShowSettings(TWinControl* tile);
  bool Near(QPoint a, QPoint b) const;
  void StartDelay(TControl* control, QPoint at);
  bool ToggleGesture(TShiftState Shift);
  void AutoScroll(TControl* Sender, int X, int Y);
  TDropDetails DetailsFor(TObject* Sender, TVelmoraDragType type, int X, int Y);
  TXMLElement* PresentationOf(TObject* sender);
  TOpenDialog* FileDialog(const char* newer, const char* older);
  void Export(TOpenDialog* dialog, const TXMLElement& root, const QStringList& warnings);
  std::unique_ptr<TXMLElement> ChooseAndRead(QString& fileName);
  void ShowImported(const TPresentationImport& result);

  TForm& fForm;
  IProgramServices& fProgram;
  ILibraryHost& fHost;
  TLibrary& fLibrary;
  TScrollBox* fSequences;
  TWinControl *fArea, *fSettingsTemplate, *fGroupViewer;
  TMemo* fEditor;
  TSarnSearch* fSearchBox;
  // The boxes of the list pages: presentations, animations, pictures.
  std::array<TWinControl*, 3> fPageBoxes;
  TTimer *fDragDelay, *fPostDrag, *fAutoScroll;
  std::unique_ptr<TEditState> fEdit;
  // A drag in the lists: where and on what the press began, whether dragging is forbidden (the in-place editor is
  // open), whether the long press opened the context menu instead, and the last pointer position the drag saw.
  QPoint fDelayAt;
  TControl* fDelayControl = nullptr;
  QPoint fPointerAt;
  bool fDragForbidden = false;
  bool fDisableClick = false;
  int fDragDelayDistance = 0;
  // The ears for the options above.
  std::unique_ptr<TOptionFollower> fDragDelayOption, fFeatureSetNameOption;
};

// Makes the presentations' view and sets the handlers of their commands, the panels' buttons, the in-place editor,
// the auto-play settings, the tiles' and panels' drags, the lists' drops and the drag timers.
std::unique_ptr<TPresentationsView> WirePresentations(TForm& Form, IProgramServices& program, ILibraryHost& host,
                                                      TLibrary& library);
