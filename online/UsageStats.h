// Usage counters: how often each action, control, message box and named event was used, kept by tag,
// stored as the STATS XML between runs. A tag below 100 is fixed ("Val-N"); from 100 up it names a text
// given at run time (100 + its position in the order of first use). Every access holds the lock, so an
// upload may read and change the counters from its own thread.
//
// An upload (Update) sends the counters on a thread of its own and starts a new counting period at once;
// counting goes on meanwhile. When the server does not confirm receipt, the counts sent are added back and
// the old period's start restored, so no count is lost or sent twice.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Classes.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TAction;
class TCheckBox;
class TControl;
class TRadioGroup;
class TStatUpdateThread;
class TUpDown;
class TXMLElement;
enum class TUDBtnType;

struct TStat {
  int32_t tag = 0;
  int32_t value = 0;
};

enum TXMLStyle { TXMLDataInAttributes, TXMLDataInSubElements };

constexpr int kStatsTagBase = 100;
// The value mixed into an upload's check value unless another is set; the statistics server knows it.
inline const QByteArray kDefaultStatsCheckKey = QByteArrayLiteral("6A1F0C93D2E84B7795C3E0B1A4D8F265");

class TSarnCollectStats : public TComponent {
public:
  explicit TSarnCollectStats(TComponent* AOwner);
  ~TSarnCollectStats() override;

  bool Tracking() const { return fTracking; }
  void SetTracking(bool Value) { fTracking = Value; }

  void add1(int tag) { addn(tag, 1); }
  // Adds n to the tag's counter, creating it in tag order; saturates instead of overflowing.
  void addn(int tag, int n);
  // The tag's count, 0 when it has none.
  int Count(int tag) const;

  // Counts the tag unless it is -1, or noRepeat is set and it was the last one reported.
  void TrackTag(int tag, bool noRepeat);
  // The component's Tag, when above 0.
  void TrackComponent(TComponent* component, bool noRepeat);
  // A control without a tag gets one from its name, leaving out the digits right after its first "_",
  // so that numbered copies made at run time count as the control they were copied from.
  void TrackControl(TControl* control, bool noRepeat);
  // Controls with several outcomes register one tag per outcome ("name:off", "name:on"; "name:" + each
  // item; "name:Up", "name:Down") and count the outcome's own tag.
  void TrackCheckBox(TCheckBox* checkBox);
  void TrackRadioGroup(TRadioGroup* radioGroup);
  void TrackUpDown(TUpDown* upDown, TUDBtnType kind);
  // An action without a tag gets one from its help keyword, else its name ("prefix\name" with a prefix).
  void TrackAction(TAction* action, bool noRepeat);
  void TrackAction(const QString& prefix, TAction* action, bool noRepeat);
  void TrackString(const QString& text, bool noRepeat);
  // Counts the text only when it differs from the one given last.
  void TrackStringChange(const QString& text);
  // The next event counts even when it repeats the last one.
  void TrackClearLast() { fLastTag = 0; }

  // "Val-N": N (-1 when N is not a number from 0 to 99); any other text: 100 + its position, added when new (the
  // case of letters is ignored).
  int TagFromString(const QString& s);
  // "Val-N" below 100; from 100 the text of that tag, empty when there is none.
  QString StringFromTag(int tag) const;

  // A new STATS element; the caller frees it. Both styles write the counters as attributes of DATA.
  TXMLElement* asXML(TXMLStyle style);
  // As asXML, with the counts of an upload not yet confirmed added back and its period's start: what the
  // statistics file keeps, so that closing during an upload loses nothing.
  TXMLElement* asStoredXML();
  void toXML(TXMLElement* element, TXMLStyle style);
  // Replaces the counters and the period's start with those of a STATS element.
  void fromXML(const TXMLElement* element);
  // Removes every counter, or only those at 0.
  void purge(bool onlyZero);
  void prune() { purge(true); }

  // The start of the counting period (universal time) and its length in days.
  TDateTime checkpoint() const;
  void SetCheckpoint(TDateTime value);
  float currentAge() const;

  // --- Upload.
  // Starts sending the counters; false while an upload runs. OnComplete follows on the main thread, unless
  // the collector is freed first.
  bool Update();
  // The end of the upload thread, on the main thread: raises when the thread ended by an exception.
  void StatUpdateOnTerminate(TObject* Sender);
  // "HTTPResult=%d" after an upload that failed with a status, or why the server was not reached; the text of
  // the last upload's 200 reply (empty when it had none).
  QString Status() const;
  QString Reply() const;

  // Read when an upload starts: the address ("?" and Params are appended), the value mixed into the check
  // value, debug mode (a "&debug=Y" parameter, short time-outs, the replies written to DebugLogFile).
  QString URL, Params;
  QByteArray CheckKey = kDefaultStatsCheckKey;
  bool Debug = false;
  QString DebugLogFile;
  std::function<void()> OnComplete;

private:
  friend class TStatUpdateThread;
  // The upload's side, under the lock: takes the counters out for sending and starts a new period,
  // returning the text to send; then keeps them sent, or adds them back and restores the period.
  QString TakeSnapshot();
  void SettleSnapshot(bool confirmed, int status, const QString* reply, const QString& failure);
  void WriteXML(TXMLElement* element, const std::vector<TStat>& counters, TDateTime start);
  // The tag of one outcome of a control with several: a fixed tag counts its outcomes on from it, a run-time
  // one looks each outcome up by its text. -1 when the control is never counted.
  int OutcomeTag(TControl* control, const QString& base, const QStringList& outcomes, int index);

  mutable std::recursive_mutex lock;
  std::vector<TStat> data;
  TDateTime fCheckpoint;
  bool fTracking = true;
  QStringList fTrackedStrings;
  QHash<QString, int> fTrackedIndex; // case-folded text -> position
  int fLastTag = 0;
  QString fLastString;
  // The counts and period's start of the running upload until the server confirms them.
  std::vector<TStat> fUnconfirmed;
  TDateTime fUnconfirmedStart = 0;
  bool fUnconfirmedPending = false;
  QString fStatus, fReply;
  std::unique_ptr<TStatUpdateThread> updateThread, fEndedThread;
};

// The name and count of an attribute line of DATA. A name that is no XML name travels in the value ("x-N"
// attributes), parted from its count by the last "=".
struct TStatsEntry {
  QStringView name, count;
};
TStatsEntry StatsEntry(QStringView attributeLine);

// The collector features count through; they need no window. Unset, counting does nothing.
void SetUsageStats(TSarnCollectStats* collector);
TSarnCollectStats& UsageStats();
