// Usage counters: how often each action, control, message box and named event was used, kept by tag,
// stored as the STATS XML between runs. A tag below 100 is fixed ("Val-N"); from 100 up it names a text
// given at run time (100 + its position in the order of first use). Every access holds the lock, so an
// upload may read and change the counters from its own thread.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Classes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>
#include <vector>

class TAction;
class TCheckBox;
class TControl;
class TRadioGroup;
class TUpDown;
class TXMLElement;
enum class TUDBtnType;

struct TStat {
  int32_t tag = 0;
  int32_t value = 0;
};

enum TXMLStyle { TXMLDataInAttributes, TXMLDataInSubElements };

constexpr int kStatsTagBase = 100;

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

  // "Val-N": N (-1 when N is not a number); any other text: 100 + its position, added when new (the
  // case of letters is ignored).
  int TagFromString(const QString& s);
  // "Val-N" below 100; from 100 the text of that tag, empty when there is none.
  QString StringFromTag(int tag) const;

  // A new STATS element; the caller frees it. Both styles write the counters as attributes of DATA.
  TXMLElement* asXML(TXMLStyle style);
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

private:
  std::vector<TStat>::iterator StatForTag(int tag);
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
};

// The collector features count through; they need no window. Unset, counting does nothing.
void SetUsageStats(TSarnCollectStats* collector);
TSarnCollectStats& UsageStats();
