// The usage counters of the main window: one collector for the whole program, counting every action run, every
// box shown and every option changed while the user allows it, reloaded from the statistics file once the content
// is loaded and saved on closing; sent to the statistics server on request, the server's reply kept in the hidden
// options.
#pragma once

#include "content/CurrentItem.h"

#include <QString>
#include <memory>
#include <optional>

class IProgramServices;
class TForm;
class TObject;
class TOptionFollower;
class TSarnCollectStats;

class TStatsView {
public:
  TStatsView(TForm& Form, IProgramServices& program);
  ~TStatsView();

  // The usage collector's upload address, unless the command line names another server.
  QString scsURL;

  // The program's collector, owned by the window.
  TSarnCollectStats& Collector() const { return *scsMain; }
  // Shared by the controls whose clicks are counted: a check box counts its state, a radio group its
  // choice, any other control the click.
  void TrackControlEvent(TObject* Sender);
  // The report of every message box shown.
  static void TrackMessageBox(const QString& title, const QString& body);
  // An option changed or a command of the options dialog given (value: the option's new value).
  void TrackOption(const QString& command, const QString& value);
  void SetTracking(bool on);
  void ReloadStats();
  // A file that cannot be written is logged, not raised: the counters never refuse a close.
  void SaveStats();
  // The upload's address, parameters (version and installation) and debug mode, once the command line is read.
  void PrepareStatsUpload();
  void aViewUsageDataExecute(TObject* Sender);
  // Sends the counters; the server's reply goes to the hidden option HiddenResponse.
  void aSendUsageDataExecute(TObject* Sender);
  void ReceiveHTTPUpdateResponse();
  void aClearUsageDataExecute(TObject* Sender);
  // The view's ear for the current item, subscribed in its wiring.
  std::optional<TCurrentItem::TListener> fFollowItem;

private:
  friend std::unique_ptr<TStatsView> WireStats(TForm& Form, IProgramServices& program);

  TForm& Form;
  IProgramServices& fProgram;
  TSarnCollectStats* scsMain;
  // Counting follows the option that allows it (at start the answer to the usage question sets it).
  std::unique_ptr<TOptionFollower> fTrackUsageOption;
};

// Makes the usage counters' view, the program's collector, and counts every action the window runs.
std::unique_ptr<TStatsView> WireStats(TForm& Form, IProgramServices& program);
